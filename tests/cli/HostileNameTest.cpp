// File names as a hostile user picks them: bytes that are not UTF-8 (a
// look-alike file beside, which a lossy conversion would open instead),
// line breaks that would forge a verdict line, terminal control characters.
// The file named is the file checked, and every line of output stays one
// line that names it unambiguously.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// What a lossy conversion makes of "x\xE9.xml": U+FFFD in UTF-8.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

void Copy(const CheckFixtures& fixtures, const std::string& from, const std::string& to) {
    fs::create_directories(fs::path(fixtures.Path(to)).parent_path());
    fs::copy_file(fixtures.Path(from), fixtures.Path(to));
}

struct NameCase {
    const char* name;
    std::string document;   // the document's name, as given
    const char* content;    // the fixture it is a copy of; null: it does not exist
    std::string lookAlike;  // a valid document of a name a lossy conversion would give; empty: none
    const char* format;
    int exitCode;
    std::string firstLine;  // of standard output; empty: nothing
    std::string errors;     // standard error
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class DocumentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DocumentNameTest, IsTheFileCheckedAndStaysOnItsLine) {
    const NameCase& c = GetParam();
    const CheckFixtures fixtures;
    if (c.content) Copy(fixtures, c.content, c.document);
    if (!c.lookAlike.empty()) Copy(fixtures, "valid.xml", c.lookAlike);
    const ProgramResult result =
        RunCheck({std::string("--format=") + c.format, "-s", "FileMapping.xsd", c.document}, fixtures.Folder());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    const std::vector<std::string> lines = LinesOf(result.output);
    EXPECT_EQ(lines.empty() ? std::string() : lines.front(), c.firstLine);
    EXPECT_EQ(result.errors, c.errors);
    // No line of brief or gnu output may begin with anything but the name.
    if (std::string_view(c.format) != "report") {
        for (const std::string& line : lines) EXPECT_TRUE(line.starts_with(c.firstLine.substr(0, 5))) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, DocumentNameTest,
    ::testing::Values(
        NameCase{"latin1_beside_look_alike_brief", "x\xE9.xml", "invalid.xml", std::string("x") + kReplacement + ".xml",
                 "brief", 1, "x\\xE9.xml: INVALID (6 errors)", ""},
        NameCase{"latin1_beside_look_alike_gnu", "x\xE9.xml", "invalid.xml", std::string("x") + kReplacement + ".xml",
                 "gnu", 1,
                 "x\\xE9.xml:6:22: error: /FileMapping/Mapping/Mode: value '0999' does not match regular expression "
                 "facet '[0-7]{3,4}'",
                 ""},
        NameCase{"latin1_beside_look_alike_report", "x\xE9.xml", "invalid.xml",
                 std::string("x") + kReplacement + ".xml", "report", 1, "The XML File, x\\xE9.xml, is INVALID.", ""},
        NameCase{"not_utf8_alone_is_found", "data\xFF/y\xC3.xml", "valid.xml", "", "brief", 0,
                 "data\\xFF/y\\xC3.xml: VALID", ""},
        NameCase{"line_break_forging_a_verdict_brief", "a.xml\nfake.xml: VALID", "invalid.xml", "", "brief", 1,
                 "a.xml\\nfake.xml: VALID: INVALID (6 errors)", ""},
        NameCase{"line_break_forging_a_verdict_gnu", "a.xml\nfake.xml:1:1: note", "invalid.xml", "", "gnu", 1,
                 "a.xml\\nfake.xml:1:1: note:6:22: error: /FileMapping/Mapping/Mode: value '0999' does not match "
                 "regular expression facet '[0-7]{3,4}'",
                 ""},
        NameCase{"line_break_in_report", "a.xml\r\nThe XML File, b.xml, is VALID.", "invalid.xml", "", "report", 1,
                 "The XML File, a.xml\\r\\nThe XML File, b.xml, is VALID., is INVALID.", ""},
        NameCase{"terminal_control_characters", "\x1B]0;title\x07.xml", "valid.xml", "", "brief", 0,
                 "\\x1B]0;title\\x07.xml: VALID", ""},
        NameCase{"missing_with_line_break", "gone.xml\nok.xml: VALID", nullptr, "", "brief", 2, "",
                 "ostrel-check: cannot read 'gone.xml\\nok.xml: VALID': No such file or directory\n"},
        NameCase{"missing_not_utf8", "gone\xE9.xml", nullptr, std::string("gone") + kReplacement + ".xml", "gnu", 2, "",
                 "ostrel-check: cannot read 'gone\\xE9.xml': No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SchemaNameCase {
    const char* name;
    std::string schema;     // the schema's name, as given
    const char* content;    // the fixture it is a copy of
    std::string lookAlike;  // a working schema of a name a lossy conversion would give; empty: none
    const char* document;   // null: the schema is checked alone
    const char* format;
    int exitCode;
    std::string firstLine;
};

void PrintTo(const SchemaNameCase& c, std::ostream* out) { *out << c.name; }

class SchemaNameTest : public ::testing::TestWithParam<SchemaNameCase> {};

TEST_P(SchemaNameTest, IsTheSchemaLoadedAndStaysOnItsLine) {
    const SchemaNameCase& c = GetParam();
    const CheckFixtures fixtures;
    Copy(fixtures, c.content, c.schema);
    if (!c.lookAlike.empty()) Copy(fixtures, "FileMapping.xsd", c.lookAlike);
    std::vector<std::string> arguments = {std::string("--format=") + c.format, "-s", c.schema};
    if (c.document) arguments.emplace_back(c.document);
    const ProgramResult result = RunCheck(arguments, fixtures.Folder());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    const std::vector<std::string> lines = LinesOf(result.output);
    EXPECT_EQ(lines.empty() ? std::string() : lines.front(), c.firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SchemaNameTest,
    ::testing::Values(
        SchemaNameCase{"latin1_beside_look_alike", "s\xE9.xsd", "broken.xsd", std::string("s") + kReplacement + ".xsd",
                       "valid.xml", "brief", 2,
                       "valid.xml: FAILED: No XML document was read: The schema 's\\xE9.xsd' cannot be loaded: type "
                       "':NoSuchType' not found (line 3, column 53)"},
        SchemaNameCase{"not_utf8_alone_is_found", "s\xE9.xsd", "FileMapping.xsd", "", "valid.xml", "brief", 0,
                       "valid.xml: VALID"},
        SchemaNameCase{"checked_alone", "s\xE9.xsd", "FileMapping.xsd", "", nullptr, "brief", 0,
                       "s\\xE9.xsd: schema OK"},
        SchemaNameCase{"line_break_checked_alone", "b.xsd\nok.xsd: schema OK\n", "broken.xsd", "", nullptr, "gnu", 2,
                       "b.xsd\\nok.xsd: schema OK\\n:3:53: error: type ':NoSuchType' not found"},
        SchemaNameCase{"line_break_in_failure", "b.xsd\nvalid.xml: VALID", "broken.xsd", "", "valid.xml", "brief", 2,
                       "valid.xml: FAILED: No XML document was read: The schema 'b.xsd\\nvalid.xml: VALID' cannot be "
                       "loaded: type ':NoSuchType' not found (line 3, column 53)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ErrorLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string fragment;  // the name as standard error shows it
};

void PrintTo(const ErrorLineCase& c, std::ostream* out) { *out << c.name; }

class ErrorLineTest : public ::testing::TestWithParam<ErrorLineCase> {};

// Names quoted in the program's complaints stay inside their line too.
TEST_P(ErrorLineTest, EveryLineIsTheProgramsOwn) {
    const CheckFixtures fixtures;
    const ProgramResult result = RunCheck(GetParam().arguments, fixtures.Folder());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errors.find(GetParam().fragment), std::string::npos) << result.errors;
    for (const std::string& line : LinesOf(result.errors))
        EXPECT_TRUE(line.starts_with("ostrel-check: ") || line.starts_with("Try 'ostrel-check --help'")) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Complaints, ErrorLineTest,
    ::testing::Values(ErrorLineCase{"missing_schema",
                                    {"-s", "gone.xsd\nvalid.xml: VALID", "valid.xml"},
                                    "'gone.xsd\\nvalid.xml: VALID'"},
                      ErrorLineCase{"missing_catalog",
                                    {"--catalog", "c\xE9.xml\nvalid.xml: VALID", "-s", "FileMapping.xsd", "valid.xml"},
                                    "c\\xE9.xml\\nvalid.xml: VALID'"},
                      ErrorLineCase{"unknown_format",
                                    {"--format=x\nvalid.xml: VALID", "-s", "FileMapping.xsd", "valid.xml"},
                                    "'x\\nvalid.xml: VALID'"}),
    [](const auto& info) { return std::string(info.param.name); });

// A schema in a folder whose name is not UTF-8 finds the documents it
// includes beside it: the folder is taken from the exact bytes.
TEST(SchemaNameTest, IncludesBesideASchemaInAFolderNotUtf8) {
    const CheckFixtures fixtures;
    fs::create_directories(fixtures.Path("d\xE9"));
    fixtures.Write("d\xE9/main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="part.xsd"/>
</xs:schema>
)");
    fixtures.Write("d\xE9/part.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="r" type="xs:int"/>
</xs:schema>
)");
    fixtures.Write("r.xml", "<r>x</r>");
    const ProgramResult result = RunCheck({"--format=gnu", "-s", "d\xE9/main.xsd", "r.xml"}, fixtures.Folder());
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_TRUE(result.output.starts_with("r.xml:1:")) << result.output;
    EXPECT_NE(result.output.find("'x'"), std::string::npos) << "the included declaration was used: " << result.output;
}

// The whole-run formats carry a name exactly where they can hold it (JSON
// and XML escape a line break themselves; SARIF's URI encodes every byte),
// and escaped, and said to be, where it is not UTF-8 text.
TEST(MachineFormatNameTest, NamesAreExactOrMarkedEscaped) {
    const CheckFixtures fixtures;
    const std::string forged = "a.xml\nfake.xml: VALID";
    const std::string latin1 = "x\xE9.xml";
    Copy(fixtures, "invalid.xml", forged);
    Copy(fixtures, "invalid.xml", latin1);
    Copy(fixtures, "valid.xml", std::string("x") + kReplacement + ".xml");
    const std::vector<std::string> files = {forged, latin1};
    auto run = [&](const char* format) {
        std::vector<std::string> arguments = {std::string("--format=") + format, "-s", "FileMapping.xsd"};
        arguments.insert(arguments.end(), files.begin(), files.end());
        const ProgramResult result = RunCheck(arguments, fixtures.Folder());
        EXPECT_EQ(result.exitCode, 1) << format << ": " << result.errors;
        return result.output;
    };

    const nlohmann::json json = nlohmann::json::parse(run("json"));
    ASSERT_EQ(json["files"].size(), 2u);
    EXPECT_EQ(json["files"][0]["name"], forged);
    EXPECT_EQ(json["files"][0]["nameEscaped"], false);
    EXPECT_EQ(json["files"][1]["name"], "x\\xE9.xml");
    EXPECT_EQ(json["files"][1]["nameEscaped"], true);
    EXPECT_EQ(json["files"][1]["verdict"], "invalid");

    const nlohmann::json sarif = nlohmann::json::parse(run("sarif"));
    std::set<std::string> uris;
    for (const auto& result : sarif["runs"][0]["results"])
        uris.insert(result["locations"][0]["physicalLocation"]["artifactLocation"]["uri"].get<std::string>());
    EXPECT_EQ(uris, (std::set<std::string>{"a.xml%0Afake.xml%3A%20VALID", "x%E9.xml"}));

    const std::string junit = run("junit");
    EXPECT_NE(junit.find(R"(<testcase name="a.xml&#10;fake.xml: VALID")"), std::string::npos) << junit;
    EXPECT_NE(junit.find(R"(<testcase name="x\xE9.xml")"), std::string::npos) << junit;
    EXPECT_NE(junit.find("x\\xE9.xml:6:22: error:"), std::string::npos) << junit;
    EXPECT_EQ(junit.find(kReplacement), std::string::npos) << junit;
}

}  // namespace
}  // namespace ostrel::test
