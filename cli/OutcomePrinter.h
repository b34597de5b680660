// Prints the outcomes of a batch, one file after the other, with the
// progress line kept out of the way and the summary at the end.
#pragma once

#include <cstddef>
#include <string_view>

#include "CommandLine.h"
#include "FileOutcome.h"
#include "ProgressLine.h"
#include "Tally.h"

namespace ostrel::cli {

class OutcomePrinter {
public:
    OutcomePrinter(OutputFormat format, std::size_t fileCount);

    void Print(const FileOutcome& outcome);
    void ShowProgress(std::size_t done) { progress_.Show(done); }
    // The one document of a whole-run format.
    void PrintDocument(std::string_view document);
    // The summary goes where the format says: standard error for gnu and
    // the whole-run formats, so that standard output holds message lines or
    // the document only.
    void PrintSummary(const Tally& tally);

private:
    OutputFormat format_;
    ProgressLine progress_;
    bool outputIsTerminal_;
    bool printedAny_ = false;
};

}  // namespace ostrel::cli
