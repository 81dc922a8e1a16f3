#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verbamatic {

// Value types as the Windows registry numbers them.
enum RegistryType : std::uint32_t {
    kRegNone = 0,
    kRegSz = 1,
    kRegBinary = 3,
    kRegDword = 4,
};

struct RegistryValue {
    std::uint32_t type = kRegNone;
    std::vector<std::uint8_t> data;  // REG_SZ as UTF-16LE with its terminator, as Windows keeps it

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// A REG_SZ holding UTF-8 `text` (malformed bytes become U+FFFD), and the text of a REG_SZ up to
// its terminator; nullopt for a value of another type or of an odd length.
RegistryValue StringValue(std::string_view text);
std::optional<std::string> TextOfString(const RegistryValue& value);

// A typed value store kept as text in the Windows registry export format
// ("Windows Registry Editor Version 5.00", [key] sections, "name"=dword:/hex:/hex(N):/"text").
// Reading is lenient: whatever does not parse is dropped, so a damaged file yields what can be
// read and the next save writes a clean file. Key paths and value names compare without regard to
// ASCII case, as in the registry.
class CRegistryDocument {
public:
    static CRegistryDocument Parse(std::string_view text);
    std::string Format() const;

    const RegistryValue* Find(std::string_view keyPath, std::string_view name) const;
    void Set(std::string_view keyPath, std::string_view name, RegistryValue value);
    bool HasKey(std::string_view keyPath) const;
    void AddKey(std::string_view keyPath);

private:
    struct NamedValue {
        std::string name;
        RegistryValue value;
    };
    // Keys and values keep the order they were first seen in; the indexes find them by their
    // case-folded names, so that a file of any size loads in linear time.
    struct Key {
        std::string path;
        std::vector<NamedValue> values;
        std::unordered_map<std::string, std::size_t> index;
    };
    Key* FindKey(std::string_view keyPath);
    const Key* FindKey(std::string_view keyPath) const;
    Key& KeyFor(std::string_view keyPath);
    static void SetIn(Key& key, std::string_view name, RegistryValue value);

    std::vector<Key> m_keys;
    std::unordered_map<std::string, std::size_t> m_keyIndex;
};

// One key of a registry file, opened for reading and writing, in the manner of
// RegCreateKeyEx / RegQueryValueEx / RegSetValueEx / RegCloseKey.
class CRegistryKey {
public:
    // A real settings file is a few hundred bytes; anything near this is damage or malice.
    static constexpr std::size_t kMaxStoreBytes = 16 * 1024 * 1024;

    enum class Access { Read, ReadWrite };

    // Opens `keyPath` in the store file, creating the file's folder when it is missing and can
    // be made. To read: fails (nullptr) only when the store is there but is no regular file, is
    // larger than kMaxStoreBytes or cannot be read; a missing store reads as empty. To write, it
    // also fails when the folder or the store cannot be written; a store larger than kMaxStoreBytes is junk
    // that no save could ever replace, so it is set aside as "<file>.bad" and the key starts
    // empty.
    static std::unique_ptr<CRegistryKey> Open(const std::filesystem::path& file,
                                              std::string keyPath,
                                              Access access = Access::ReadWrite);

    std::optional<RegistryValue> Query(std::string_view name) const;
    void Set(std::string_view name, RegistryValue value);
    void SetDword(std::string_view name, std::uint32_t value);
    // Writes the changes back atomically; false when that failed and the file is as it was,
    // and when the text would be larger than kMaxStoreBytes.
    bool Close();

private:
    CRegistryKey(std::filesystem::path file, std::string keyPath, CRegistryDocument document);

    std::filesystem::path m_file;
    std::string m_keyPath;
    CRegistryDocument m_document;
    bool m_changed = false;
};

}  // namespace verbamatic
