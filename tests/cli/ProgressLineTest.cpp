// The progress line shows only on a terminal and leaves nothing behind:
// what stays on the screen is only what was meant to be printed.
#include <gtest/gtest.h>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

// The lines a terminal shows after receiving `text`: a carriage return
// moves back to the start of the line, later characters overwrite earlier.
std::vector<std::string> ScreenLines(const std::string& text) {
    std::vector<std::string> lines{""};
    std::size_t column = 0;
    for (char c : text) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size()) line[column] = c;
            else line += c;
            ++column;
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

ProgramResult CheckWithTerminal(const CheckFixtures& fixtures, std::vector<std::string> files) {
    std::vector<std::string> arguments{"--format=brief", "-j", "2", "-s", "FileMapping.xsd"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return RunProgram({arguments, {}, fixtures.Folder(), {}, true});
}

TEST(ProgressLineTest, IsDrawnForABatchAndErasedAtTheEnd) {
    const CheckFixtures fixtures;
    std::vector<std::string> files(30, "invalid.xml");
    files.insert(files.begin() + 10, "missing.xml");
    const ProgramResult result = CheckWithTerminal(fixtures, files);
    EXPECT_NE(result.errors.find("files checked"), std::string::npos) << result.errors;
    const std::vector<std::string> expected{"ostrel-check: cannot read 'missing.xml': No such file or directory"};
    EXPECT_EQ(ScreenLines(result.errors), expected);
    EXPECT_EQ(result.exitCode, 2);
}

TEST(ProgressLineTest, NotForOneFile) {
    const CheckFixtures fixtures;
    EXPECT_EQ(CheckWithTerminal(fixtures, {"valid.xml"}).errors, "");
}

TEST(ProgressLineTest, NotWhenStandardErrorIsNoTerminal) {
    const CheckFixtures fixtures;
    const ProgramResult result =
        RunCheck({"-s", "FileMapping.xsd", "valid.xml", "valid.xml", "valid.xml"}, fixtures.Folder());
    EXPECT_EQ(result.errors, "");
}

}  // namespace
}  // namespace ostrel::test
