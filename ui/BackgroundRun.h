// A validation run on a parser thread while the window's event loop keeps
// turning: the window repaints, moves and answers its Cancel button during
// a long run, and the caller still gets the outcome where it asked for it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "ParserThread.h"
#include "ValidationRun.h"

class QEventLoop;
class TXMLFileReader;

class BackgroundRun {
public:
    BackgroundRun() = default;
    ~BackgroundRun() { Settle(); }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;

    // Runs `request` on `reader` and returns when the run's outcome is
    // there; the calling thread's events are processed meanwhile. A failure
    // of the run comes back as its failure report. The request's own hooks
    // are kept, on the parser thread: its progress hook is told after this
    // object, and its cancel hook can stop the run as Cancel does. The
    // parser thread then frees what the run left in the reader: the reader
    // is not to be touched, nor destroyed, before Settle.
    RunOutcome RunToEnd(TXMLFileReader& reader, RunRequest request);
    // Waits until the last run's thread has ended.
    void Settle() { thread_.reset(); }

    // Asks the run going on to stop; it ends at the parser's next check.
    void Cancel() { cancelRequested_ = true; }
    bool Running() const { return running_; }
    // What the run has told of its progress so far.
    RunProgress Progress() const;
    // Time since the run began.
    std::chrono::milliseconds Elapsed() const;

private:
    struct Handover;
    void Told(const RunProgress& progress);
    void Wake(std::uint64_t run);

    bool running_ = false;
    QElapsedTimer clock_;
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> readingDocument_{false};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::atomic<std::uint64_t> totalBytes_{0};
    // Lives on the calling thread: the parser thread posts its wake-up here,
    // never to a loop that may have ended.
    QObject waker_;
    QEventLoop* waiting_ = nullptr;
    std::uint64_t runs_ = 0;
    std::optional<ostrel::ParserThread> thread_;  // last: joined before the rest goes
};
