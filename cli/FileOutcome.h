// What checking one file gives: the text it prints and the file's outcome,
// whole for the formats that print the run as one document, its verdict
// alone for the others.
#pragma once

#include <string>

#include "CheckedFile.h"

namespace ostrel::cli {

struct FileOutcome {
    std::string output;  // for standard output, complete lines
    std::string errors;  // for standard error, complete lines
    CheckedFile checked;

    TRunVerdict Verdict() const { return checked.run.Verdict; }
};

}  // namespace ostrel::cli
