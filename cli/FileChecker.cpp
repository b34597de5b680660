#include "FileChecker.h"

#include "com/OleErrors.h"
#include "OutcomeText.h"
#include "ReadableFile.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::cli {
namespace {

FileOutcome Unreadable(const InputFile& file, std::string_view reason) {
    const std::string message = CannotReadMessage(file.name, reason);
    return {TRunVerdict::Failed, {}, "ostrel-check: " + message + '\n', {file.name, TRunVerdict::Failed, message, {}}};
}

}  // namespace

FileChecker::FileChecker(std::vector<std::string> schemaPaths, LoadedCatalogs catalogs, FetchChoice fetch,
                         OutputFormat format, std::uint64_t maxMemory)
    : schemaPaths_(std::move(schemaPaths)),
      catalogs_(std::move(catalogs)),
      fetch_(std::move(fetch)),
      format_(format),
      maxMemory_(maxMemory) {}

FileChecker::~FileChecker() = default;

TXMLFileReader& FileChecker::Reader() {
    if (!reader_) {
        reader_ = std::make_unique<TXMLFileReader>();
        reader_->Silent = true;
        reader_->MaxMemory = maxMemory_;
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
    TRunOutcome run = ValidateAndReport(reader, {.DocumentPath = file.path, .ShownName = file.name,
                                                       .SchemaPaths = schemaPaths_, .Hooks = {}, .Fetch = fetch_});
    // The engine could not open the file, and says why as a number.
    if (run.Failure.Code == FailureCode::DocumentUnreadable)
        return Unreadable(file, UnreadableReason(run.Failure.SystemError));
    if (IsWholeRunFormat(format_))
        return {run.Verdict, {}, {}, {file.name, run.Verdict, ReasonLine(run.Failure.Text), run.Messages}};
    if (format_ == OutputFormat::Report) return {run.Verdict, ReportOutput(std::move(run.Report)), {}, {}};
    const FileRun facts{file.name, run.Verdict, run.Report, run.Messages.get(), run.Failure.Text};
    return {run.Verdict, OutcomeText(format_, facts), {}, {}};
}

FileOutcome FileChecker::Failed(const InputFile& file, std::string_view reason) const {
    if (IsWholeRunFormat(format_)) return {TRunVerdict::Failed, {}, {}, {file.name, TRunVerdict::Failed, ReasonLine(reason), {}}};
    const std::string report = BuildFailureReport(ReasonLine(reason));
    return {TRunVerdict::Failed, OutcomeText(format_, {file.name, TRunVerdict::Failed, report, nullptr, reason}), {}, {}};
}

}  // namespace ostrel::cli
