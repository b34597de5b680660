// The progress line on standard error while a batch runs: shown only when
// standard error is a terminal, redrawn at most a few times a second, and
// erased before anything else is printed and at the end.
#pragma once

#include <chrono>
#include <cstddef>

namespace ostrel::cli {

class ProgressLine {
public:
    ProgressLine(std::size_t total, bool enabled);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Whether the line is drawn at all.
    static bool WantedFor(std::size_t fileCount);

    void Show(std::size_t done);
    void Erase();

private:
    using Clock = std::chrono::steady_clock;

    std::size_t total_;
    bool enabled_;
    std::size_t drawnWidth_ = 0;
    Clock::time_point lastDrawn_{};
};

}  // namespace ostrel::cli
