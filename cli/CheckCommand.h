// The run of ostrel-check on a usable command line.
#pragma once

#include "CommandLine.h"

namespace ostrel::cli {

// Validates every file and prints the results; gives the exit status.
int RunCheckCommand(const Options& options);

// Lists what the fetch cache holds, one document a line: URL, when it was
// fetched, size in bytes, path; gives the exit status.
int PrintCacheInfo();

}  // namespace ostrel::cli
