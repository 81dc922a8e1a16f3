/*
 * Gives tests a folder of their own that lasts as long as the object, with helpers to write and
 * read whole files byte for byte.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace verbamatic::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "verbamatic-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable buffer.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
        return WriteTo(m_path / name, bytes);
    }
    static std::filesystem::path WriteTo(const std::filesystem::path& file,
                                         std::string_view bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are flushed before
        // the path is returned.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace verbamatic::test
