// What checking one file gives: its verdict and the text it prints.
#pragma once

#include <string>

#include "ValidationRun.h"

namespace ostrel::cli {

struct FileOutcome {
    TRunVerdict verdict = TRunVerdict::Failed;
    std::string output;  // for standard output, complete lines
    std::string errors;  // for standard error, complete lines
};

}  // namespace ostrel::cli
