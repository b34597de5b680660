#include "Batch.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "FileChecker.h"
#include "OutcomePrinter.h"
#include "ResultBoard.h"
#include "ParserThread.h"
#include "RunDocument.h"

namespace ostrel::cli {
namespace {

using namespace std::chrono_literals;

// Held, never destroyed, to the end of the process; reachable all along,
// so leak checkers do not count them.
void KeepToExit(std::unique_ptr<FileChecker> checker) {
    static std::mutex lock;
    static auto* const kept = new std::vector<std::unique_ptr<FileChecker>>;
    const std::lock_guard guard(lock);
    kept->push_back(std::move(checker));
}

// Each worker takes the next file nobody has taken yet, on its own checker.
void Work(const std::vector<InputFile>& files, const BatchSettings& settings, std::atomic<std::size_t>& nextFile,
          ResultBoard& board) {
    auto checker = std::make_unique<FileChecker>(settings.schemaPaths, settings.catalogs, settings.fetch,
                                                 settings.format, settings.maxMemory, settings.bounds);
    for (std::size_t index = nextFile++; index < files.size(); index = nextFile++)
        board.Post(index, checker->Check(files[index]));
    KeepToExit(std::move(checker));
}

using Worker = ostrel::ParserThread;

// Starts up to `count` workers, each with a stack large enough to parse on
// directly; fewer when the system refuses more threads.
std::vector<Worker> StartWorkers(unsigned count, const std::vector<InputFile>& files, const BatchSettings& settings,
                                 std::atomic<std::size_t>& nextFile, ResultBoard& board) {
    std::vector<Worker> workers;
    workers.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        try {
            workers.emplace_back([&files, &settings, &nextFile, &board] { Work(files, settings, nextFile, board); });
        } catch (const std::system_error&) {
            if (workers.empty()) throw std::runtime_error("cannot start a worker thread");
            break;
        }
    }
    return workers;
}

}  // namespace

Tally RunBatch(const std::vector<InputFile>& files, const BatchSettings& settings) {
    ResultBoard board(files.size());
    std::atomic<std::size_t> nextFile{0};
    std::vector<Worker> workers;
    // One file is checked by this thread itself: a worker would cost more
    // than a small file's whole check, and there is no progress to show.
    if (files.size() == 1) RunOnLargeStack([&] { Work(files, settings, nextFile, board); });
    else
        workers = StartWorkers(static_cast<unsigned>(std::min<std::size_t>(settings.jobs, files.size())), files,
                               settings, nextFile, board);

    OutcomePrinter printer(settings.format, files.size());
    Tally tally;
    RunFacts run{settings.schemaPaths, {}};
    for (std::size_t printed = 0; printed < files.size();) {
        for (FileOutcome& outcome : board.TakeInOrder(printed, 50ms)) {
            printer.Print(outcome);
            tally.Count(outcome.Verdict());
            if (IsWholeRunFormat(settings.format)) run.files.push_back(std::move(outcome.checked));
            ++printed;
        }
        printer.ShowProgress(board.CompletedCount());
    }
    if (IsWholeRunFormat(settings.format)) printer.PrintDocument(RunDocument(settings.format, run));
    if (files.size() > 1) printer.PrintSummary(tally);
    return tally;
}

}  // namespace ostrel::cli
