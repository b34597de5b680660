#include "ValidationRun.h"

#include <filesystem>
#include <optional>
#include <span>

#include "com/OleErrors.h"
#include "com/RefCounted.h"
#include "com/Variant.h"
#include "com/WideText.h"
#include "ShownName.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace {

// The request's hooks as the parser sees them, on the thread that parses.
class HookObserver final : public RefCounted<IRunObserver> {
public:
    explicit HookObserver(const RunHooks& hooks) : hooks_(hooks) {}

    bool DocumentRead(std::uint64_t bytesRead, std::uint64_t totalBytes) override {
        bytesRead_ = bytesRead;
        totalBytes_ = totalBytes;
        // Often enough for a smooth bar, seldom enough to cost nothing; the
        // end of the file is always told once.
        const bool due = bytesRead >= nextReport_ || (bytesRead == totalBytes && bytesRead != lastReported_);
        if (hooks_.OnProgress && due) {
            hooks_.OnProgress({RunProgress::RunStage::ReadingDocument, bytesRead, totalBytes});
            lastReported_ = bytesRead;
            nextReport_ = bytesRead + kReportEvery;
        }
        return StopRequested();
    }

    bool StopRequested() override {
        if (!cancelled_ && hooks_.CancelRequested) cancelled_ = hooks_.CancelRequested();
        return cancelled_;
    }

    bool Cancelled() const { return cancelled_; }
    std::uint64_t BytesRead() const { return bytesRead_; }
    std::uint64_t TotalBytes() const { return totalBytes_; }

protected:
    const IID& OwnInterface() const override { return IID_IRunObserver; }

private:
    static constexpr std::uint64_t kReportEvery = std::uint64_t{64} * 1024;
    // A copy: the SAX reader may hold the observer past the request.
    const RunHooks hooks_;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t nextReport_ = 0;
    std::uint64_t lastReported_ = 0;
    bool cancelled_ = false;
};

// Puts the observer on the reader for the length of a run.
class ObserverOnReader {
public:
    ObserverOnReader(TXMLFileReader& reader, IRunObserver* observer) : reader_(reader) {
        reader_.RunObserver = ComPtr<IRunObserver>(observer);
    }
    ~ObserverOnReader() { reader_.RunObserver.reset(); }
    ObserverOnReader(const ObserverOnReader&) = delete;
    ObserverOnReader& operator=(const ObserverOnReader&) = delete;

private:
    TXMLFileReader& reader_;
};

// Gives the schema cache the run's fetch choice and cancel hook for the
// length of a run; the hook is not kept past it.
class FetchingOnReader {
public:
    FetchingOnReader(TXMLFileReader& reader, const RunRequest& request) : reader_(reader), choice_(request.Fetch) {
        OleCheck(OstrelSide(*reader_.SchemaCache.get())->useFetching(choice_, request.Hooks.CancelRequested));
    }
    ~FetchingOnReader() { OstrelSide(*reader_.SchemaCache.get())->useFetching(choice_, {}); }
    FetchingOnReader(const FetchingOnReader&) = delete;
    FetchingOnReader& operator=(const FetchingOnReader&) = delete;

private:
    TXMLFileReader& reader_;
    const ostrel::FetchChoice choice_;
};

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty() || from == to) return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Schemas before the last go into the reader's cache first; Validate adds
// the last. Gives the failure of the first that cannot be added.
std::optional<TrappedFailure> AddLeadingSchemas(TXMLFileReader& reader, std::span<const std::string> schemas) {
    return TrappedFailureOf([&] {
        for (const std::string& schema : schemas)
            OleCheck(reader.SchemaCache->add(u"", Variant::FromText(ToWide(schema))));
    });
}

// The failure as the run gives it: its kind from the parser's status, its
// text from the failure's own and the element hook's last error.
RunFailure DescribedFailure(const std::optional<TrappedFailure>& failure, std::string_view hookError,
                            const RunRequest& request, std::string_view shownName) {
    RunFailure described{FailureCode::Other, {}, 0};
    std::string cause = failure && failure->Message != kFinishedParsing ? failure->Message : std::string();
    if (const std::optional<int> error = failure ? UnopenedDocumentError(failure->Status) : std::nullopt) {
        described.Code = FailureCode::DocumentUnreadable;
        described.SystemError = *error;
    }
    // A document read under another name (a copy of standard input) is
    // named as the user knows it, and as the rest of the output shows it.
    std::string hook(hookError);
    ReplaceAll(cause, request.DocumentPath, shownName);
    ReplaceAll(hook, request.DocumentPath, shownName);
    // Schema names in it are shown by the same rule, short of the doubled
    // backslash that messages quoting patterns need kept.
    described.Text = ostrel::PrintableText(NoDocumentReason(cause, hook));
    return described;
}

RunOutcome NoDocument(RunFailure failure) {
    RunOutcome outcome;
    outcome.Report = BuildFailureReport(failure.Text);
    outcome.Failure = std::move(failure);
    return outcome;
}

RunOutcome Cancelled(std::string_view shownName, std::uint64_t bytesRead, std::uint64_t totalBytes,
                     std::shared_ptr<const MessageList> messages) {
    RunOutcome outcome;
    outcome.Cancelled = true;
    outcome.BytesRead = bytesRead;
    outcome.TotalBytes = totalBytes;
    outcome.Messages = messages ? std::move(messages) : std::make_shared<const MessageList>();
    outcome.Report = BuildCancelledReport(shownName, bytesRead, totalBytes, *outcome.Messages, &outcome.MessageSpans);
    return outcome;
}

// A run stopped while its schema was loaded (a fetch cut off, say) failed
// because the user stopped it, not because of the schema.
std::optional<RunOutcome> CancelledBeforeReading(const RunRequest& request, std::string_view shownName) {
    if (!request.Hooks.CancelRequested || !request.Hooks.CancelRequested()) return std::nullopt;
    std::error_code unknown;
    const auto size = std::filesystem::file_size(request.DocumentPath, unknown);
    return Cancelled(shownName, 0, unknown ? 0 : static_cast<std::uint64_t>(size), nullptr);
}

RunVerdict VerdictOf(bool valid, const MessageList& messages) {
    if (!valid) return RunVerdict::Invalid;
    return HasWarnings(messages) ? RunVerdict::ValidWithWarnings : RunVerdict::Valid;
}

}  // namespace

std::string_view VerdictName(RunVerdict verdict) {
    switch (verdict) {
        case RunVerdict::Valid:
            return "valid";
        case RunVerdict::ValidWithWarnings:
            return "valid-with-warnings";
        case RunVerdict::Invalid:
            return "invalid";
        case RunVerdict::Failed:
            break;
    }
    return "failed";
}

RunOutcome ValidateAndReport(TXMLFileReader& reader, const RunRequest& request) {
    // The report is read line by line: a name with a line break or bytes
    // that are not UTF-8 must not make lines or names of its own there.
    const std::string shownName =
        ostrel::ShownName(request.ShownName.empty() ? request.DocumentPath : request.ShownName);
    const std::span<const std::string> schemas(request.SchemaPaths);
    const std::string lastSchema = schemas.empty() ? std::string() : schemas.back();
    if (request.Hooks.OnProgress) request.Hooks.OnProgress({RunProgress::RunStage::LoadingSchema, 0, 0});
    const FetchingOnReader fetching(reader, request);
    if (schemas.size() > 1)
        if (const auto failure = AddLeadingSchemas(reader, schemas.first(schemas.size() - 1))) {
            if (auto cancelled = CancelledBeforeReading(request, shownName)) return std::move(*cancelled);
            return NoDocument(DescribedFailure(failure, {}, request, shownName));
        }

    // A reader that served an earlier file still holds that file's list;
    // "no document read" must mean this run's document.
    reader.Validator->Messages.reset();
    reader.FileName = request.DocumentPath;
    // Without hooks the parser sees no observer at all.
    const bool watched = request.Hooks.OnProgress || request.Hooks.CancelRequested;
    const ComPtr<HookObserver> observer(watched ? new HookObserver(request.Hooks) : nullptr);
    bool valid = false;
    {
        const ObserverOnReader observing(reader, observer.get());
        valid = reader.Validate(lastSchema);
    }
    reader.FreshReader = false;

    const TSAXValidator& validator = *reader.Validator;
    if (observer && observer->Cancelled() && reader.Cancelled) {
        RunOutcome outcome = Cancelled(shownName, observer->BytesRead(), observer->TotalBytes(), validator.Messages);
        reader.FileName.clear();
        reader.Parse();
        return outcome;
    }
    // A document read only in part has no verdict, whatever was read of it.
    if (!validator.Messages || reader.DocumentUnread) {
        if (auto cancelled = CancelledBeforeReading(request, shownName)) return std::move(*cancelled);
        return NoDocument(DescribedFailure(reader.LastFailure, reader.ContentHandler->LastError, request, shownName));
    }

    RunOutcome outcome;
    outcome.Verdict = VerdictOf(valid, *validator.Messages);
    outcome.Report = BuildReport(shownName, valid, *validator.Messages, &outcome.MessageSpans);
    outcome.Messages = validator.Messages;
    reader.FileName.clear();
    reader.Parse();
    return outcome;
}

void ReleaseRunMemory(TXMLFileReader& reader) {
    if (!reader.SchemaCache) return;
    OstrelSide(*reader.SchemaCache.get())->releaseRetired();
}

RunOutcome ValidateAndReport(TXMLFileReader& reader, std::string_view documentPath, std::string_view schemaPath) {
    RunRequest request;
    request.DocumentPath = documentPath;
    request.SchemaPaths.emplace_back(schemaPath);
    return ValidateAndReport(reader, request);
}
