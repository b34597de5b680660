#include "Tally.h"

namespace ostrel::cli {

void Tally::Count(TRunVerdict verdict) {
    switch (verdict) {
        case TRunVerdict::Valid:
        case TRunVerdict::ValidWithWarnings: ++valid; break;
        case TRunVerdict::Invalid: ++invalid; break;
        case TRunVerdict::Failed: ++failed; break;
    }
}

int Tally::ExitStatus() const {
    if (failed > 0) return kExitFailed;
    if (invalid > 0) return kExitInvalid;
    return kExitValid;
}

std::string Tally::Summary() const {
    return std::to_string(valid) + " valid, " + std::to_string(invalid) + " invalid, " +
           std::to_string(failed) + " failed";
}

}  // namespace ostrel::cli
