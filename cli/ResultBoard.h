// Where worker threads leave the outcome of each file and the printing
// thread picks them up in argument order. The printer is woken only when
// the last file is done; until then it collects what is ready at its own
// pace, so that a batch of small files does not cost a thread switch each.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "FileOutcome.h"

namespace ostrel::cli {

class ResultBoard {
public:
    explicit ResultBoard(std::size_t fileCount);

    void Post(std::size_t index, FileOutcome outcome);

    // Waits until every file is done or `patience` has passed, then takes
    // off the board the outcomes from `first` on that are complete without
    // a gap.
    std::vector<FileOutcome> TakeInOrder(std::size_t first, std::chrono::milliseconds patience);

    std::size_t CompletedCount();

private:
    std::mutex lock_;
    std::condition_variable allDone_;
    std::vector<std::optional<FileOutcome>> slots_;
    std::size_t completed_ = 0;
};

}  // namespace ostrel::cli
