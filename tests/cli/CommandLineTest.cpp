// What ostrel-check makes of its command line: help, version, the ways of
// spelling an option, and clear refusals of everything else.
#include <gtest/gtest.h>

#include "CheckFixtures.h"
#include "OstrelVersion.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

// Runs the real program on one command line after another and compares its exit code, standard
// output and standard error with what is expected. Refusals are rows of a table: each row becomes
// a test of its own, and one shared body checks them all. The tests after the table take command
// lines that are accepted, and a memory limit that is too small for a file. A test that needs
// files makes its own scratch folder and hands it to the run, so bare names such as valid.xml are
// found there and no test depends on another.
struct UsageCase {
    const char* name;
    // Plain pointers, because every row is written with string literals, which outlive the copies
    // that GoogleTest keeps of the row. A pointer into a temporary string would dangle by the time
    // the test runs.
    std::vector<const char*> arguments;
    // Written without the leading "ostrel-check: ", which the test adds. A row may stop before the
    // end of the message where the rest is of no interest, as "invalid fetch time" does.
    const char* complaint;  // the start of the first line on standard error
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it, a failure would show the row as raw bytes.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, IsRefusedWithAHintAndNothingIsChecked) {
    // The schema and valid.xml really exist here, so a bad option that was let through would lead
    // to a verdict on standard output and fail the test, not to a complaint about a missing file.
    const CheckFixtures fixtures;
    const ProgramResult result =
        RunCheck(std::vector<std::string>(GetParam().arguments.begin(), GetParam().arguments.end()), fixtures.Folder());
    // A file stopped by the memory limit also ends in 2, so the code alone does not prove a
    // refusal; the empty output and the two lines below do.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "");
    const std::vector<std::string> lines = LinesOf(result.errors);
    // An assertion, not an expectation: the checks below index both lines, and must not run when
    // there are fewer.
    ASSERT_EQ(lines.size(), 2u) << result.errors;
    EXPECT_TRUE(lines[0].starts_with(std::string("ostrel-check: ") + GetParam().complaint)) << lines[0];
    EXPECT_EQ(lines[1], "Try 'ostrel-check --help' for more information.");
}

// Row names become part of the test names, so they must be unique and use only letters, digits and
// underscores. Several rows sit just past a bound: 86401 is one second more than a day (24 * 3600
// = 86400), and 1000001 is one level above the most allowed. 99999999999G is about 1.07 * 10^20
// bytes, more than 64 bits can count (about 1.8 * 10^19), so it must be refused and not wrap round
// to a small limit.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    ::testing::Values(
        UsageCase{"nothing", {}, "no schema given"}, UsageCase{"no_schema", {"valid.xml"}, "no schema given"},
        UsageCase{"schema_without_value", {"valid.xml", "-s"}, "option '-s' needs a value"},
        UsageCase{"catalog_without_value",
                  {"-s", "FileMapping.xsd", "valid.xml", "--catalog"},
                  "option '--catalog' needs a value"},
        UsageCase{"no_system_catalog_with_value",
                  {"--no-system-catalog=no", "-s", "FileMapping.xsd", "valid.xml"},
                  "option '--no-system-catalog' takes no value"},
        UsageCase{
            "schema_from_standard_input", {"-s", "-", "valid.xml"}, "the schema cannot be read from standard input"},
        UsageCase{
            "standard_input_twice", {"-s", "FileMapping.xsd", "-", "-"}, "standard input ('-') can be given only once"},
        UsageCase{"unknown_long_option",
                  {"--frobnicate", "-s", "FileMapping.xsd", "valid.xml"},
                  "unknown option '--frobnicate'"},
        UsageCase{"unknown_short_option", {"-x", "-s", "FileMapping.xsd", "valid.xml"}, "unknown option '-x'"},
        UsageCase{"zero_jobs", {"-j", "0", "-s", "FileMapping.xsd", "valid.xml"}, "invalid number of jobs '0'"},
        UsageCase{
            "jobs_not_a_number", {"--jobs=two", "-s", "FileMapping.xsd", "valid.xml"}, "invalid number of jobs 'two'"},
        UsageCase{"jobs_with_junk", {"-j2x", "-s", "FileMapping.xsd", "valid.xml"}, "invalid number of jobs '2x'"},
        UsageCase{
            "too_many_jobs", {"-j", "99999999999", "-s", "FileMapping.xsd", "valid.xml"}, "invalid number of jobs"},
        UsageCase{"negative_jobs", {"-j", "-2", "-s", "FileMapping.xsd", "valid.xml"}, "invalid number of jobs '-2'"},
        UsageCase{"unknown_format", {"--format=xml", "-s", "FileMapping.xsd", "valid.xml"}, "unknown format 'xml'"},
        UsageCase{"format_without_value",
                  {"-s", "FileMapping.xsd", "valid.xml", "--format"},
                  "option '--format' needs a value"},
        UsageCase{"memory_unit_unknown",
                  {"--max-memory=12Q", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid memory size '12Q'"},
        UsageCase{"memory_zero", {"--max-memory=0", "-s", "FileMapping.xsd", "valid.xml"}, "invalid memory size '0'"},
        UsageCase{
            "fetch_time_zero", {"--max-fetch-time=0", "-s", "FileMapping.xsd", "valid.xml"}, "invalid fetch time '0'"},
        UsageCase{"fetch_time_with_unit",
                  {"--max-fetch-time=2m", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid fetch time '2m'"},
        UsageCase{"fetch_time_beyond_a_day",
                  {"--max-fetch-time=86401", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid fetch time"},
        UsageCase{"memory_beyond_counting",
                  {"--max-memory=99999999999G", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid memory size"},
        UsageCase{"depth_zero", {"--max-depth=0", "-s", "FileMapping.xsd", "valid.xml"}, "invalid depth '0'"},
        UsageCase{"depth_beyond_the_most",
                  {"--max-depth=1000001", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid depth '1000001' (give a whole number of levels from 1 to 1000000)"},
        UsageCase{"depth_with_a_unit", {"--max-depth=5k", "-s", "FileMapping.xsd", "valid.xml"}, "invalid depth '5k'"},
        UsageCase{"expansion_negative",
                  {"--max-expansion=-1", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid expansion '-1'"},
        UsageCase{"expansion_beyond_the_most",
                  {"--max-expansion=99999999999999999999", "-s", "FileMapping.xsd", "valid.xml"},
                  "invalid expansion"},
        UsageCase{"help_with_value", {"--help=yes"}, "option '--help' takes no value"},
        UsageCase{"abbreviation_with_value", {"--vers=yes"}, "option '--vers' takes no value"},
        UsageCase{"long_schema_without_value", {"valid.xml", "--schema"}, "option '--schema' needs a value"},
        UsageCase{"empty_schema", {"--schema=", "valid.xml"}, "option '--schema' needs a schema file"},
        UsageCase{"unknown_in_a_bundle", {"-hx"}, "unknown option '-x'"},
        UsageCase{"dash_file_before_double_dash", {"-s", "FileMapping.xsd", "-x.xml"}, "unknown option '-x'"},
        UsageCase{"new_format_misspelt",
                  {"--format=jsn", "-s", "FileMapping.xsd", "valid.xml"},
                  "unknown format 'jsn' (use report, brief, gnu, json, sarif or junit)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, HelpGoesToStandardOutput) {
    const ProgramResult result = RunCheck({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.output.starts_with("Usage: ostrel-check ")) << result.output;
    EXPECT_EQ(result.errors, "");
    // A short option, an abbreviation, and a bundle in which -s takes the rest of the word as its
    // value. Only the first element spells out its type, from which the type of the whole list is
    // deduced.
    for (const std::vector<std::string>& spelling : {std::vector<std::string>{"-h"}, {"--he"}, {"-hsFileMapping.xsd"}})
        EXPECT_EQ(RunCheck(spelling).output, result.output) << spelling[0];
}

TEST(CommandLineTest, VersionIsTheProjects) {
    const ProgramResult result = RunCheck({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // The macro must be a string literal: the three pieces are joined at compile time.
    EXPECT_EQ(result.output, "ostrel-check " OSTREL_VERSION "\n");
}

// Every spelling of the same request gives the same answer.
TEST(CommandLineTest, OptionsMayBeSpelledTheUsualWays) {
    const CheckFixtures fixtures;
    // The leading dash makes the name look like an option, so each spelling below needs "--"
    // before it.
    fixtures.Write("-dash.xml", ExampleText("valid.xml"));
    const std::vector<std::vector<std::string>> spellings = {
        {"-s", "FileMapping.xsd", "--format", "brief", "-j", "1", "--", "-dash.xml"},
        {"-sFileMapping.xsd", "--format=brief", "-j1", "--", "-dash.xml"},
        {"--schema", "FileMapping.xsd", "--jobs", "1", "--format", "brief", "--", "-dash.xml"},
        {"--sch", "FileMapping.xsd", "--form=brief", "--jo", "1", "--", "-dash.xml"},
        {"--", "-dash.xml"},
    };
    // Taken by value, since the short row is added to below.
    for (std::vector<std::string> arguments : spellings) {
        // Only the last row has two arguments. It becomes "--jobs=1 --schema=FileMapping.xsd
        // --format=brief -- -dash.xml"; the options go in front because nothing after "--" is read
        // as one.
        if (arguments.size() == 2)
            arguments.insert(arguments.begin(), {"--jobs=1", "--schema=FileMapping.xsd", "--format=brief"});
        const ProgramResult result = RunCheck(arguments, fixtures.Folder());
        EXPECT_EQ(result.output, "-dash.xml: VALID\n") << arguments[0];
        EXPECT_EQ(result.exitCode, 0);
    }
}

// The limit reaches the engine: a file that fits checks as before, one that
// does not fails with the limit named, and the batch goes on to the next.
TEST(CommandLineTest, MaxMemoryBoundsEachFilesCheck) {
    const CheckFixtures fixtures;
    const ProgramResult fits =
        RunCheck({"--max-memory=64M", "--format=brief", "-s", "FileMapping.xsd", "valid.xml"}, fixtures.Folder());
    EXPECT_EQ(fits.exitCode, 0) << fits.errors;
    // Less than a parser's input buffers alone, however the memory is counted.
    const ProgramResult over = RunCheck(
        {"--max-memory=64K", "--format=brief", "-s", "FileMapping.xsd", "valid.xml", "invalid.xml"}, fixtures.Folder());
    EXPECT_EQ(over.exitCode, 2);
    // The brief format tells the failure on standard output, among the results. Units are binary:
    // 64K is 64 * 1024 = 65536 bytes, named as 64 KiB.
    EXPECT_NE(over.output.find("the limit is 64 KiB"), std::string::npos) << over.output << over.errors;
}

}  // namespace
}  // namespace ostrel::test
