// Batches: the exit status over all files, files that cannot be read, the
// summary line, and output that keeps argument order whatever -j says.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

// Adds the files that are hard to check: empty, binary, a folder, a FIFO.
class HostileFixtures : public CheckFixtures {
public:
    HostileFixtures() {
        Write("empty.xml", "");
        // The length is passed because the first byte is NUL, where a plain C string would already
        // end.
        Write("junk.xml", std::string("\x00\xff\xfe<\x01\x02>&&&\x80", 12));
        Write("sub/inner.xml", "<x/>");
        // Nothing ever opens this FIFO for writing, so a program that opened it for a blocking
        // read would hang. Failure is thrown because GoogleTest's fatal assertions cannot be used
        // in a constructor.
        if (::mkfifo(Path("fifo.xml").c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    }
};

// One run of the program inside a fresh fixture folder, with what it must print and return. Schema
// and files are names relative to that folder.
struct BatchCase {
    const char* name;
    const char* schema;
    std::vector<const char*> files;
    // 0 when every file is valid, 1 when some file is invalid, 2 when something could not be
    // checked. 2 outranks 1, as the missing_file_fails_the_batch case shows with an invalid file
    // in the same batch.
    int exitCode;
    // The lines of standard output (brief format) and standard error; a line
    // that ends in '*' only needs to start with what comes before it.
    std::vector<const char*> output;
    // Compared in order and in number, so an empty list demands that standard error stays silent.
    std::vector<const char*> errors;
};

void ExpectLines(const std::string& text, const std::vector<const char*>& expected) {
    const std::vector<std::string> lines = LinesOf(text);
    // Must stay fatal and come first, because the loop uses the index of lines to read expected.
    // It leaves only this function; the calling test carries on.
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The pattern "valid.xml: FAILED: *" loses its star and then matches any line that begins
        // with "valid.xml: FAILED: ", whatever reason follows.
        const std::string_view pattern = expected[i];
        if (pattern.ends_with('*'))
            EXPECT_TRUE(lines[i].starts_with(pattern.substr(0, pattern.size() - 1))) << lines[i];
        else EXPECT_EQ(lines[i], pattern);
    }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BatchCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const BatchCase& c, std::ostream* out) { *out << c.name; }

class BatchExitTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchExitTest, ExitStatusSaysTheWorstOutcome) {
    const BatchCase& c = GetParam();
    const HostileFixtures fixtures;
    std::vector<std::string> arguments{"--format=brief", "-s", c.schema};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    const ProgramResult result = RunCheck(arguments, fixtures.Folder());

    // Checked before the rest, since the status and output of a run that was cut off say nothing
    // about the verdict. A read that blocks on the FIFO is meant to show up here.
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode);
    ExpectLines(result.output, c.output);
    ExpectLines(result.errors, c.errors);
}

constexpr const char* kSchema = "FileMapping.xsd";

// An unreadable file has its line on standard error and none on standard output, yet the summary
// counts it as failed. A broken schema is different: each file gets a FAILED line on standard
// output. The summary needs more than one file, so the single folder case expects no output at
// all, and a schema that cannot be read ends the run before any report. The names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Batches, BatchExitTest,
    ::testing::Values(
        BatchCase{"valid_and_warned_pass",
                  kSchema,
                  {"valid.xml", "warned.xml"},
                  0,
                  {"valid.xml: VALID", "warned.xml: VALID with 2 warnings", "2 valid, 0 invalid, 0 failed"},
                  {}},
        BatchCase{"one_invalid_file",
                  kSchema,
                  {"valid.xml", "invalid.xml"},
                  1,
                  {"valid.xml: VALID", "invalid.xml: INVALID (6 errors)", "1 valid, 1 invalid, 0 failed"},
                  {}},
        BatchCase{"malformed_counts_as_invalid",
                  kSchema,
                  {"malformed.xml", "valid.xml"},
                  1,
                  {"malformed.xml: INVALID (1 error)", "valid.xml: VALID", "1 valid, 1 invalid, 0 failed"},
                  {}},
        BatchCase{"empty_and_binary_files_are_malformed",
                  kSchema,
                  {"empty.xml", "junk.xml"},
                  1,
                  {"empty.xml: INVALID (1 error)", "junk.xml: INVALID (1 error)", "0 valid, 2 invalid, 0 failed"},
                  {}},
        BatchCase{"missing_file_fails_the_batch",
                  kSchema,
                  {"invalid.xml", "missing.xml", "valid.xml"},
                  2,
                  {"invalid.xml: INVALID (6 errors)", "valid.xml: VALID", "1 valid, 1 invalid, 1 failed"},
                  {"ostrel-check: cannot read 'missing.xml': No such file or directory"}},
        BatchCase{"folder_fails", kSchema, {"sub"}, 2, {}, {"ostrel-check: cannot read 'sub': Is a directory"}},
        BatchCase{"fifo_fails_without_waiting_for_a_writer",
                  kSchema,
                  {"fifo.xml", "valid.xml"},
                  2,
                  {"valid.xml: VALID", "1 valid, 0 invalid, 1 failed"},
                  {"ostrel-check: cannot read 'fifo.xml': not a regular file"}},
        BatchCase{"broken_schema_fails_every_file",
                  "broken.xsd",
                  {"valid.xml", "invalid.xml"},
                  2,
                  {"valid.xml: FAILED: *", "invalid.xml: FAILED: *", "0 valid, 0 invalid, 2 failed"},
                  {}},
        BatchCase{"missing_schema_stops_before_any_file",
                  "nope.xsd",
                  {"valid.xml", "invalid.xml"},
                  2,
                  {},
                  {"ostrel-check: cannot read 'nope.xsd': No such file or directory"}},
        BatchCase{"schema_that_is_a_fifo_does_not_block",
                  "fifo.xml",
                  {"valid.xml"},
                  2,
                  {},
                  {"ostrel-check: cannot read 'fifo.xml': not a regular file"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchTest, SummaryFollowsTheReportsOnStandardOutput) {
    const CheckFixtures fixtures;
    const ProgramResult result = RunCheck({"-s", "FileMapping.xsd", "valid.xml", "valid.xml"}, fixtures.Folder());
    // No --format is given, so this pins the default report: a blank line after each file, then
    // the summary.
    EXPECT_EQ(result.output,
              "The XML File, valid.xml, is VALID.\n\nThe XML File, valid.xml, is VALID.\n\n"
              "2 valid, 0 invalid, 0 failed\n");
    EXPECT_EQ(result.errors, "");
}

TEST(BatchTest, GnuFormatKeepsStandardOutputToMessageLines) {
    const CheckFixtures fixtures;
    const ProgramResult result =
        RunCheck({"--format=gnu", "-s", "FileMapping.xsd", "valid.xml", "malformed.xml"}, fixtures.Folder());
    // Two files but one line: the valid file prints nothing in this format, and the summary moves
    // to standard error so that tools reading standard output meet only messages.
    ASSERT_EQ(LinesOf(result.output).size(), 1u) << result.output;
    EXPECT_TRUE(result.output.starts_with("malformed.xml:7:3: error: "));
    EXPECT_EQ(result.errors, "1 valid, 1 invalid, 0 failed\n");
}

// Many mappings: long enough to be still running while later files finish.
std::string LargeValidDocument() {
    // At 40000 mappings of just under 80 bytes each, this comes to about 3 MB.
    std::string text = "<FileMapping version=\"1.0\">\n";
    for (int i = 0; i < 40000; ++i)
        text += "<Mapping id=\"m" + std::to_string(i) + "\"><Source>s" + std::to_string(i) + "</Source><Target>t" +
                std::to_string(i) + "</Target></Mapping>\n";
    return text + "</FileMapping>\n";
}

TEST(BatchTest, ParallelRunPrintsInArgumentOrder) {
    const CheckFixtures fixtures;
    fixtures.Write("large.xml", LargeValidDocument());
    // The slow file goes first, so with two jobs the small ones can finish ahead of it and have to
    // be held back.
    std::vector<std::string> files{"large.xml"};
    std::vector<std::string> expected{"large.xml: VALID"};
    const char* kinds[] = {"invalid.xml", "valid.xml", "malformed.xml", "warned.xml"};
    const char* verdicts[] = {": INVALID (6 errors)", ": VALID", ": INVALID (1 error)", ": VALID with 2 warnings"};
    for (int i = 0; i < 24; ++i) {
        // Each copy gets its own name, such as "copy5-valid.xml" for i = 5, so two swapped reports
        // cannot look alike.
        const std::string name = "copy" + std::to_string(i) + "-" + kinds[i % 4];
        std::filesystem::copy_file(fixtures.Path(kinds[i % 4]), fixtures.Path(name));
        files.push_back(name);
        expected.push_back(name + verdicts[i % 4]);
    }
    // The 24 copies are six of each kind. Valid are the large file, six valid and six warned,
    // which makes 13; six invalid and six malformed make 12.
    expected.push_back("13 valid, 12 invalid, 0 failed");

    std::vector<std::string> arguments{"--format=brief", "-j", "2", "-s", "FileMapping.xsd"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const ProgramResult result = RunCheck(arguments, fixtures.Folder());
    EXPECT_EQ(LinesOf(result.output), expected);
    EXPECT_EQ(result.exitCode, 1);
}

// The run with one job serves as the reference for the run with three, so the full reports need
// not be written out here.
TEST(BatchTest, ParallelReportsAreTheSameAsOneAtATime) {
    const CheckFixtures fixtures;
    std::vector<std::string> arguments{"-s", "FileMapping.xsd"};
    for (int i = 0; i < 40; ++i)
        for (const char* name : {"invalid.xml", "valid.xml", "malformed.xml", "warned.xml"}) arguments.push_back(name);
    arguments.push_back("missing.xml");

    std::vector<std::string> oneAtATime = arguments;
    // Only the job count differs between the two command lines; everything after it is identical.
    oneAtATime.insert(oneAtATime.begin(), {"-j", "1"});
    std::vector<std::string> parallel = arguments;
    parallel.insert(parallel.begin(), {"-j", "3"});
    const ProgramResult expected = RunCheck(oneAtATime, fixtures.Folder());
    const ProgramResult result = RunCheck(parallel, fixtures.Folder());
    EXPECT_EQ(result.output, expected.output);
    EXPECT_EQ(result.errors, expected.errors);
    EXPECT_EQ(result.exitCode, 2);
    // Comparing the runs would not notice a mistake they share, so the totals are fixed as well.
    // 40 rounds of four files give 80 valid (warned ones included) and 80 invalid, and missing.xml
    // is the one failure.
    EXPECT_EQ(LinesOf(result.output).back(), "80 valid, 80 invalid, 1 failed");
}

}  // namespace
}  // namespace ostrel::test
