/*
 * Sorts verdicts into three totals and derives the exit status and the summary line from them.
 */
#include "Tally.h"

namespace ostrel::cli {

void Tally::Count(RunVerdict verdict) {
    switch (verdict) {
        case RunVerdict::Valid:
        case RunVerdict::ValidWithWarnings:
            ++valid;
            break;
        case RunVerdict::Invalid:
            ++invalid;
            break;
        case RunVerdict::Failed:
            ++failed;
            break;
    }
}

// The worst outcome wins, whatever the counts: 5 valid, 2 invalid and 1 failed give kExitFailed.
// An empty tally gives kExitValid.
int Tally::ExitStatus() const {
    if (failed > 0) return kExitFailed;
    if (invalid > 0) return kExitInvalid;
    return kExitValid;
}

std::string Tally::Summary() const {
    return std::to_string(valid) + " valid, " + std::to_string(invalid) + " invalid, " + std::to_string(failed) +
           " failed";
}

}  // namespace ostrel::cli
