/*
 * Reads the library folder into rows of number, name and size, and gives the operations a list of
 * them needs: size text, ordering by column and deletion by name. The functions share no state;
 * each works from its arguments and, for listing and deleting, the disk. Ordering by name first
 * turns both file names into GB18030 sort keys and then compares those bytes. Deletion checks the
 * name before joining it to the folder, so a caller passes the bare name a row holds.
 */
#include "LibraryFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "AtomicFile.h"
#include "GbkCodec.h"

namespace verbamatic {

std::filesystem::path LibraryFolder(const std::filesystem::path& workingDirectory) {
    return workingDirectory / kLibraryFolderName;
}

std::vector<LibraryRow> ListLibraryFolder(const std::filesystem::path& folder) {
    std::vector<LibraryRow> rows;
    // Closes the directory on every return; a null handle from a failed opendir is never passed to
    // closedir.
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
    if (!directory) {
        return rows;
    }
    // The descriptor belongs to `directory` and must not be closed separately.
    const int folderFd = ::dirfd(directory.get());
    std::int32_t number = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        // A save under way (or one a crash cut short) is no library.
        if (name == "." || name == ".." || IsAtomicFileTemporary(name)) {
            continue;
        }
        // The size of what the name shows, as a listing shows it: a link's target, a folder 0.
        struct stat status {};
        std::uint64_t size = 0;
        // Looked up relative to the open folder. If it fails, as for a link whose target is gone,
        // the entry is still listed, with size 0.
        if (::fstatat(folderFd, entry->d_name, &status, 0) == 0 && !S_ISDIR(status.st_mode)) {
            size = static_cast<std::uint64_t>(status.st_size);
        }
        // Counted only here, so skipped entries leave no gaps in the numbers.
        rows.push_back({++number, std::string(name), size});
    }
    return rows;
}

std::string FormatLibrarySize(std::uint64_t size) {
    constexpr std::uint64_t K = 1024;
    char text[64];
    if (size < K) {
        std::snprintf(text, sizeof text, "%d Bytes", static_cast<int>(size));
        return text;
    }
    const std::uint64_t kb = size / K;
    const std::uint64_t mb = size / (K * K);
    const std::uint64_t gb = size / (K * K * K);
    const float fk = static_cast<float>(size % K) / static_cast<float>(K);
    const float fm = static_cast<float>(size % (K * K)) / static_cast<float>(K * K);
    const float fg = static_cast<float>(size % (K * K * K)) / static_cast<float>(K * K * K);
    const char* unit = gb >= 1 ? "GB" : mb >= 1 ? "MB" : "KB";
    const std::uint64_t whole = gb >= 1 ? gb : mb >= 1 ? mb : kb;
    const float fraction = gb >= 1 ? fg : mb >= 1 ? fm : fk;
    // An exact multiple prints without decimals: 1048576 gives "1 MB", 1048577 gives "1.00 MB",
    // and 1536 gives "1.50 KB".
    if (fraction == 0.0f) {
        std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(whole), unit);
    } else {
        std::snprintf(text, sizeof text, "%.2f %s",
                      static_cast<double>(whole) + static_cast<double>(fraction), unit);
    }
    return text;
}

std::string LibraryNameSortKey(std::string_view fileName) {
    if (auto gbk = Utf8ToGb18030(fileName)) {
        return std::move(*gbk);
    }
    return std::string(fileName);
}

int CompareLibraryNameKeys(std::string_view a, std::string_view b) {
    // ASCII letters fold; a byte of a double-byte character never does, whatever its value.
    std::size_t i = 0;
    // One flag serves both keys, because the loop goes on only while their bytes match.
    bool trail = false;
    for (; i < a.size() && i < b.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (!trail) {
            if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
        // A second byte may itself lie in the lead range, so it must not start another pair. A
        // four-byte character passes as two such pairs, its digits being the second bytes.
        trail = !trail && x >= 0x81 && x <= 0xFE;
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

int CompareLibraryRows(const LibraryRow& a, const LibraryRow& b, int column, bool reverse) {
    int result = 0;
    switch (column) {
        case 0:
            result = a.number > b.number ? 1 : -1;
            break;
        case 1:
            result = CompareLibraryNameKeys(LibraryNameSortKey(a.name), LibraryNameSortKey(b.name));
            break;
        case 2:
            result = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
            break;
        default:
            break;
    }
    // Ties stay 0 in either direction.
    return reverse ? -result : result;
}

bool IsPlainLibraryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\:*?\"<>", 8)) == std::string_view::npos;
}

bool DeleteLibraryFile(const std::filesystem::path& folder, std::string_view name) {
    // The path is handed on as a C string, which would end at a NUL and so name a different file.
    if (!IsPlainLibraryName(name) || name.find('\0') != std::string_view::npos) {
        return false;
    }
    // unlink() removes no folder and does not follow a link.
    return ::unlink((folder / std::string(name)).c_str()) == 0;
}

}  // namespace verbamatic
