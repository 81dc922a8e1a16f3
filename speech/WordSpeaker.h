#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "ChainedList.h"
#include "SpeechEngines.h"

namespace verbamatic {

struct RateRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t current = 0;
    friend bool operator==(const RateRange&, const RateRange&) = default;
};

// Marker of the Chinese voice to choose among the installed ones.
inline constexpr std::string_view kChineseVoiceMarker = "cmn-Latn-pinyin";

// The program's one way to speak: Chinese text, spellings and meanings through the Chinese voice,
// English words through the English engine. Text arguments are GBK. The playback thread speaks
// while the user-interface thread may change voices, rates and the output format; the engines
// take care of that themselves.
class CWordSpeaker {
public:
    // `english` may be null: the English engine is not installed.
    CWordSpeaker(std::unique_ptr<IChineseVoice> chinese, std::unique_ptr<IEnglishEngine> english,
                 std::string_view chineseVoiceMarker = kChineseVoiceMarker);
    virtual ~CWordSpeaker();
    CWordSpeaker(const CWordSpeaker&) = delete;
    CWordSpeaker& operator=(const CWordSpeaker&) = delete;

    void SpeakChinese(std::string_view text);
    // Spells a word letter by letter. False, without speaking, for a phrase or a hyphenated word.
    bool SpellWord(std::string_view word);
    void SpeakEnglish(std::string_view text);
    // An English sentence, returning once it has been said.
    void SpeakEnglishToEnd(std::string_view text);
    void ReadMeaning(std::string_view meaning, bool expandKinds);
    // Cuts short whatever both voices are saying, at once, from any thread; both stay silent
    // until ResumeSpeaking.
    void StopSpeaking();
    void ResumeSpeaking();

    void SetChineseRate(std::int32_t rate);
    RateRange GetChineseRateRange();
    bool SelectEnglishVoice(std::int32_t index);
    void SetEnglishSpeed(std::int32_t speed);
    RateRange GetEnglishSpeedRange();
    // The voice names in index order. They stay valid as long as the speaker.
    CChainedList<const char> GetEnglishVoiceNames();
    bool SetAudioFormat(std::int32_t streamFormatCode);

    bool HasChineseVoice() const { return m_hasChineseVoice; }
    bool HasEnglishEngine() const { return m_english != nullptr; }
    // False when no sound device could be opened: speech then returns at once, silently.
    bool IsSoundAvailable();

    // What SpellWord hands to the Chinese voice: the trimmed word with its characters spaced
    // apart so that each is read on its own, or nothing when the word is not to be spelled.
    static std::optional<std::string> SpellingOf(std::string_view word);

private:
    IEnglishEngine& English();

    std::unique_ptr<IEnglishEngine> m_english;
    std::unique_ptr<IChineseVoice> m_chinese;
    bool m_hasChineseVoice = false;
    std::mutex m_namesMutex;
    std::set<std::string, std::less<>>
        m_voiceNames;  // node-based: the pointers handed out stay put
};

}  // namespace verbamatic
