/*
 * Passes outcomes from the threads that call Post to the one that calls TakeInOrder, through one
 * slot per file under a single lock. Each index must be posted once, since completed_ counts
 * posts, not filled slots.
 */
#include "ResultBoard.h"

namespace ostrel::cli {

ResultBoard::ResultBoard(std::size_t fileCount) : slots_(fileCount) {}

void ResultBoard::Post(std::size_t index, FileOutcome outcome) {
    bool last = false;
    {
        std::lock_guard guard(lock_);
        slots_[index] = std::move(outcome);
        last = ++completed_ == slots_.size();
    }
    if (last) allDone_.notify_one();
}

std::vector<FileOutcome> ResultBoard::TakeInOrder(std::size_t first, std::chrono::milliseconds patience) {
    std::unique_lock guard(lock_);
    allDone_.wait_for(guard, patience, [&] { return completed_ == slots_.size(); });
    std::vector<FileOutcome> taken;
    // With slots 0 and 2 filled and first 0, only slot 0 is taken.
    for (std::size_t index = first; index < slots_.size() && slots_[index]; ++index) {
        taken.push_back(std::move(*slots_[index]));
        slots_[index].reset();
    }
    return taken;
}

std::size_t ResultBoard::CompletedCount() {
    std::lock_guard guard(lock_);
    return completed_;
}

}  // namespace ostrel::cli
