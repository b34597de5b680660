// '-' validates what arrives on standard input, reported as "<stdin>",
// through a private copy that does not outlive the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

// The program runs with the fixtures' folder as its working folder, which is why the callers name
// schemas and documents by bare file name. It gets no extra environment here; tests that move
// TMPDIR call RunProgram themselves.
ProgramResult CheckInput(const CheckFixtures& fixtures, std::vector<std::string> arguments, std::string input) {
    return RunProgram({std::move(arguments), std::move(input), fixtures.Folder(), {}, false});
}

struct InputCase {
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold nothing
    // but letters, digits and underscores.
    const char* name;
    const char* format;
    const char* example;  // what is fed to standard input
    int exitCode;
    // Compared as a prefix, so a row may stop before text it does not want to pin: the gnu row
    // ends at "error: " and leaves the parser's wording open.
    const char* output;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class StandardInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(StandardInputTest, IsReportedUnderItsOwnName) {
    const InputCase& c = GetParam();
    const CheckFixtures fixtures;
    const ProgramResult result = CheckInput(
        fixtures, {std::string("--format=") + c.format, "-s", "FileMapping.xsd", "-"}, ExampleText(c.example));
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(result.output.starts_with(c.output)) << result.output;
    EXPECT_EQ(result.output.find("ostrel-check-"), std::string::npos) << "the copy's path shows: " << result.output;
    EXPECT_EQ(result.errors, "");
}

// The exit codes tell the verdicts apart: 0 when the input is valid, 1 when it is invalid or
// malformed. A malformed input still counts as checked.
INSTANTIATE_TEST_SUITE_P(
    Inputs, StandardInputTest,
    ::testing::Values(InputCase{"report_valid", "report", "valid.xml", 0, "The XML File, <stdin>, is VALID.\n"},
                      InputCase{"brief_invalid", "brief", "invalid.xml", 1, "<stdin>: INVALID (6 errors)\n"},
                      InputCase{"gnu_malformed", "gnu", "malformed.xml", 1, "<stdin>:7:3: error: "}),
    [](const auto& info) { return std::string(info.param.name); });

// Output keeps the order of the arguments although two jobs share the work: "-" is named second
// and is reported second. The malformed input and invalid.xml make up the "2 invalid" of the
// summary.
TEST(StandardInputTest, TakesItsPlaceAmongTheFiles) {
    const CheckFixtures fixtures;
    const ProgramResult result =
        CheckInput(fixtures, {"--format=brief", "-j", "2", "-s", "FileMapping.xsd", "invalid.xml", "-", "valid.xml"},
                   ExampleText("malformed.xml"));
    EXPECT_EQ(result.output,
              "invalid.xml: INVALID (6 errors)\n<stdin>: INVALID (1 error)\nvalid.xml: VALID\n"
              "1 valid, 2 invalid, 0 failed\n");
}

// Zero bytes hold no root element, so the input is not well-formed. It is reported as invalid with
// one error and exit code 1, not as an input that could not be read, which would give 2.
TEST(StandardInputTest, EmptyInputIsMalformed) {
    const CheckFixtures fixtures;
    const ProgramResult result = CheckInput(fixtures, {"--format=brief", "-s", "FileMapping.xsd", "-"}, "");
    EXPECT_EQ(result.output, "<stdin>: INVALID (1 error)\n");
    EXPECT_EQ(result.exitCode, 1);
}

TEST(StandardInputTest, CopyIsRemovedAfterTheRun) {
    const CheckFixtures fixtures;
    // A folder of its own for TMPDIR makes the last check exact: whatever is found in it after the
    // run was left there by this run.
    const std::string temporary = fixtures.Path("tmp");
    std::filesystem::create_directory(temporary);
    const ProgramResult result = RunProgram(
        {{"-s", "FileMapping.xsd", "-"}, ExampleText("valid.xml"), fixtures.Folder(), {"TMPDIR=" + temporary}, false});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

TEST(StandardInputTest, NowhereToCopyItFailsThatInputOnly) {
    const CheckFixtures fixtures;
    const ProgramResult result = RunProgram({{"--format=brief", "-s", "FileMapping.xsd", "-", "valid.xml"},
                                             ExampleText("valid.xml"),
                                             fixtures.Folder(),
                                             {"TMPDIR=" + fixtures.Path("no-such-folder")},
                                             false});
    // The failed input decides the exit code, yet valid.xml is still checked and counted. The
    // reason goes to the error stream, so the output holds nothing about "<stdin>" except the
    // count of failures.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "valid.xml: VALID\n1 valid, 0 invalid, 1 failed\n");
    EXPECT_TRUE(result.errors.starts_with("ostrel-check: cannot read '<stdin>': ")) << result.errors;
}

// The copy holds at most the memory limit: an endless input fails that
// input with a message, as soon as it has gone past, and leaves no file.
struct BoundCase {
    const char* name;
    std::size_t size;  // of the input: the valid example, then comments and spaces
    int exitCode;
    const char* output;
    const char* errors;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

// 4 * 1,048,576 = 4,194,304 bytes. It must change together with the option in the test below and
// the "4 MiB" in the expected messages.
constexpr std::size_t kBoundLimit = std::size_t{4} << 20;  // --max-memory=4M

// The valid example grown to `size` bytes with comments, still valid.
std::string ValidInputOfSize(std::size_t size) {
    std::string input = ExampleText("valid.xml");
    while (input.size() + 8 <= size) input += "<!---->\n";
    // Each comment with its line break takes 8 bytes, so the loop stops 0 to 7 bytes short and
    // spaces fill the rest; XML allows both after the root element. The condition keeps the
    // unsigned subtraction from wrapping when the example is already longer than `size`.
    input.append(size > input.size() ? size - input.size() : 0, ' ');
    return input;
}

class StandardInputBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(StandardInputBoundTest, CopyStopsAtTheMemoryLimit) {
    const BoundCase& c = GetParam();
    const CheckFixtures fixtures;
    const std::string temporary = fixtures.Path("tmp");
    std::filesystem::create_directory(temporary);
    const ProgramResult result = RunProgram({{"--format=brief", "--max-memory=4M", "-s", "FileMapping.xsd", "-"},
                                             ValidInputOfSize(c.size),
                                             fixtures.Folder(),
                                             {"TMPDIR=" + temporary},
                                             false});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    // Holds for the refused sizes as well: a copy given up halfway has to be deleted just like a
    // finished one.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// The limit itself is still accepted and one byte more is refused, which pins the comparison. The
// last row sends 64 MiB and must end with the same message as the one-byte case.
INSTANTIATE_TEST_SUITE_P(
    Sizes, StandardInputBoundTest,
    ::testing::Values(BoundCase{"at_the_limit", kBoundLimit, 0, "<stdin>: VALID\n", ""},
                      BoundCase{"one_byte_over", kBoundLimit + 1, 2, "",
                                "ostrel-check: cannot read '<stdin>': more than 4 MiB arrived; standard input is "
                                "copied up to the memory limit (--max-memory): save it to a file and name the file "
                                "instead\n"},
                      BoundCase{"far_over", 16 * kBoundLimit, 2, "",
                                "ostrel-check: cannot read '<stdin>': more than 4 MiB arrived; standard input is "
                                "copied up to the memory limit (--max-memory): save it to a file and name the file "
                                "instead\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
