// The run of ostrel-check on a usable command line.
#pragma once

#include "CommandLine.h"

namespace ostrel::cli {

// Validates every file and prints the results; gives the exit status.
int RunCheckCommand(const Options& options);

}  // namespace ostrel::cli
