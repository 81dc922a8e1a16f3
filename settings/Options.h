#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ChainedList.h"
#include "LogFont.h"

namespace verbamatic {

// A 32-bit setting that the playback thread reads while the user interface changes it: every
// read and write is whole, with no lock and no ordering between fields.
using SettingWord = std::atomic<std::int32_t>;

// English speeds are in percent of the voice's normal speed.
inline constexpr std::int32_t kNormalEnglishSpeed = 100;

// The user's settings. Sixteen fields persist under one key of the settings store; the rest are
// shared at run time. Loaded once when constructed; saved only when asked (Exchange(true)).
class COptions {
public:
    static constexpr const char* kRootKey = "HKEY_LOCAL_MACHINE";
    static constexpr const char* kKeyPath = "Software\\Quillmoss\\Verbamatic\\";

    // Uses the per-user settings file (see DefaultStoreFile).
    COptions();
    // Uses the given settings file; for tests and portable installs.
    explicit COptions(std::filesystem::path storeFile);
    virtual ~COptions() = default;
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    // $XDG_CONFIG_HOME/Quillmoss/Verbamatic.reg, or ~/.config/... when XDG_CONFIG_HOME is unset.
    static std::filesystem::path DefaultStoreFile();
    const std::filesystem::path& StoreFile() const { return m_storeFile; }

    // True when the store could be opened; otherwise every field keeps what it had.
    bool Load();
    // True when every value reached the disk; false leaves the stored file as it was.
    bool Save();
    void Exchange(bool save);

    std::string LibraryPath;
    SettingWord WordInterval{2000};  // ms after all steps of one word
    SettingWord SpellPause{3};       // ms added after spelling
    SettingWord ShowWordBox{1};
    SettingWord ShowWordBoxTopMost{0};
    SettingWord Spell{1};
    SettingWord Kind{1};
    SettingWord Meaning{1};
    SettingWord Read{1};
    SettingWord BGColor{0xEFEFEF};  // colours are 0x00BBGGRR
    SettingWord FrontColor{0xAA0000};
    SettingWord BorderColor{0xAAAAAA};
    SettingWord BorderWidth{1};
    SettingWord ActorEN{17};  // 1-based English voice; not checked against the voice count
    SettingWord ActorCN{0};
    SettingWord RateEN{kNormalEnglishSpeed};
    SettingWord RateCN{0};
    SettingWord Quality{1};  // stream-format code of the Chinese voice's output
    // The learner's record: Play goes on where the library stopped; known words are passed over.
    SettingWord ResumePosition{1};
    SettingWord SkipKnown{1};
    // Dictation: words in a round (10, 20 or 50), and the retention the review schedule aims at,
    // in percent.
    SettingWord DictationRoundSize{20};
    SettingWord DesiredRetention{90};
    // 例句: after the meaning, example sentences of the word read in English and in Chinese.
    SettingWord ReadExample{0};
    // The box shows a transcription looked up in the pronouncing dictionary for an item whose
    // library gives none.
    SettingWord ShowTranscription{1};
    // 复习 offers at most this many different words a day; 0: no limit.
    SettingWord DailyReviewLimit{100};
    // The progress window: its place and size (width 0: never placed), and the days its chart
    // spans (30, 90 or 365).
    SettingWord ProgressWindowLeft{0};
    SettingWord ProgressWindowTop{0};
    SettingWord ProgressWindowWidth{0};
    SettingWord ProgressWindowHeight{0};
    SettingWord ProgressChartDays{30};
    // The folder a library was last exported to (UTF-8); empty until the first export.
    std::string ExportFolder;
    CSettingsFont Font;
    CChainedList<const char> EnglishVoiceNames;

    // Whether the last Load found an English voice in the store: on the first run it did not,
    // and ActorEN holds only its default.
    bool HasStoredEnglishVoice() const { return m_storedEnglishVoice; }

private:
    std::filesystem::path m_storeFile;
    bool m_storedEnglishVoice = false;
};

}  // namespace verbamatic
