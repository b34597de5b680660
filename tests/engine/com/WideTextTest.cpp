#include <gtest/gtest.h>

#include "com/WideText.h"

namespace {

struct Conversion {
    const char* name;
    std::string narrow;
    std::u16string wide;
};

class WideTextRoundTrip : public ::testing::TestWithParam<Conversion> {};

TEST_P(WideTextRoundTrip, ConvertsBothWays) {
    const Conversion& c = GetParam();
    EXPECT_EQ(ToWide(c.narrow), c.wide);
    EXPECT_EQ(ToNarrow(c.wide), c.narrow);
}

INSTANTIATE_TEST_SUITE_P(Texts, WideTextRoundTrip,
                         ::testing::Values(Conversion{"empty", "", u""}, Conversion{"ascii", "Line: 3", u"Line: 3"},
                                           Conversion{"latin",
                                                      "Stra\xC3\x9F"
                                                      "e \xC3\xA9t\xC3\xA9",
                                                      u"Stra\u00DFe \u00E9t\u00E9"},
                                           Conversion{"cjk", "\xE6\x96\x87\xE4\xBB\xB6", u"\u6587\u4EF6"},
                                           Conversion{"astral", "\xF0\x9F\x93\x84", u"\U0001F4C4"},
                                           Conversion{"embedded_nul", std::string("a\0b", 3),
                                                      std::u16string(u"a\0b", 3)}),
                         [](const auto& info) { return info.param.name; });

struct Broken {
    const char* name;
    std::string narrow;
    std::u16string wide;
};

class InvalidUtf8 : public ::testing::TestWithParam<Broken> {};

// Nothing is cut or dropped, and nothing is lost: each byte that is not
// part of valid UTF-8 stands as its own escape, U+DC00 + the byte, and goes
// back to that byte, so that a file name that is not UTF-8 names the same
// file after the trip.
TEST_P(InvalidUtf8, EachByteBecomesItsEscapeAndComesBack) {
    EXPECT_EQ(ToWide(GetParam().narrow), GetParam().wide);
    EXPECT_EQ(ToNarrow(GetParam().wide), GetParam().narrow);
    EXPECT_FALSE(IsUtf8(GetParam().narrow));
}

INSTANTIATE_TEST_SUITE_P(Sequences, InvalidUtf8,
                         ::testing::Values(Broken{"lone_continuation", "a\x80z", u"a\xDC80z"},
                                           Broken{"latin1_name", "x\xE9.xml", u"x\xDCE9.xml"},
                                           Broken{"truncated_at_end", "ab\xE6\x96", u"ab\xDCE6\xDC96"},
                                           Broken{"truncated_before_ascii", "\xE6\x96z", u"\xDCE6\xDC96z"},
                                           Broken{"overlong", "\xC0\xAFx", u"\xDCC0\xDCAFx"},
                                           Broken{"surrogate_encoded", "\xED\xA0\x80!", u"\xDCED\xDCA0\xDC80!"},
                                           Broken{"escape_encoded", "\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9"},
                                           Broken{"beyond_unicode", "\xF5\x80\x80\x80", u"\xDCF5\xDC80\xDC80\xDC80"},
                                           Broken{"between_valid", "\xC3\xA9\xFF\xC3\xA9", u"\u00E9\xDCFF\u00E9"}),
                         [](const auto& info) { return info.param.name; });

// Every byte value, alone and between others, comes back as it went.
TEST(WideTextTest, AnyBytesComeBackUnchanged) {
    for (int first = 0; first < 256; ++first)
        for (int second = 0x70; second < 256; second += 7) {
            const std::string bytes{'/', static_cast<char>(first), static_cast<char>(second), '.'};
            EXPECT_EQ(ToNarrow(ToWide(bytes)), bytes) << first << ' ' << second;
        }
}

TEST(WideTextTest, OtherLoneSurrogatesBecomeReplacementCharacter) {
    EXPECT_EQ(ToNarrow(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(ToNarrow(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
    EXPECT_EQ(ToNarrow(std::u16string(1, char16_t(0xDC7F))), "\xEF\xBF\xBD");
    EXPECT_EQ(ToNarrow(std::u16string(1, char16_t(0xDD00))), "\xEF\xBF\xBD");
}

TEST(WideTextTest, PairedLowSurrogateIsNoEscape) {
    // U+1F480 is D83D DC80: its low half lies in the escapes' range.
    EXPECT_EQ(ToNarrow(u"\U0001F480"), "\xF0\x9F\x92\x80");
    EXPECT_TRUE(IsUtf8("\xF0\x9F\x92\x80 \xC3\xA9"));
}

}  // namespace
