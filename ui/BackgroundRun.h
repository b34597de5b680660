// A validation run on a parser thread while the window's event loop keeps
// turning: the window repaints, moves and answers its Cancel button during
// a long run, and the caller still gets the outcome where it asked for it.
#pragma once

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "ValidationRun.h"

class TXMLFileReader;

class TBackgroundRun {
public:
    TBackgroundRun() = default;
    TBackgroundRun(const TBackgroundRun&) = delete;
    TBackgroundRun& operator=(const TBackgroundRun&) = delete;

    // Runs `request` on `reader` and returns when the run has ended; the
    // calling thread's events are processed meanwhile. A failure of the
    // run comes back as its failure report. The request's hooks are
    // replaced by this object's own.
    TRunOutcome RunToEnd(TXMLFileReader& reader, TRunRequest request);

    // Asks the run going on to stop; it ends at the parser's next check.
    void Cancel() { cancelRequested_ = true; }
    bool Running() const { return running_; }
    // What the run has told of its progress so far.
    TRunProgress Progress() const;
    // Time since the run began.
    std::chrono::milliseconds Elapsed() const;

private:
    void Told(const TRunProgress& progress);

    bool running_ = false;
    QElapsedTimer clock_;
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> readingDocument_{false};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> totalBytes_{0};
};
