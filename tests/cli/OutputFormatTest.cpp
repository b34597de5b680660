// Each output format for each kind of outcome: valid, valid with warnings,
// invalid, malformed and a schema that cannot be loaded.
#include <gtest/gtest.h>

#include <regex>

#include "CheckFixtures.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

struct FormatCase {
    const char* name;
    const char* format;
    const char* schema;
    const char* file;
    int exitCode;
    // Regular expressions, each for one whole line: every line of the output
    // in order, or for a report only its first and its last line.
    std::vector<const char*> lines;
};

bool IsReport(const FormatCase& c) { return std::string_view(c.format) == "report"; }

// The lines a case's expressions are matched against.
std::vector<std::string> LinesToMatch(const FormatCase& c, const std::string& output) {
    std::vector<std::string> lines = LinesOf(output);
    if (IsReport(c) && lines.size() > 2) lines.erase(lines.begin() + 1, lines.end() - 1);
    return lines;
}

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class OutputFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OutputFormatTest, PrintsTheOutcomeOfOneFile) {
    const FormatCase& c = GetParam();
    const CheckFixtures fixtures;
    const ProgramResult result =
        RunCheck({std::string("--format=") + c.format, "-s", c.schema, c.file}, fixtures.Folder());

    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.errors, "") << "one file: no summary, and nothing is wrong with the command";
    const std::vector<std::string> lines = LinesToMatch(c, result.output);
    ASSERT_EQ(lines.size(), c.lines.size()) << result.output;
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(c.lines[i]))) << "line " << i << ": " << lines[i];
    EXPECT_TRUE(result.output.empty() || result.output.ends_with('\n'));
}

constexpr const char* kSchema = "FileMapping.xsd";
constexpr const char* kFailureLine = R"(Error parsing XML File, file structure not valid XML\.)";

// Whole reports are compared with the window's in ReportParityTest.
INSTANTIATE_TEST_SUITE_P(
    Formats, OutputFormatTest,
    ::testing::Values(
        FormatCase{"report_valid", "report", kSchema, "valid.xml", 0, {R"(The XML File, valid\.xml, is VALID\.)"}},
        FormatCase{"report_warned",
                   "report",
                   kSchema,
                   "warned.xml",
                   0,
                   {R"(The XML File, warned\.xml, is VALID, but contains WARNINGS\.)", R"(Line: 5 Column: \d+)"}},
        FormatCase{"report_invalid",
                   "report",
                   kSchema,
                   "invalid.xml",
                   1,
                   {R"(The XML File, invalid\.xml, is INVALID\.)", "Num of errors: 6"}},
        FormatCase{"report_malformed",
                   "report",
                   kSchema,
                   "malformed.xml",
                   1,
                   {R"(The XML File, malformed\.xml, is INVALID\.)", "Num of errors: 1"}},
        FormatCase{
            "report_broken_schema", "report", "broken.xsd", "valid.xml", 2, {kFailureLine, ".*'broken\\.xsd'.*"}},

        FormatCase{"brief_valid", "brief", kSchema, "valid.xml", 0, {R"(valid\.xml: VALID)"}},
        FormatCase{"brief_warned", "brief", kSchema, "warned.xml", 0, {R"(warned\.xml: VALID with 2 warnings)"}},
        FormatCase{"brief_invalid", "brief", kSchema, "invalid.xml", 1, {R"(invalid\.xml: INVALID \(6 errors\))"}},
        FormatCase{"brief_malformed", "brief", kSchema, "malformed.xml", 1, {R"(malformed\.xml: INVALID \(1 error\))"}},
        FormatCase{
            "brief_broken_schema", "brief", "broken.xsd", "valid.xml", 2, {R"(valid\.xml: FAILED: .*'broken\.xsd'.*)"}},

        // Every message carries its column: validity errors, the parser's
        // fatal errors and its warnings.
        FormatCase{"gnu_valid", "gnu", kSchema, "valid.xml", 0, {}},
        FormatCase{"gnu_warned",
                   "gnu",
                   kSchema,
                   "warned.xml",
                   0,
                   {R"(warned\.xml:4:\d+: warning: \S.*)", R"(warned\.xml:5:\d+: warning: \S.*)"}},
        FormatCase{"gnu_invalid",
                   "gnu",
                   kSchema,
                   "invalid.xml",
                   1,
                   {R"(invalid\.xml:6:\d+: error: \S.*)", R"(invalid\.xml:8:\d+: error: \S.*)",
                    R"(invalid\.xml:13:\d+: error: \S.*)", R"(invalid\.xml:14:\d+: error: \S.*)",
                    // The parser built from our source names the rejected child
                    // at its start tag; the system's, at its parent's end tag.
                    kOwnParser ? R"(invalid\.xml:14:\d+: error: \S.*)" : R"(invalid\.xml:15:\d+: error: \S.*)",
                    // A dangling ID reference: where it was made, or at the root.
                    kOwnParser ? R"(invalid\.xml:11:\d+: error: \S.*)" : R"(invalid\.xml:16:\d+: error: \S.*)"}},
        FormatCase{"gnu_malformed", "gnu", kSchema, "malformed.xml", 1, {R"(malformed\.xml:7:3: error: \S.*)"}},
        FormatCase{
            "gnu_broken_schema", "gnu", "broken.xsd", "valid.xml", 2, {R"(valid\.xml: error: .*'broken\.xsd'.*)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
