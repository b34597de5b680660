// The character ranges that patterns name (\d, \w, \p{..}, \i, \c): built
// by the parser the first time a pattern names them, not when it starts, so
// a run whose patterns need none of the Unicode tables does not pay for
// them; and built once, with the same verdicts, when several workers
// compile their first patterns at the same moment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

std::string SchemaWithPattern(std::string_view pattern) {
    return "<?xml version=\"1.0\"?>\n"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
           "  <xs:element name=\"v\"><xs:simpleType><xs:restriction base=\"xs:string\">\n"
           "    <xs:pattern value=\"" +
           std::string(pattern) +
           "\"/>\n"
           "  </xs:restriction></xs:simpleType></xs:element>\n"
           "</xs:schema>\n";
}

std::string DocumentWithValue(std::string_view value) { return "<v>" + std::string(value) + "</v>\n"; }

struct PatternCase {
    const char* name;
    const char* pattern;   // as written in the schema document
    const char* matching;  // element content that matches it
    const char* failing;   // element content that does not
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }

class PatternRangesTest : public ::testing::TestWithParam<PatternCase> {};

// Four workers each load the schema and compile its pattern at once, over
// files that alternate between a matching and a failing value.
TEST_P(PatternRangesTest, VerdictsAreRightWhenWorkersBuildTheRangesAtOnce) {
    const PatternCase& c = GetParam();
    const CheckFixtures fixtures;
    fixtures.Write("ranges.xsd", SchemaWithPattern(c.pattern));
    std::vector<std::string> arguments{"--format=brief", "-j", "4", "-s", "ranges.xsd"};
    std::vector<std::string> expected;
    constexpr int kPairs = 4;
    for (int i = 0; i < kPairs; ++i) {
        const std::string good = "good" + std::to_string(i) + ".xml", bad = "bad" + std::to_string(i) + ".xml";
        fixtures.Write(good, DocumentWithValue(c.matching));
        fixtures.Write(bad, DocumentWithValue(c.failing));
        arguments.insert(arguments.end(), {good, bad});
        expected.push_back(good + ": VALID");
        expected.push_back(bad + ": INVALID (1 error)");
    }
    expected.push_back(std::to_string(kPairs) + " valid, " + std::to_string(kPairs) + " invalid, 0 failed");

    const ProgramResult result = RunCheck(arguments, fixtures.Folder());

    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_EQ(LinesOf(result.output), expected) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(
    EveryCategory, PatternRangesTest,
    ::testing::Values(
        // \w is every character but punctuation, separators and "other"
        // (so not '_' or '-'), and every character above the BMP
        PatternCase{"Word", "\\w+", "&#xE9;a1&#x20000;", "a_b"}, PatternCase{"NotWord", "\\W+", " -!_", "a"},
        PatternCase{"DecimalDigit", "\\d+", "1&#x661;&#x662;", "1a"},
        PatternCase{"NotDecimalDigit", "\\D+", "ab", "a1"}, PatternCase{"UppercaseLetter", "\\p{Lu}+", "&#xC0;B", "aB"},
        PatternCase{"NotNumber", "\\P{N}+", "ab", "a&#xBD;"}, PatternCase{"Punctuation", "\\p{P}+", "!-_", "!a"},
        PatternCase{"LettersButUppercase", "[\\p{L}-[\\p{Lu}]]+", "ab&#xE9;", "aB"},
        PatternCase{"Block", "\\p{IsBasicLatin}+", "az~", "a&#xE9;"},
        PatternCase{"NotBlock", "\\P{IsBasicLatin}+", "&#xE9;&#x4E00;", "&#xE9;a"},
        PatternCase{"XmlNames", "\\i\\c*", "_a.b-1", "1a"}, PatternCase{"XmlSpace", "a\\sb", "a&#x9;b", "a&#xA0;b"},
        PatternCase{"NotXmlSpace", "\\S+", "a&#xA0;b", "a b"}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

bool ValgrindIsInstalled() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && std::filesystem::exists(std::filesystem::path(folder) / "valgrind")) return true;
    return false;
}

// The number of instructions that callgrind counted for one run of
// ostrel-check, from the summary it prints on standard error.
long long InstructionsOfRun(const CheckFixtures& fixtures, std::vector<std::string> arguments) {
    const ProgramResult result = RunProgramUnder({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"},
                                                 {std::move(arguments), {}, fixtures.Folder(), {}, false});
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    std::smatch found;
    if (!std::regex_search(result.errors, found, std::regex(R"(I\s+refs:\s+([0-9,]+))"))) {
        ADD_FAILURE() << "no instruction count in: " << result.errors;
        return 0;
    }
    std::string digits = found[1];
    std::erase(digits, ',');
    return std::stoll(digits);
}

// Instruction counts rather than times: they do not depend on what else
// the machine is doing. A run that names Unicode categories and blocks
// builds their tables; a run on the same small file whose pattern names
// none must not have built them too.
TEST(PatternRangesStartTest, TablesNoPatternNamesAreNotBuilt) {
    OSTREL_NEEDS_OWN_PARSER();
    if (kTimeScale > 1) GTEST_SKIP() << "instruction counts of the sanitizer build say nothing about start-up";
    if (!ValgrindIsInstalled()) GTEST_SKIP() << "needs valgrind (scripts/setup.sh bench)";
    const CheckFixtures fixtures;
    fixtures.Write("plain.xsd", SchemaWithPattern("[a-z]+"));
    fixtures.Write("unicode.xsd", SchemaWithPattern("\\p{L}+\\p{IsBasicLatin}*"));
    fixtures.Write("word.xml", DocumentWithValue("word"));

    const long long plain = InstructionsOfRun(fixtures, {"-s", "plain.xsd", "word.xml"});
    const long long unicode = InstructionsOfRun(fixtures, {"-s", "unicode.xsd", "word.xml"});

    EXPECT_LT(plain * 10, unicode * 7) << "plain pattern: " << plain << " instructions, Unicode one: " << unicode;
}

}  // namespace
}  // namespace ostrel::test
