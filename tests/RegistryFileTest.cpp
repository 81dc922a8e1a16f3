/*
 * Checks reading and writing of the registry export text format, first in memory and then through
 * a file on disk. Most tests parse a text and look values up by key and name, comparing type and
 * raw bytes. Others feed formatted output back into the parser, so the two directions are held to
 * each other. The last goes through a key opened on a temporary file and reads that file again
 * after closing.
 */
#include <gtest/gtest.h>

#include "RegistryFile.h"
#include "TempDir.h"

namespace verbamatic {
namespace {

constexpr const char* kKey = "HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic";

TEST(RegistryDocument, ReadsTheExportFormat) {
    const auto document = CRegistryDocument::Parse(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quillmoss\\Verbamatic]\r\n"
        "\"Spell\"=dword:00000001\r\n"
        "\"RateCN\"=dword:fffffffe\r\n"
        "\"Quality\"=hex(4):27,00,00,00\r\n"
        "\"Font\"=hex:f3,ff,ff,ff,\\\r\n"
        "  08,00\r\n"
        "\"Name\"=\"a \\\"q\\\" \\\\ b\"\r\n"
        "\"Gone\"=-\r\n"
        "\"Broken\"=dword:xyz\r\n"
        "[-HKEY_LOCAL_MACHINE\\Deleted]\r\n"
        "\"Orphan\"=dword:00000001\r\n");
    // Looks up with a trailing backslash and with "Software" where the text has "SOFTWARE", so
    // each check below also needs both differences to be ignored.
    const auto value = [&](const char* name) {
        return document.Find(std::string(kKey) + "\\", name);
    };
    ASSERT_TRUE(value("spell"));  // names and keys ignore ASCII case
    EXPECT_EQ(*value("Spell"), (RegistryValue{kRegDword, {1, 0, 0, 0}}));
    // Dword digits are written high byte first but kept little-endian: fffffffe becomes FE FF FF
    // FF.
    EXPECT_EQ(*value("RateCN"), (RegistryValue{kRegDword, {0xFE, 0xFF, 0xFF, 0xFF}}));
    EXPECT_EQ(*value("Quality"), (RegistryValue{4, {0x27, 0, 0, 0}}));
    // The backslash at the line's end joins the next line, so the six bytes come from two lines.
    EXPECT_EQ(*value("Font"), (RegistryValue{kRegBinary, {0xF3, 0xFF, 0xFF, 0xFF, 8, 0}}));
    EXPECT_EQ(value("Name")->type, kRegSz);
    // Once unescaped the text has 9 characters; with the terminator that is 10 UTF-16 units, 20
    // bytes.
    EXPECT_EQ(value("Name")->data.size(), 2u * (9 + 1));  // a "q" \ b
    EXPECT_FALSE(value("Gone"));
    EXPECT_FALSE(value("Broken"));
    // A value under a [-key] header must not be stored, even though its own line is well formed.
    EXPECT_FALSE(document.Find("HKEY_LOCAL_MACHINE\\Deleted", "Orphan"));
}

TEST(RegistryDocument, FormatThenParseGivesTheSameValues) {
    CRegistryDocument document;
    // Includes values that the plain notations cannot carry, such as a dword of two bytes; type
    // and bytes must still come back exactly.
    const std::vector<std::pair<std::string, RegistryValue>> values = {
        {"dword", {kRegDword, {1, 2, 3, 4}}},
        {"short dword", {kRegDword, {1, 2}}},
        {"binary", {kRegBinary, {0, 0xFF, 0x5B}}},
        {"empty binary", {kRegBinary, {}}},
        {"other type", {11, {1, 2, 3, 4, 5, 6, 7, 8}}},
        {"text", {kRegSz, {'h', 0, 0x2B, 0x59, 0, 0}}},  // "h好"
        {"text with a line break", {kRegSz, {'a', 0, '\n', 0, 0, 0}}},
        {"quote\"and\\slash", {kRegDword, {0, 0, 0, 0}}},
        {"", {kRegDword, {9, 0, 0, 0}}},
    };
    for (const auto& [name, value] : values) {
        document.Set(kKey, name, value);
    }
    const auto again = CRegistryDocument::Parse(document.Format());
    for (const auto& [name, value] : values) {
        const RegistryValue* read = again.Find(kKey, name);
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(*read, value) << name;
    }
}

TEST(RegistryDocument, WindowsUtf16ExportIsRead) {
    const std::string text =
        "Windows Registry Editor Version "
        "5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\r\n\"Kind\"=dword:"
        "00000000\r\n";
    // Byte order mark first, then a zero after each character, which gives valid UTF-16LE only
    // because the text is ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    const auto document = CRegistryDocument::Parse(utf16);
    ASSERT_TRUE(document.Find(kKey, "Kind"));
    EXPECT_EQ(document.Find(kKey, "Kind")->data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(RegistryDocument, JunkNeverCrashesAndYieldsWhatParses) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so every 256 steps yield each byte value once, zero included: 7, 138, 13 and
        // so on.
        junk += static_cast<char>((i * 131 + 7) % 256);
    }
    for (const std::string& text :
         {junk,
          std::string(
              "[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\n\"Spell\"=dword:0000"),
          std::string("[\n]\n[]\n\"a\"\n\"b\"=\n\"c\"=hex(\n\"d\"=hex:1,\\"),
          std::string("\xFF\xFE\x41")}) {
        const auto document = CRegistryDocument::Parse(text);
        EXPECT_NO_THROW(CRegistryDocument::Parse(document.Format()));
    }
    // A text cut off inside its last value keeps the complete one before it.
    const auto cut = CRegistryDocument::Parse(
        "[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\n\"Spell\"=dword:00000000\n\"Read\"="
        "dwo");
    EXPECT_TRUE(cut.Find(kKey, "Spell"));
    EXPECT_FALSE(cut.Find(kKey, "Read"));
}

TEST(RegistryKey, KeepsOtherKeysAndValuesOnSave) {
    test::TempDir dir;
    const auto file =
        dir.Write("store.reg",
                  "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Other]\n"
                  "\"Keep\"=\"me\"\n");
    auto key = CRegistryKey::Open(file, kKey);
    ASSERT_TRUE(key);
    key->SetDword("Spell", 1);
    // Closed before the file is read back, so the checks below see what was saved.
    ASSERT_TRUE(key->Close());
    const auto document = CRegistryDocument::Parse(test::ReadAll(file));
    EXPECT_TRUE(document.Find("HKEY_CURRENT_USER\\Other", "Keep"));
    EXPECT_TRUE(document.Find(kKey, "Spell"));
}

}  // namespace
}  // namespace verbamatic
