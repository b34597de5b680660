#include "FileChecker.h"

#include "com/OleErrors.h"
#include "OutcomeText.h"
#include "ReadableFile.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::cli {
namespace {

// The outcome of a run that failed before its document was read.
RunOutcome FailedRun(FailureCode code, std::string text) {
    RunOutcome run;
    run.Failure = {code, std::move(text), 0};
    return run;
}

FileOutcome Unreadable(const InputFile& file, std::string_view reason) {
    std::string message = CannotReadMessage(file.name, reason);
    std::string errors = "ostrel-check: " + message + '\n';
    return {{}, std::move(errors), {file.name, FailedRun(FailureCode::DocumentUnreadable, std::move(message))}};
}

// A file's outcome in a format printed file by file: its text is made, and
// only the verdict is kept, so that outcomes waiting to be printed in turn
// hold no messages.
FileOutcome Printed(std::string output, const InputFile& file, RunVerdict verdict) {
    RunOutcome kept;
    kept.Verdict = verdict;
    return {std::move(output), {}, {file.name, std::move(kept)}};
}

}  // namespace

FileChecker::FileChecker(std::vector<std::string> schemaPaths, LoadedCatalogs catalogs, FetchChoice fetch,
                         OutputFormat format, std::uint64_t maxMemory, ParseBounds bounds)
    : schemaPaths_(std::move(schemaPaths)),
      catalogs_(std::move(catalogs)),
      fetch_(std::move(fetch)),
      format_(format),
      maxMemory_(maxMemory),
      bounds_(bounds) {}

FileChecker::~FileChecker() = default;

TXMLFileReader& FileChecker::Reader() {
    if (!reader_) {
        reader_ = std::make_unique<TXMLFileReader>();
        reader_->Silent = true;
        reader_->MaxMemory = maxMemory_;
        reader_->Bounds = bounds_;
        reader_->UseCatalogs(catalogs_);
    }
    return *reader_;
}

// Never throws: every file must get an outcome, or the batch would wait
// for it forever.
FileOutcome FileChecker::Check(const InputFile& file) {
    try {
        if (!file.readFailure.empty()) return Unreadable(file, file.readFailure);
        return Validate(file);
    } catch (const Exception& failure) {
        reader_.reset();  // whatever state it was left in, the next file gets a new one
        return Failed(file, failure.Message());
    } catch (const std::exception& failure) {
        reader_.reset();
        return Failed(file, failure.what());
    } catch (...) {
        reader_.reset();
        return Failed(file, "unknown failure");
    }
}

FileOutcome FileChecker::Validate(const InputFile& file) {
    TXMLFileReader& reader = Reader();
    // A copy of standard input is read under its own path; the user knows
    // it by its name only.
    RunOutcome run = ValidateAndReport(
        reader,
        {.DocumentPath = file.path, .ShownName = file.name, .SchemaPaths = schemaPaths_, .Hooks = {}, .Fetch = fetch_});
    // The engine could not open the file, and says why as a number.
    if (run.Failure.Code == FailureCode::DocumentUnreadable)
        return Unreadable(file, UnreadableReason(run.Failure.SystemError));
    return Finished(file, std::move(run));
}

FileOutcome FileChecker::Finished(const InputFile& file, RunOutcome run) const {
    const RunVerdict verdict = run.Verdict;
    if (IsWholeRunFormat(format_)) {
        run.Report = std::string();  // its memory too: the documents do not print it
        run.Failure.Text = ReasonLine(run.Failure.Text);
        return {{}, {}, {file.name, std::move(run)}};
    }
    if (format_ == OutputFormat::Report) return Printed(ReportOutput(std::move(run.Report)), file, verdict);
    CheckedFile checked{file.name, std::move(run)};
    return Printed(OutcomeText(format_, checked), file, verdict);
}

FileOutcome FileChecker::Failed(const InputFile& file, std::string_view reason) const {
    RunOutcome run = FailedRun(FailureCode::Other, std::string(reason));
    run.Report = BuildFailureReport(ReasonLine(reason));
    return Finished(file, std::move(run));
}

}  // namespace ostrel::cli
