// Text escaped for XML: markup characters as references, characters XML
// cannot hold replaced, everything else as it was.
#include <gtest/gtest.h>

#include "XmlText.h"

namespace ostrel::test {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// gtest finds this through the parameter's namespace and uses it in failure messages. Without it,
// the case would be shown as a dump of the struct's bytes.
void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class XmlTextTest : public ::testing::TestWithParam<EscapeCase> {};

// One expected text serves both places, so quotes are escaped in content too, although only
// attribute values need it.
TEST_P(XmlTextTest, EscapesForContentAndAttributes) { EXPECT_EQ(XmlEscaped(GetParam().text), GetParam().escaped); }

// The NUL is added as a char because a string built from a literal ends at the first NUL. "\xFF"
// and "b" are separate literals, since a hex escape takes in every hex digit that follows. ED A0
// BD, a surrogate half in UTF-8 form, is invalid and gives three U+FFFD, one for each byte; the
// valid emoji after it stays.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlTextTest,
    ::testing::Values(EscapeCase{"plain", "value 'x' not in enumeration", "value &apos;x&apos; not in enumeration"},
                      EscapeCase{"markup", R"(<a href="x">&amp;</a>)",
                                 "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;"},
                      EscapeCase{"beyond_ascii_kept", "Größe 日本 😀", "Größe 日本 😀"},
                      EscapeCase{"control_characters_replaced", std::string("bell\x07 nul") + '\0' + "!",
                                 "bell\xEF\xBF\xBD nul\xEF\xBF\xBD!"},
                      EscapeCase{"line_breaks_and_tabs_kept", "a\tb\r\nc", "a\tb\r\nc"},
                      EscapeCase{"noncharacter_replaced", "x\xEF\xBF\xBEy", "x\xEF\xBF\xBDy"},
                      EscapeCase{"invalid_utf8_replaced",
                                 "a\xFF"
                                 "b",
                                 "a\xEF\xBF\xBD"
                                 "b"},
                      EscapeCase{"invalid_utf8_before_supplementary", "\xED\xA0\xBD\xF0\x9F\x98\x80",
                                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xF0\x9F\x98\x80"},
                      EscapeCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
