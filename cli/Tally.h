// The count of verdicts over a batch, the exit status it gives and the
// summary line printed after more than one file.
#pragma once

#include <cstddef>
#include <string>

#include "ValidationRun.h"

namespace ostrel::cli {

inline constexpr int kExitValid = 0;    // every file valid, warnings allowed
inline constexpr int kExitInvalid = 1;  // at least one file invalid, none failed
inline constexpr int kExitFailed = 2;   // usage error, or at least one file failed

struct Tally {
    std::size_t valid = 0;
    std::size_t invalid = 0;
    std::size_t failed = 0;

    void Count(RunVerdict verdict);
    int ExitStatus() const;
    // "N valid, M invalid, K failed"
    std::string Summary() const;
};

}  // namespace ostrel::cli
