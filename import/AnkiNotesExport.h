#pragma once

#include <filesystem>
#include <string>

namespace verbamatic {

// The notes text that Anki imports as it is: header lines naming a tab separator, plain text and
// the columns English, Chinese, Transcription and Tags, then one note a word of `library`, the
// library's name (`tag`) as its tag; UTF-8. The transcription is the one written in the file.
// False, with `error` set, when the library cannot be read.
bool AnkiNotesText(const std::filesystem::path& library, const std::string& tag,
                   std::string& text, std::string& error);

// Writes AnkiNotesText to `output` in one step; nothing is left under that name on failure.
bool ExportLibraryForAnki(const std::filesystem::path& library, const std::string& tag,
                          const std::filesystem::path& output, std::string& error,
                          std::size_t* notes = nullptr);

}  // namespace verbamatic
