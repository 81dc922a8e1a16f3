/*
 * Loads and saves the user's settings through a registry-style text file, with one table tying
 * value names to members. Construction picks the file and loads it at once; Load and Save open the
 * same key and walk the same table, then treat the export folder and the font apart because they
 * are not 32-bit words. A word in the table is both loaded and saved, while one outside it, such
 * as WordInterval, lives only in memory.
 */
#include "Options.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "RegistryFile.h"

namespace verbamatic {

namespace {

// The persisted words, in the order in which they are read and written.
constexpr std::array<std::pair<const char*, SettingWord COptions::*>, 27> kStoredWords{{
    {"ShowWordBox", &COptions::ShowWordBox},
    {"ShowWordBoxTopMost", &COptions::ShowWordBoxTopMost},
    {"Spell", &COptions::Spell},
    {"Kind", &COptions::Kind},
    {"Meaning", &COptions::Meaning},
    {"Read", &COptions::Read},
    {"BGColor", &COptions::BGColor},
    {"FrontColor", &COptions::FrontColor},
    {"BorderColor", &COptions::BorderColor},
    {"BorderWidth", &COptions::BorderWidth},
    {"ActorEN", &COptions::ActorEN},
    {"ActorCN", &COptions::ActorCN},
    {"RateEN", &COptions::RateEN},
    {"RateCN", &COptions::RateCN},
    {"Quality", &COptions::Quality},
    {"ResumePosition", &COptions::ResumePosition},
    {"SkipKnown", &COptions::SkipKnown},
    {"DictationRoundSize", &COptions::DictationRoundSize},
    {"DesiredRetention", &COptions::DesiredRetention},
    {"ReadExample", &COptions::ReadExample},
    {"ShowTranscription", &COptions::ShowTranscription},
    {"DailyReviewLimit", &COptions::DailyReviewLimit},
    {"ProgressWindowLeft", &COptions::ProgressWindowLeft},
    {"ProgressWindowTop", &COptions::ProgressWindowTop},
    {"ProgressWindowWidth", &COptions::ProgressWindowWidth},
    {"ProgressWindowHeight", &COptions::ProgressWindowHeight},
    {"ProgressChartDays", &COptions::ProgressChartDays},
}};

constexpr const char* kFontValue = "Font";
constexpr const char* kExportFolderValue = "ExportFolder";

// The result ends in a backslash because kKeyPath does; the registry code trims it before each
// lookup.
std::string FullKeyPath() {
    return std::string(COptions::kRootKey) + "\\" + COptions::kKeyPath;
}

}  // namespace

COptions::COptions() : COptions(DefaultStoreFile()) {}

COptions::COptions(std::filesystem::path storeFile) : m_storeFile(std::move(storeFile)) {
    // The result of the load is dropped: without a store the object simply starts with its
    // defaults.
    Exchange(false);
}

std::filesystem::path COptions::DefaultStoreFile() {
    std::filesystem::path base;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and HOME is tried next. With
    // neither, the path is relative to the current directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = ".config";
    }
    return base / "Quillmoss" / "Verbamatic.reg";
}

bool COptions::Load() {
    // WordInterval and SpellPause are not in the table, so a reload brings them back to these
    // values; ShowWordBox can still be overridden by a stored value below.
    WordInterval = 2000;
    SpellPause = 3;
    ShowWordBox = 1;
    m_storedEnglishVoice = false;
    // Read what can be read: a store the user may not write (a read-only folder) still holds
    // their settings; only saving them fails.
    const auto key = CRegistryKey::Open(m_storeFile, FullKeyPath(), CRegistryKey::Access::Read);
    if (!key) {
        return false;
    }
    // Like the registry read this mirrors, the stored type is not examined: any value of exactly
    // four bytes is taken, anything else leaves the field as it was.
    for (const auto& [name, field] : kStoredWords) {
        const auto value = key->Query(name);
        if (value && value->data.size() == 4) {
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) {
                // Low byte first: D0 07 00 00 gives 0x7D0, which is 2000.
                bits |= static_cast<std::uint32_t>(value->data[i]) << (8 * i);
            }
            (this->*field) = static_cast<std::int32_t>(bits);
            // Reached only when four bytes were taken, so an ActorEN of another size counts as not
            // stored.
            m_storedEnglishVoice = m_storedEnglishVoice || field == &COptions::ActorEN;
        }
    }
    if (const auto folder = key->Query(kExportFolderValue)) {
        ExportFolder = TextOfString(*folder).value_or(ExportFolder);
    }
    const auto font = key->Query(kFontValue);
    // A record of another length is ignored and the current font stays; the test also guarantees
    // that the copy below has 60 bytes to read.
    if (font && font->data.size() == LogFontA::kSize) {
        std::array<std::uint8_t, LogFontA::kSize> bytes{};
        std::memcpy(bytes.data(), font->data.data(), bytes.size());
        Font.Set(LogFontA::FromBytes(bytes));
    }
    return true;
}

bool COptions::Save() {
    // Open parses the existing file first, so other values and keys in it are written back along
    // with these.
    const auto key = CRegistryKey::Open(m_storeFile, FullKeyPath());
    if (!key) {
        return false;
    }
    for (const auto& [name, field] : kStoredWords) {
        key->SetDword(name, static_cast<std::uint32_t>((this->*field).load()));
    }
    // An empty folder writes nothing, so a value already in the store remains.
    if (!ExportFolder.empty()) {
        key->Set(kExportFolderValue, StringValue(ExportFolder));
    }
    const auto bytes = Font.Get().ToBytes();
    key->Set(kFontValue, RegistryValue{kRegBinary, {bytes.begin(), bytes.end()}});
    // The Set calls change only the document in memory; the file is written here.
    return key->Close();
}

void COptions::Exchange(bool save) {
    if (save) {
        Save();
    } else {
        Load();
    }
}

}  // namespace verbamatic
