// Runs the built ostrel-check as a child process and captures what it
// prints and how it ends.
#pragma once

#include <string>
#include <vector>

namespace ostrel::test {

struct ProgramRun {
    std::vector<std::string> arguments;    // after the program name
    std::string input;                     // written to its standard input
    std::string folder;                    // working folder; empty: this one
    std::vector<std::string> environment;  // NAME=value added to this process's
    bool errorsToTerminal = false;         // standard error on a pseudo-terminal
};

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;
    std::string errors;
    bool timedOut = false;
    long peakResidentKiB = 0;  // of the program (with a launcher: of the launcher, or its largest child)
};

// Kills the program when it runs longer than a minute (six in the sanitizer build).
ProgramResult RunProgram(const ProgramRun& run);

// The same, ostrel-check run by another program (looked up in PATH) given
// with its arguments in `launcher`, such as valgrind.
ProgramResult RunProgramUnder(const std::vector<std::string>& launcher, const ProgramRun& run);

// The common case: arguments only, nothing on standard input.
ProgramResult RunCheck(std::vector<std::string> arguments, std::string folder = {});

// The lines of a text that ends each one with LF.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace ostrel::test
