// What checking one file gives: its verdict, the text it prints and, for
// the whole-run formats, the facts.
#pragma once

#include <string>

#include "CheckedFile.h"
#include "ValidationRun.h"

namespace ostrel::cli {

struct FileOutcome {
    TRunVerdict verdict = TRunVerdict::Failed;
    std::string output;  // for standard output, complete lines
    std::string errors;  // for standard error, complete lines
    CheckedFile checked;  // filled for the formats that print the run as one document
};

}  // namespace ostrel::cli
