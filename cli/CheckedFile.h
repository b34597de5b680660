// One file checked: the name the user gave it and the engine's outcome of
// its run, for the formats that print the whole run as one document.
#pragma once

#include <string>
#include <vector>

#include "ValidationRun.h"

namespace ostrel::cli {

struct CheckedFile {
    std::string name;  // as the user named it
    // For a failed file, its failure's text is one line (ReasonLine); the
    // report text is not kept.
    TRunOutcome run;
};

// Calls `visit` with each message of the file, in arrival order.
template <class Visit>
void ForEachMessage(const CheckedFile& file, Visit&& visit) {
    if (!file.run.Messages) return;
    for (std::size_t i = 0; i < file.run.Messages->Count(); ++i) visit(file.run.Messages->Detail(i));
}

// What a whole-run document says besides the files.
struct RunFacts {
    std::vector<std::string> schemaPaths;
    std::vector<CheckedFile> files;  // in argument order
};

}  // namespace ostrel::cli
