#include "BackgroundRun.h"

#include <QEventLoop>
#include <QMetaObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "com/FailureTrap.h"
#include "uValidationReport.h"

// The outcome, passed from the parser thread to the caller.
struct BackgroundRun::Handover {
    std::mutex lock;
    std::condition_variable given;
    std::optional<RunOutcome> outcome;

    void Give(RunOutcome ended) {
        {
            const std::lock_guard held(lock);
            outcome = std::move(ended);
        }
        given.notify_one();
    }
    bool Given() {
        const std::lock_guard held(lock);
        return outcome.has_value();
    }
    RunOutcome Take() {
        std::unique_lock held(lock);
        given.wait(held, [this] { return outcome.has_value(); });
        return std::move(*outcome);
    }
};

namespace {

// Clears the running state however the run ends.
class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningFlag() { flag_ = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& flag_;
};

RunOutcome OutcomeOf(TXMLFileReader& reader, const RunRequest& request) {
    RunOutcome outcome;
    if (const auto failure = FailureOf([&] { outcome = ValidateAndReport(reader, request); })) {
        outcome = RunOutcome{};
        outcome.Report = BuildFailureReport(*failure);
    }
    return outcome;
}

}  // namespace

RunOutcome BackgroundRun::RunToEnd(TXMLFileReader& reader, RunRequest request) {
    Settle();
    const RunningFlag running(running_);
    cancelRequested_ = false;
    readingDocument_ = false;
    bytesRead_ = 0;
    totalBytes_ = 0;
    clock_.start();
    request.Hooks.OnProgress = [this, told = std::move(request.Hooks.OnProgress)](const RunProgress& progress) {
        Told(progress);
        if (told) told(progress);
    };
    request.Hooks.CancelRequested = [this, asked = std::move(request.Hooks.CancelRequested)] {
        if (asked && asked()) Cancel();
        return cancelRequested_.load(std::memory_order_relaxed);
    };

    const auto handover = std::make_shared<Handover>();
    const std::uint64_t run = ++runs_;
    thread_.emplace([this, &reader, request = std::move(request), handover, run] {
        handover->Give(OutcomeOf(reader, request));
        QMetaObject::invokeMethod(
            &waker_, [this, run] { Wake(run); }, Qt::QueuedConnection);
        // After the outcome: the caller shows it while this goes on.
        static_cast<void>(FailureOf([&] { ReleaseRunMemory(reader); }));
    });
    QEventLoop waiting;
    waiting_ = &waiting;
    if (!handover->Given()) waiting.exec(QEventLoop::AllEvents);
    waiting_ = nullptr;
    // The loop also ends when the application quits: the run is stopped
    // then, and its outcome awaited, before anything it uses goes.
    if (!handover->Given()) Cancel();
    return handover->Take();
}

// A run whose outcome came before its loop began leaves its wake-up queued:
// it must not end a later run's loop.
void BackgroundRun::Wake(std::uint64_t run) {
    if (waiting_ && run == runs_) waiting_->quit();
}

void BackgroundRun::Told(const RunProgress& progress) {
    bytesRead_.store(progress.BytesRead, std::memory_order_relaxed);
    totalBytes_.store(progress.TotalBytes, std::memory_order_relaxed);
    readingDocument_.store(progress.Stage == RunProgress::RunStage::ReadingDocument, std::memory_order_release);
}

RunProgress BackgroundRun::Progress() const {
    RunProgress progress;
    if (readingDocument_.load(std::memory_order_acquire)) progress.Stage = RunProgress::RunStage::ReadingDocument;
    progress.BytesRead = bytesRead_.load(std::memory_order_relaxed);
    progress.TotalBytes = totalBytes_.load(std::memory_order_relaxed);
    return progress;
}

std::chrono::milliseconds BackgroundRun::Elapsed() const {
    return std::chrono::milliseconds(running_ ? clock_.elapsed() : 0);
}
