// Names and texts as output lines show them: whatever bytes a name holds,
// it stays on its line, prints legibly, and no two names look the same.
#include <gtest/gtest.h>

#include <set>

#include "ShownName.h"

namespace ostrel::test {
namespace {

// The inputs and outputs are std::string, not char pointers, because a name may hold a NUL byte.
struct ShownCase {
    // Becomes the suffix of the test's name, for which gtest accepts letters, digits and
    // underscores, without repeats.
    const char* name;
    std::string text;
    std::string shownName;  // as ShownName shows it
    std::string printable;  // as PrintableText shows it
};

// gtest finds this through the argument's namespace and prints the row's name instead of a dump of
// the struct's bytes.
void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class ShownNameTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownNameTest, EscapesWhatWouldBreakTheLine) {
    // The two functions part over the backslash: ShownName doubles it, so that a name holding the
    // text '\xE9' differs from one holding that byte, while PrintableText leaves it alone.
    EXPECT_EQ(ShownName(GetParam().text), GetParam().shownName);
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().printable);
}

// Well-formed UTF-8 stays, and a byte that is not part of it is written as '\xNN', as are the cut
// sequence and the encoded surrogate. The C1 control and the line separators are well-formed but
// are escaped too, since they could move or break the line. Some literals are split so that a
// following 'b' is not read as another hex digit, and the NUL is appended separately because a
// plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownNameTest,
    ::testing::Values(ShownCase{"plain", "data/a b.xml", "data/a b.xml", "data/a b.xml"},
                      ShownCase{"utf8_kept", "d\xC3\xA9j\xC3\xA0/\xE6\x96\x87\xF0\x9F\x93\x84.xml",
                                "d\xC3\xA9j\xC3\xA0/\xE6\x96\x87\xF0\x9F\x93\x84.xml",
                                "d\xC3\xA9j\xC3\xA0/\xE6\x96\x87\xF0\x9F\x93\x84.xml"},
                      ShownCase{"line_break_forging_a_verdict", "a.xml\nfake.xml: VALID", "a.xml\\nfake.xml: VALID",
                                "a.xml\\nfake.xml: VALID"},
                      ShownCase{"carriage_return_and_tab", "a\rb\tc", "a\\rb\\tc", "a\\rb\\tc"},
                      ShownCase{"terminal_escape", "\x1B[2Jx.xml", "\\x1B[2Jx.xml", "\\x1B[2Jx.xml"},
                      ShownCase{"delete_and_nul", std::string("a\x7F", 2) + '\0' + "b", "a\\x7F\\x00b", "a\\x7F\\x00b"},
                      ShownCase{"c1_control",
                                "a\xC2\x85"
                                "b",
                                "a\\xC2\\x85b", "a\\xC2\\x85b"},
                      ShownCase{"unicode_line_separators",
                                "a\xE2\x80\xA8"
                                "b\xE2\x80\xA9",
                                "a\\u2028b\\u2029", "a\\u2028b\\u2029"},
                      ShownCase{"latin1_byte", "x\xE9.xml", "x\\xE9.xml", "x\\xE9.xml"},
                      ShownCase{"cut_sequence", "x\xE6\x96", "x\\xE6\\x96", "x\\xE6\\x96"},
                      ShownCase{"encoded_surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
                      ShownCase{"backslash", "a\\xE9.xml", "a\\\\xE9.xml", "a\\xE9.xml"},
                      ShownCase{"empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that looks like another's escape is shown apart from it.
TEST(ShownNameTest, DifferentNamesNeverLookTheSame) {
    // Near twins: a raw byte, its escape as text, that text with its backslash doubled, and the
    // letter in UTF-8. The last name holds U+FFFD, which would equal the first if bad bytes were
    // shown as the replacement character.
    const std::string names[] = {"x\xE9.xml", "x\\xE9.xml", "x\\\\xE9.xml",     "x\xC3\xA9.xml",
                                 "x\n.xml",   "x\\n.xml",   "x\xEF\xBF\xBD.xml"};
    std::set<std::string> shown;
    // insert() reports false in 'second' when the same shown form is already in the set.
    for (const std::string& name : names) EXPECT_TRUE(shown.insert(ShownName(name)).second) << ShownName(name);
}

}  // namespace
}  // namespace ostrel::test
