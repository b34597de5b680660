#include "Batch.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "FileChecker.h"
#include "ProgressLine.h"
#include "ResultBoard.h"

namespace ostrel::cli {
namespace {

using namespace std::chrono_literals;

// Each worker takes the next file nobody has taken yet, on its own checker.
void Work(const std::vector<InputFile>& files, const BatchSettings& settings,
          std::atomic<std::size_t>& nextFile, ResultBoard& board) {
    FileChecker checker(settings.schemaPath, settings.format);
    for (std::size_t index = nextFile++; index < files.size(); index = nextFile++)
        board.Post(index, checker.Check(files[index]));
}

// Starts up to `count` workers; fewer when the system refuses more threads.
std::vector<std::jthread> StartWorkers(unsigned count, const std::vector<InputFile>& files,
                                       const BatchSettings& settings,
                                       std::atomic<std::size_t>& nextFile, ResultBoard& board) {
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < count; ++i) {
        try {
            workers.emplace_back(Work, std::cref(files), std::cref(settings), std::ref(nextFile), std::ref(board));
        } catch (const std::system_error&) {
            if (workers.empty()) throw std::runtime_error("cannot start a worker thread");
            break;
        }
    }
    return workers;
}

class Printer {
public:
    Printer(OutputFormat format, std::size_t fileCount)
        : format_(format),
          progress_(fileCount, ProgressLine::WantedFor(fileCount)),
          outputIsTerminal_(::isatty(STDOUT_FILENO) == 1) {}

    void Print(const FileOutcome& outcome) {
        if (!outcome.errors.empty() || (!outcome.output.empty() && outputIsTerminal_)) progress_.Erase();
        if (!outcome.errors.empty()) {
            std::fflush(stdout);  // keeps both streams in argument order on a terminal
            std::fputs(outcome.errors.c_str(), stderr);
        }
        if (outcome.output.empty()) return;
        const bool separated = printedAny_ && format_ == OutputFormat::Report;
        if (separated) std::fputc('\n', stdout);
        std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
        // One write per file: processes started side by side (xargs -P)
        // that share a pipe never split each other's lines.
        std::fflush(stdout);
        printedAny_ = true;
    }

    void ShowProgress(std::size_t done) { progress_.Show(done); }
    void EraseProgress() { progress_.Erase(); }
    bool PrintedAny() const { return printedAny_; }

private:
    OutputFormat format_;
    ProgressLine progress_;
    bool outputIsTerminal_;
    bool printedAny_ = false;
};

void PrintSummary(const Tally& tally, OutputFormat format, bool printedAny) {
    if (format == OutputFormat::Gnu) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", tally.Summary().c_str());
        return;
    }
    if (printedAny && format == OutputFormat::Report) std::fputc('\n', stdout);
    std::printf("%s\n", tally.Summary().c_str());
}

}  // namespace

Tally RunBatch(const std::vector<InputFile>& files, const BatchSettings& settings) {
    ResultBoard board(files.size());
    std::atomic<std::size_t> nextFile{0};
    const auto workerCount = static_cast<unsigned>(std::min<std::size_t>(settings.jobs, files.size()));
    std::vector<std::jthread> workers = StartWorkers(workerCount, files, settings, nextFile, board);

    Printer printer(settings.format, files.size());
    Tally tally;
    for (std::size_t printed = 0; printed < files.size();) {
        for (const FileOutcome& outcome : board.TakeInOrder(printed, 100ms)) {
            printer.Print(outcome);
            tally.Count(outcome.verdict);
            ++printed;
        }
        printer.ShowProgress(board.CompletedCount());
    }
    printer.EraseProgress();
    if (files.size() > 1) PrintSummary(tally, settings.format, printer.PrintedAny());
    return tally;
}

}  // namespace ostrel::cli
