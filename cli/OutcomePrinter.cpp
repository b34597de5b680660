#include "OutcomePrinter.h"

#include <cstdio>

#include <unistd.h>

namespace ostrel::cli {

OutcomePrinter::OutcomePrinter(OutputFormat format, std::size_t fileCount)
    : format_(format),
      progress_(fileCount, ProgressLine::WantedFor(fileCount)),
      outputIsTerminal_(::isatty(STDOUT_FILENO) == 1) {}

void OutcomePrinter::Print(const FileOutcome& outcome) {
    if (!outcome.errors.empty() || (!outcome.output.empty() && outputIsTerminal_)) progress_.Erase();
    if (!outcome.errors.empty()) {
        std::fflush(stdout);  // keeps both streams in argument order on a terminal
        std::fputs(outcome.errors.c_str(), stderr);
    }
    if (outcome.output.empty()) return;
    if (printedAny_ && format_ == OutputFormat::Report) std::fputc('\n', stdout);
    std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
    // One write per file: processes started side by side (xargs -P) that
    // share a pipe never split each other's lines.
    std::fflush(stdout);
    printedAny_ = true;
}

void OutcomePrinter::PrintDocument(std::string_view document) {
    progress_.Erase();
    std::fwrite(document.data(), 1, document.size(), stdout);
    std::fflush(stdout);
}

void OutcomePrinter::PrintSummary(const Tally& tally) {
    progress_.Erase();
    if (format_ == OutputFormat::Gnu || IsWholeRunFormat(format_)) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", tally.Summary().c_str());
        return;
    }
    if (printedAny_ && format_ == OutputFormat::Report) std::fputc('\n', stdout);
    std::printf("%s\n", tally.Summary().c_str());
}

}  // namespace ostrel::cli
