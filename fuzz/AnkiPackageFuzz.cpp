// Reads any bytes as an Anki package. The first byte picks what the rest is: the package itself
// (0), or a collection that is packed here as Anki packs it, as collection.anki2 (1),
// collection.anki21 (2) or zstd-compressed collection.anki21b (3), so that the search reaches the
// notes and not only the zip's checks. Every word read must be what a library line can hold, and
// the private copy of the collection must be gone afterwards, whatever happened.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#include <zstd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "AnkiPackage.h"
#include "ImportedWord.h"
#include "TextDecoder.h"
#include "WordCollector.h"

namespace {

std::filesystem::path g_folder;   // the package goes here
std::filesystem::path g_tempDir;  // TMPDIR: the unpacked collection goes here, and must go

std::string Zstd(std::string_view bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 1);
    if (ZSTD_isError(size) != 0) {
        std::abort();
    }
    out.resize(size);
    return out;
}

// A zip with the one entry `name` holding `bytes`, made in memory.
std::string Packed(const char* name, const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_t* entry = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (archive == nullptr || entry == nullptr || zip_file_add(archive, name, entry, 0) < 0 ||
        zip_close(archive) != 0) {
        std::abort();
    }
    std::string zip;
    zip_stat_t status;
    if (zip_source_stat(buffer, &status) == 0 && zip_source_open(buffer) == 0) {
        zip.resize(status.size);
        const zip_int64_t got = zip_source_read(buffer, zip.data(), zip.size());
        zip.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return zip;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    ::close(fd);
}

void CheckField(std::string_view field) {
    if (field.find_first_of("\r\n[]") != std::string_view::npos ||
        verbamatic::DetectTextEncoding(field, true) != verbamatic::TextEncoding::Utf8) {
        std::abort();
    }
}

bool IsEmptyFolder(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        empty = empty && (name == "." || name == "..");
    }
    ::closedir(dir);
    return empty;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/anki-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    g_folder = pattern;
    g_tempDir = g_folder / "tmp";
    std::filesystem::create_directory(g_tempDir);
    ::setenv("TMPDIR", g_tempDir.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string package;
    switch (data[0] & 3) {
        case 0:
            package = rest;
            break;
        case 1:
            package = Packed("collection.anki2", rest);
            break;
        case 2:
            package = Packed("collection.anki21", rest);
            break;
        default:
            package = Packed("collection.anki21b", Zstd(rest));
            break;
    }
    const std::filesystem::path file = g_folder / "package.apkg";
    WriteFile(file, package);
    verbamatic::CWordCollector collector;
    verbamatic::UnpackLimits limits;
    limits.maxBytes = 64u << 20;  // a search that makes bombs stays quick
    try {
        verbamatic::ReadAnkiPackage(file, collector, {}, limits);
    } catch (const verbamatic::CImportError&) {
    }
    if (!IsEmptyFolder(g_tempDir)) {
        std::abort();  // the unpacked collection was left behind
    }
    for (const verbamatic::ImportedWord& word : collector.Words()) {
        if (word.word.empty() || !verbamatic::HasLetter(word.word)) {
            std::abort();
        }
        CheckField(word.word);
        CheckField(word.meaning);
        CheckField(word.phonetic);
    }
    return 0;
}
