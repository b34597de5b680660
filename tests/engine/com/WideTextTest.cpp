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

INSTANTIATE_TEST_SUITE_P(
    Texts, WideTextRoundTrip,
    ::testing::Values(Conversion{"empty", "", u""},
                      Conversion{"ascii", "Line: 3", u"Line: 3"},
                      Conversion{"latin", "Stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9", u"Stra\u00DFe \u00E9t\u00E9"},
                      Conversion{"cjk", "\xE6\x96\x87\xE4\xBB\xB6", u"\u6587\u4EF6"},
                      Conversion{"astral", "\xF0\x9F\x93\x84", u"\U0001F4C4"},
                      Conversion{"embedded_nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return info.param.name; });

struct Broken {
    const char* name;
    std::string narrow;
    std::u16string wide;
};

class InvalidUtf8 : public ::testing::TestWithParam<Broken> {};

// Nothing is cut or dropped: each bad sequence stands as one U+FFFD.
TEST_P(InvalidUtf8, BecomesReplacementCharacter) {
    EXPECT_EQ(ToWide(GetParam().narrow), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, InvalidUtf8,
    ::testing::Values(Broken{"lone_continuation", "a\x80z", u"a\uFFFDz"},
                      Broken{"truncated_at_end", "ab\xE6\x96", u"ab\uFFFD"},
                      Broken{"overlong", "\xC0\xAFx", u"\uFFFD\uFFFDx"},
                      Broken{"surrogate_encoded", "\xED\xA0\x80!", u"\uFFFD!"},
                      Broken{"beyond_unicode", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const auto& info) { return info.param.name; });

TEST(WideTextTest, LoneSurrogateBecomesReplacementCharacter) {
    EXPECT_EQ(ToNarrow(std::u16string(u"x") + char16_t(0xD800) + u"y"), "x\xEF\xBF\xBDy");
    EXPECT_EQ(ToNarrow(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
