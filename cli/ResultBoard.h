// Where worker threads leave the outcome of each file and the printing
// thread picks them up in argument order, as soon as they are complete.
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

    // The outcomes from `first` on that are complete without a gap, taken
    // off the board; waits up to `patience` when there are none yet.
    std::vector<FileOutcome> TakeInOrder(std::size_t first, std::chrono::milliseconds patience);

    std::size_t CompletedCount();

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::vector<std::optional<FileOutcome>> slots_;
    std::size_t completed_ = 0;
};

}  // namespace ostrel::cli
