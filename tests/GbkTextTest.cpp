#include <gtest/gtest.h>

#include "GbkCodec.h"
#include "GbkScan.h"

namespace verbamatic {
namespace {

TEST(GbkCodec, ConvertsBothWaysAndNeverFailsOnBadBytes) {
    EXPECT_EQ(GbkToUtf8("n.\xC3\xA8"), "n.猫");
    EXPECT_EQ(Utf8ToGbk("n.猫"), std::optional<std::string>("n.\xC3\xA8"));
    EXPECT_EQ(GbkToUtf8("a\xFF"
                        "b"),
              "a\uFFFD"
              "b");                            // no GBK character starts with 0xFF
    EXPECT_EQ(GbkToUtf8("a\xC3"), "a\uFFFD");  // a lead byte cut off at the end
    EXPECT_EQ(GbkToUtf8(""), "");
    EXPECT_EQ(Utf8ToGbk("😀"), std::nullopt);  // no GBK form
}

TEST(GbkScan, FindsAsciiOnlyAtCharacterBoundaries) {
    const std::string bai = "\x94\x5B";  // a character whose second byte is "["
    EXPECT_EQ(gbk::FindAscii(bai + "[", '['), 2u);
    EXPECT_EQ(gbk::FindAscii(bai, '['), std::string_view::npos);
    EXPECT_EQ(gbk::FindAscii("ab\x94", '['), std::string_view::npos);
    EXPECT_EQ(gbk::FindText("\xC3"
                            "AN",
                            "AN"),
              std::string_view::npos);  // "A" is a second byte
    EXPECT_EQ(gbk::FindText("\xC3\xA8"
                            "AN",
                            "AN"),
              2u);
}

}  // namespace
}  // namespace verbamatic
