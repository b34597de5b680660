// Schema patterns: a value gets the verdict the backtracking matcher gives
// where that one is right, in time that grows with the value's length only,
// and a pattern too large to match that way is named in a message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/regx/Match.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>

#include <chrono>
#include <string>

#include "ParserRig.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
namespace xc = XERCES_CPP_NAMESPACE;

struct PatternCase {
    const char16_t* pattern;
    const char16_t* value;
    bool matches;
};

const PatternCase kPatternCases[] = {
    {u"abc", u"abc", true},
    {u"abc", u"abcd", false},
    {u"abc", u"", false},
    {u"", u"", true},
    {u"", u"a", false},
    {u"a|ab", u"ab", true},
    {u"(a|ab)(c|bcd)", u"abcd", true},
    {u"(a|ab)(c|bcd)", u"abc", true},
    {u"(a|ab)(c|bcd)", u"abd", false},
    {u"a*ab", u"aaab", true},
    {u"a*ab", u"b", false},
    {u"(ab)*", u"", true},
    {u"(ab)*", u"ababab", true},
    {u"(ab)*", u"ababa", false},
    {u"(a+)+b", u"aaab", true},
    {u"(a+)+b", u"aaa!", false},
    {u"(a*)*", u"aaa", true},
    {u"(a*)+b?", u"", true},
    {u"x?y+z*", u"yyzz", true},
    {u"x?y+z*", u"xz", false},
    {u"[a-z]{2,4}", u"a", false},
    {u"[a-z]{2,4}", u"ab", true},
    {u"[a-z]{2,4}", u"abcd", true},
    {u"[a-z]{2,4}", u"abcde", false},
    {u"a{3}", u"aaa", true},
    {u"a{3}", u"aa", false},
    {u"a{2,}", u"aaaaa", true},
    {u"a{2,}", u"a", false},
    {u"a{0}", u"", true},
    {u"(ab|c){1,3}d", u"abcabd", true},
    {u"(ab|c){1,3}d", u"ababcabd", false},
    {u"[a-z-[aeiou]]+", u"bcd", true},
    {u"[a-z-[aeiou]]+", u"bad", false},
    {u"[^0-9]+", u"abc", true},
    {u"[^0-9]+", u"a1c", false},
    {u"[\\-+]?[0-9]+", u"-42", true},
    {u"[\\-+]?[0-9]+", u"4-2", false},
    {u"\\d+", u"0123", true},
    {u"\\d+", u"\u0661\u0662", true},
    {u"\\d+", u"12a", false},
    {u"\\D+", u"ab", true},
    {u"\\w+", u"ab_9", false},
    {u"\\w+", u"ab9", true},
    {u"\\W", u"!", true},
    {u"\\s\\S", u" x", true},
    {u"\\s\\S", u"xx", false},
    {u"\\i\\c*", u"_a-b.c", true},
    {u"\\i\\c*", u"1ab", false},
    {u"\\I\\C", u"1 ", true},
    {u"\\p{Lu}\\p{Ll}+", u"Hello", true},
    {u"\\p{Lu}\\p{Ll}+", u"hello", false},
    {u"\\P{L}+", u"12 !", true},
    {u"\\p{IsBasicLatin}+", u"abc", true},
    {u"\\p{IsBasicLatin}+", u"ab\u00e9", false},
    {u"\\p{IsGreek}+", u"\u03b1\u03b2", true},
    {u"\\p{N}{2}", u"\u00bd3", true},
    {u".", u"\n", false},
    {u".", u"\r", false},
    {u".+", u"a b\u00e9", true},
    {u".", u"\U0001F600", true},
    {u"\U0001F600+", u"\U0001F600\U0001F600", true},
    {u"[\U0001F600-\U0001F64F]", u"\U0001F601", true},
    {u"a.c",
     u"a\xD800"
     u"c",
     false},
    {u"\\^\\.\\*\\?", u"^.*?", true},
    {u"^a$", u"^a$", true},
    {u"^a$", u"a", false},
    {u"\\n\\t", u"\n\t", true},
    {u"((a|b)(c|d)){2}", u"acbd", true},
    {u"((a|b)(c|d)){2}", u"acb", false},
    {u"(\\d{3}-){2}\\d{4}", u"555-123-4567", true},
    {u"[A-Z]{2}\\d{2}[A-Z0-9]{1,30}", u"DE89370400440532013000", true},
    {u"(0|[1-9]\\d*)(\\.\\d+)?", u"0.50", true},
    {u"(0|[1-9]\\d*)(\\.\\d+)?", u"00.5", false},
};

// The verdict of the backtracking operations, which the matcher still uses
// when a caller asks for the positions of the match.
bool BacktrackingVerdict(const xc::RegularExpression& regex, const XMLCh* value) {
    xc::Match match;
    return regex.matches(value, &match);
}

class PatternVerdictTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternVerdictTest, EqualsTheBacktrackingVerdict) {
    const PatternCase& row = GetParam();
    const xc::RegularExpression regex(row.pattern, u"X");
    EXPECT_EQ(regex.matches(row.value), row.matches);
    EXPECT_EQ(BacktrackingVerdict(regex, row.value), row.matches);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternVerdictTest, ::testing::ValuesIn(kPatternCases));

std::string SchemaWithPattern(std::string_view pattern) {
    return std::string(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="v"><xs:simpleType><xs:restriction base="xs:string">
<xs:pattern value=")") +
           std::string(pattern) + R"("/>
</xs:restriction></xs:simpleType></xs:element>
</xs:schema>
)";
}

std::string Repeated(std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; i++) text += part;
    return text;
}

struct TimedCase {
    const char* name;
    const char* pattern;
    std::string value;
    bool valid;
};

class PatternTimeTest : public ::testing::TestWithParam<TimedCase> {};

TEST_P(PatternTimeTest, AnswersRightWithinTwoSeconds) {
    OSTREL_NEEDS_OWN_PARSER();
    const TimedCase& c = GetParam();
    ScratchDir dir;
    ParserRig rig;
    ASSERT_EQ(rig.AddSchema(dir.Write("pattern.xsd", SchemaWithPattern(c.pattern))).status, S_OK);
    const auto document = dir.Write("value.xml", "<v>" + c.value + "</v>");
    const auto started = std::chrono::steady_clock::now();
    const ParseResult parsed = rig.Parse(document);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(2.0 * kTimeScale));
    EXPECT_EQ(parsed.status == S_OK, c.valid) << parsed.description;
}

INSTANTIATE_TEST_SUITE_P(
    Values, PatternTimeTest,
    ::testing::Values(TimedCase{"NestedRepetition", "(a+)+b", Repeated("a", 28) + "!", false},
                      TimedCase{"LongRepeatedPair", "(ab)*", Repeated("ab", 100000), true},
                      TimedCase{"LongRepeatedChoice", "(ab|cd)*", Repeated("abcd", 50000), true},
                      TimedCase{"LongRepeatedChoiceSpoiledAtTheEnd", "(ab|cd)*", Repeated("abcd", 50000) + "a", false},
                      // The backtracking matcher stopped at the first way
                      // through ("d") and rejected the value.
                      TimedCase{"WholeValueAfterAGreedyStart", "[^a]*(.{2,}[ac]*)?", "da", true},
                      // The backtracking matcher overflowed its stack here.
                      TimedCase{"RepeatedEmptyMatchRejected", "[ab]{1,}|([ac]*)*b*a", "cb", false},
                      TimedCase{"RepeatedEmptyMatchAccepted", "[ab]{1,}|([ac]*)*b*a", "cca", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatternSizeTest, TooManyCountedCopiesAreRefusedByName) {
    OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    ParserRig rig;
    const auto started = std::chrono::steady_clock::now();
    const ParseResult added = rig.AddSchema(dir.Write("big.xsd", SchemaWithPattern("(a{1000}){1000}")));
    EXPECT_TRUE(FAILED(added.status));
    EXPECT_THAT(added.description, HasSubstr("pattern '(a{1000}){1000}'"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(2.0 * kTimeScale));
}

// A pattern small enough to build but with many states alive at once along
// a long value: the value gets an error naming the pattern instead of a
// verdict that takes minutes. Reaching the bound is itself millions of state
// visits (about a second here, two on a loaded machine), so the time allowed
// is the order of seconds, not the two seconds of the cases above.
TEST(PatternSizeTest, TooManyLiveStatesAlongAValueAreReportedByName) {
    OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    ParserRig rig;
    ASSERT_EQ(rig.AddSchema(dir.Write("wide.xsd", SchemaWithPattern("([a-z]{1,5000})*"))).status, S_OK);
    const auto document = dir.Write("value.xml", "<v>" + Repeated("a", 200000) + "</v>");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(FAILED(rig.Parse(document).status));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(10.0 * kTimeScale));
    ASSERT_EQ(rig.errors->reports.size(), 1u);
    EXPECT_THAT(rig.errors->reports[0].message, HasSubstr("([a-z]{1,5000})*"));
}

}  // namespace
}  // namespace ostrel::test
