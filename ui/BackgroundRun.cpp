#include "BackgroundRun.h"

#include <QEventLoop>
#include <QMetaObject>
#include <optional>
#include <utility>

#include "ParserThread.h"
#include "com/FailureTrap.h"
#include "uValidationReport.h"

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

TRunOutcome FailedRun(std::string_view failure) {
    TRunOutcome outcome;
    outcome.Report = BuildFailureReport(failure);
    return outcome;
}

}  // namespace

TRunOutcome TBackgroundRun::RunToEnd(TXMLFileReader& reader, TRunRequest request) {
    const RunningFlag running(running_);
    cancelRequested_ = false;
    readingDocument_ = false;
    bytesRead_ = 0;
    totalBytes_ = 0;
    clock_.start();
    request.Hooks.OnProgress = [this](const TRunProgress& progress) { Told(progress); };
    request.Hooks.CancelRequested = [this] { return cancelRequested_.load(std::memory_order_relaxed); };

    QEventLoop waiting;
    TRunOutcome outcome;
    std::atomic<bool> ended{false};
    {
        const ostrel::ParserThread parsing([&] {
            if (const auto failure = FailureOf([&] { outcome = ValidateAndReport(reader, request); }))
                outcome = FailedRun(*failure);
            ended = true;
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The loop also ends when the application quits: the run is then
        // stopped, and the thread joined, before anything it uses goes.
        if (!ended) waiting.exec(QEventLoop::AllEvents);
        if (!ended) Cancel();
    }
    return outcome;
}

void TBackgroundRun::Told(const TRunProgress& progress) {
    bytesRead_.store(progress.BytesRead, std::memory_order_relaxed);
    totalBytes_.store(progress.TotalBytes, std::memory_order_relaxed);
    readingDocument_.store(progress.Stage == TRunProgress::TStage::ReadingDocument, std::memory_order_release);
}

TRunProgress TBackgroundRun::Progress() const {
    TRunProgress progress;
    if (readingDocument_.load(std::memory_order_acquire)) progress.Stage = TRunProgress::TStage::ReadingDocument;
    progress.BytesRead = bytesRead_.load(std::memory_order_relaxed);
    progress.TotalBytes = totalBytes_.load(std::memory_order_relaxed);
    return progress;
}

std::chrono::milliseconds TBackgroundRun::Elapsed() const {
    return std::chrono::milliseconds(running_ ? clock_.elapsed() : 0);
}
