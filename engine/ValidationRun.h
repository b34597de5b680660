// One validation run, as the window and the command line make it: a
// document checked against its schema on a reader, and everything the run
// found, as data. The report text is the one the window shows; the verdict,
// the messages and, for a run that read no document, the reason are there
// for front ends that present the outcome in other forms.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SchemaFetching.h"
#include "uMessageList.h"

class TXMLFileReader;

enum class RunVerdict { Valid, ValidWithWarnings, Invalid, Failed };

// The verdict's name for machines: "valid", "valid-with-warnings",
// "invalid" or "failed".
std::string_view VerdictName(RunVerdict verdict);

// How far a run has come: called from the thread that parses.
struct RunProgress {
    enum class RunStage { LoadingSchema, ReadingDocument };
    RunStage Stage = RunStage::LoadingSchema;
    std::uint64_t BytesRead = 0;
    std::uint64_t TotalBytes = 0;
};

struct RunHooks {
    // Told of the run's progress now and then; may be unset.
    std::function<void(const RunProgress&)> OnProgress;
    // Asked now and then whether the run should stop; may be unset.
    std::function<bool()> CancelRequested;
};

struct RunRequest {
    std::string DocumentPath;  // what is read
    std::string ShownName;  // how the report names the document, escaped as ostrel::ShownName does; empty: DocumentPath
    std::vector<std::string> SchemaPaths;
    RunHooks Hooks;
    // Whether remote schema documents are fetched; off unless asked for.
    ostrel::FetchChoice Fetch = {};
};

// What kind of failure kept a run from reading its document, for front
// ends that act on it.
enum class FailureCode {
    None,                // the run read its document, or was cancelled
    DocumentUnreadable,  // the document could not be opened
    Other,               // anything else: the schema, the parser, the memory limit, ...
};

struct RunFailure {
    FailureCode Code = FailureCode::None;
    // Why, on one line, as the failure report gives it.
    std::string Text;
    // For DocumentUnreadable: the system's error number (ENOENT, EACCES,
    // EISDIR for a folder); 0 for a path that names something other than a
    // regular file (a FIFO, a device).
    int SystemError = 0;
};

struct RunOutcome {
    RunVerdict Verdict = RunVerdict::Failed;
    // The report text, CR LF line breaks.
    std::string Report;
    // Every message of the document, in arrival order; null when no
    // document was read.
    std::shared_ptr<const MessageList> Messages;
    // Where each entry of Messages sits in Report, in the same order; empty
    // when the report lists none (a valid document without warnings).
    std::vector<MessageSpan> MessageSpans;
    // For a run that read no document: why.
    RunFailure Failure;
    // Whether the run was cancelled; such a run's verdict is Failed, and its
    // report and messages tell what was found until then.
    bool Cancelled = false;
    // For a cancelled run: how much of the document had been read.
    std::uint64_t BytesRead = 0;
    std::uint64_t TotalBytes = 0;
};

// Validates the document against the schemas on `reader`, whose owner keeps
// it (a reader can serve one run after another): sets FileName, validates,
// clears FreshReader, builds the report (or the failure report when no
// document was read, or the cancelled report), then runs the closing parse with an empty FileName.
// Failures other than the reader's own pass on to the caller.
RunOutcome ValidateAndReport(TXMLFileReader& reader, const RunRequest& request);

// Frees what `reader` still holds of its last document: the tables a large
// document left in the parser. The next run on the reader, or the reader's
// end, does it anyway; a front end that shows the outcome first calls this
// afterwards, on the thread that ran the run, so that the user does not
// wait for it.
void ReleaseRunMemory(TXMLFileReader& reader);

// The same for one document and one schema, named as they are read.
RunOutcome ValidateAndReport(TXMLFileReader& reader, std::string_view documentPath, std::string_view schemaPath);
