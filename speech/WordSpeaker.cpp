/*
 * Routes speech to two engines: Chinese text, spellings and meanings go through SpeakChinese,
 * English text through English(), and GBK becomes UTF-8 on the way. The constructor picks the
 * Chinese voice once; without one SpeakChinese does nothing. Without an English engine the calls
 * that go through English() throw EngineError, while stopping, resuming, choosing a voice and the
 * sound check do without it.
 */
#include "WordSpeaker.h"

#include "GbkCodec.h"
#include "GbkScan.h"
#include "MeaningReader.h"

namespace verbamatic {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// `chinese` must not be null: it is used here at once, through the member, as the parameter is
// empty after the move.
CWordSpeaker::CWordSpeaker(std::unique_ptr<IChineseVoice> chinese,
                           std::unique_ptr<IEnglishEngine> english,
                           std::string_view chineseVoiceMarker)
    : m_english(std::move(english)), m_chinese(std::move(chinese)) {
    // The first voice whose identifier holds the marker, else the last one.
    const auto ids = m_chinese->ListVoiceIds();
    m_hasChineseVoice = !ids.empty();
    if (!m_hasChineseVoice) {
        return;
    }
    // The last index ends the loop untested, which makes it the fallback: with three voices and no
    // match, candidate stops at 2.
    std::size_t candidate = 0;
    while (candidate + 1 < ids.size() &&
           ids[candidate].find(chineseVoiceMarker) == std::string::npos) {
        ++candidate;
    }
    m_chinese->Purge();
    m_chinese->SelectVoice(ids[candidate]);
}

CWordSpeaker::~CWordSpeaker() = default;

void CWordSpeaker::SpeakChinese(std::string_view text) {
    if (m_hasChineseVoice) {
        m_chinese->Speak(GbkToUtf8(text));
    }
}

std::optional<std::string> CWordSpeaker::SpellingOf(std::string_view word) {
    while (!word.empty() && IsSpace(word.front())) {
        word.remove_prefix(1);
    }
    while (!word.empty() && IsSpace(word.back())) {
        word.remove_suffix(1);
    }
    // The outer whitespace has to be gone by now, or " cat " would count as a phrase. A blank word
    // passes and gives an empty spelling, not nullopt.
    if (gbk::FindAscii(word, ' ') != std::string_view::npos ||
        gbk::FindAscii(word, '-') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string spelling;
    for (std::size_t i = 0; i < word.size();) {
        // A GBK lead byte takes the next byte with it, so that no space splits a two-byte
        // character; at the very end it stands alone.
        const std::size_t length =
            gbk::IsLeadByte(static_cast<unsigned char>(word[i])) && i + 1 < word.size() ? 2 : 1;
        if (!spelling.empty()) {
            spelling += ' ';
        }
        spelling.append(word, i, length);
        i += length;
    }
    return spelling;
}

bool CWordSpeaker::SpellWord(std::string_view word) {
    const auto spelling = SpellingOf(word);
    if (!spelling) {
        return false;
    }
    SpeakChinese(*spelling);
    return true;
}

void CWordSpeaker::ReadMeaning(std::string_view meaning, bool expandKinds) {
    SpeakChinese(RewriteMeaning(meaning, expandKinds));
}

void CWordSpeaker::StopSpeaking() {
    m_chinese->Interrupt();
    if (m_english) {
        m_english->Interrupt();
    }
}

void CWordSpeaker::ResumeSpeaking() {
    m_chinese->Resume();
    if (m_english) {
        m_english->Resume();
    }
}

IEnglishEngine& CWordSpeaker::English() {
    if (!m_english) {
        throw EngineError(kErrorPointer, "没有英文朗读引擎");
    }
    return *m_english;
}

void CWordSpeaker::SpeakEnglish(std::string_view text) {
    English().Speak(GbkToUtf8(text));
}

void CWordSpeaker::SpeakEnglishToEnd(std::string_view text) {
    English().SpeakToEnd(GbkToUtf8(text));
}

void CWordSpeaker::SetChineseRate(std::int32_t rate) {
    m_chinese->SetRate(rate);
}

RateRange CWordSpeaker::GetChineseRateRange() {
    return {-10, 10, m_chinese->GetRate()};
}

bool CWordSpeaker::SelectEnglishVoice(std::int32_t index) {
    if (!m_english) {
        return false;
    }
    try {
        return m_english->SelectVoice(index);
    } catch (const EngineError&) {
        return false;
    }
}

void CWordSpeaker::SetEnglishSpeed(std::int32_t speed) {
    English().SetSpeed(speed);
}

RateRange CWordSpeaker::GetEnglishSpeedRange() {
    IEnglishEngine& english = English();
    return {english.MinSpeed(), english.MaxSpeed(), english.Speed()};
}

CChainedList<const char> CWordSpeaker::GetEnglishVoiceNames() {
    IEnglishEngine& english = English();
    CChainedList<const char> names;
    const std::int32_t count = english.VoiceCount();
    std::lock_guard lock(m_namesMutex);
    for (std::int32_t index = 1; index <= count; ++index) {
        // A name that cannot be converted still takes its place as "?", so that positions in the
        // list keep matching the engine's indices, which start at 1.
        const std::string name = Utf8ToGbk(english.VoiceName(index)).value_or("?");
        // For a name already in the set, insert gives back the stored one, so repeated calls hand
        // out the same pointers.
        names.AddTail(m_voiceNames.insert(name).first->c_str());
    }
    return names;
}

bool CWordSpeaker::SetAudioFormat(std::int32_t streamFormatCode) {
    const auto format = StreamFormatToWave(streamFormatCode);
    return format && m_chinese->SetOutputFormat(*format);
}

bool CWordSpeaker::IsSoundAvailable() {
    return m_chinese->HasSound() || (m_english && m_english->HasSound());
}

}  // namespace verbamatic
