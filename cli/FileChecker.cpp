#include "FileChecker.h"

#include <optional>

#include "com/OleErrors.h"
#include "OutcomeText.h"
#include "ReadableFile.h"
#include "uXMLFileReader.h"

namespace ostrel::cli {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

FileOutcome Unreadable(const InputFile& file, std::string_view reason) {
    return {TRunVerdict::Failed, {}, "ostrel-check: " + CannotReadMessage(file.name, reason) + '\n'};
}

}  // namespace

FileChecker::FileChecker(std::string schemaPath, OutputFormat format)
    : schemaPath_(std::move(schemaPath)), format_(format) {}

FileChecker::~FileChecker() = default;

TXMLFileReader& FileChecker::Reader() {
    if (!reader_) {
        reader_ = std::make_unique<TXMLFileReader>();
        reader_->Silent = true;
    }
    return *reader_;
}

FileOutcome FileChecker::Check(const InputFile& file) {
    FileOutcome outcome = CheckOpened(file);
    // A copy of standard input is validated under its own path; the user
    // knows it by its name only.
    if (file.path != file.name) ReplaceAll(outcome.output, file.path, file.name);
    return outcome;
}

// Never throws: every file must get an outcome, or the batch would wait
// for it forever.
FileOutcome FileChecker::CheckOpened(const InputFile& file) {
    try {
        if (!file.readFailure.empty()) return Unreadable(file, file.readFailure);
        FileOutcome outcome = Validate(file);
        // A file that cannot be read ends its run as a failure; only then is
        // it asked why, so that a readable file is opened once, not twice.
        if (outcome.verdict == TRunVerdict::Failed)
            if (const std::optional<std::string> reason = WhyUnreadable(file.path)) return Unreadable(file, *reason);
        return outcome;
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
    const TRunResult run = ValidateAndReport(reader, file.path, schemaPath_);
    const FileRun facts{file.name, run.Verdict, run.Report, reader.Validator->Messages.get()};
    return {run.Verdict, OutcomeText(format_, facts), {}};
}

FileOutcome FileChecker::Failed(const InputFile& file, std::string_view reason) const {
    const std::string report = BuildFailureReport(reason);
    return {TRunVerdict::Failed, OutcomeText(format_, {file.name, TRunVerdict::Failed, report, nullptr}), {}};
}

}  // namespace ostrel::cli
