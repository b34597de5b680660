// The outcome of checking one file as data, for the formats that print the
// whole run as one document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ValidationRun.h"

namespace ostrel::cli {

struct CheckedFile {
    std::string name;  // as the user named it
    TRunVerdict verdict = TRunVerdict::Failed;
    std::string failureReason;  // one line; only for a failed file
    std::shared_ptr<const TMessageList> messages;  // null when no document was read
};

// Calls `visit` with each message of the file, in arrival order.
template <class Visit>
void ForEachMessage(const CheckedFile& file, Visit&& visit) {
    if (!file.messages) return;
    for (std::size_t i = 0; i < file.messages->Count(); ++i) visit(file.messages->Detail(i));
}

// What a whole-run document says besides the files.
struct RunFacts {
    std::vector<std::string> schemaPaths;
    std::vector<CheckedFile> files;  // in argument order
};

}  // namespace ostrel::cli
