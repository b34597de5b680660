/*
 * Writes the text shown at the end of a run, whether the document was valid, invalid, cancelled
 * half-way or not parsed at all. The reports that list messages reserve one string up front and
 * let the message list append its texts to it. Text is only ever added at the end, so the spans
 * gathered on the way remain correct byte offsets into the finished report.
 */
#include "uValidationReport.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// Enough for a report's text around the path and the messages.
constexpr std::size_t kReportFrameBytes = 128;

// The failure's text, with the element hook's last error after " - " when
// it left one, as the reader's error hook tells them; line breaks become
// spaces.
std::string CauseOnOneLine(std::string_view failure, std::string_view hookError) {
    std::string line(failure);
    if (!hookError.empty()) {
        line += " - ";
        line += hookError;
    }
    // Each character is replaced singly, so a CR LF pair becomes two spaces and the length stays
    // the same.
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

}  // namespace

bool HasWarnings(const MessageList& messages) {
    for (std::size_t i = 0; i < messages.Count(); ++i)
        if (messages.Detail(i).Kind == MessageKind::Warning) return true;
    return false;
}

std::size_t CountErrors(const MessageList& messages) {
    // Starts from the errors that have no entry, then adds each entry that is not a warning, fatal
    // errors included. With 3 errors, 1 fatal error, 2 warnings and 5 unrecorded errors the result
    // is 9.
    std::size_t count = messages.UnrecordedErrors();
    for (std::size_t i = 0; i < messages.Count(); ++i)
        if (messages.Detail(i).Kind != MessageKind::Warning) ++count;
    return count;
}

std::string UnrecordedNotice(const MessageList& messages) {
    if (messages.UnrecordedErrors() == 0) return {};
    return std::to_string(messages.UnrecordedErrors()) +
           " more errors were found and not recorded: a run records at most " + std::to_string(kMaxRecordedMessages) +
           " messages";
}

namespace {

// The list's texts, and the notice of the errors it could not hold.
void AppendMessages(std::string& report, const MessageList& messages, std::vector<MessageSpan>* spans) {
    // The notice follows the last entry and gets no span, so there is still one span per entry.
    messages.AppendText(report, spans);
    if (messages.UnrecordedErrors() == 0) return;
    report += UnrecordedNotice(messages);
    report += kLineBreak;
}

}  // namespace

std::string BuildReport(std::string_view xmlPath, bool valid, const MessageList& messages,
                        std::vector<MessageSpan>* spans) {
    // Warnings change the headline of a valid document only; in an invalid one they are listed
    // among the errors without being mentioned.
    const bool warned = valid && HasWarnings(messages);
    const bool listsMessages = !valid || warned;
    std::string report;
    // Room for everything at once: a report of many errors is tens of
    // megabytes, and each growth would copy it again.
    report.reserve(kReportFrameBytes + xmlPath.size() + (listsMessages ? messages.TextSize() : 0));
    report += "The XML File, ";
    report += xmlPath;
    if (warned) {
        report += ", is VALID, but contains WARNINGS.";
        report += kLineBreak;
        report += kLineBreak;
        // No notice is added here, since it speaks of unrecorded errors and this branch is for a
        // valid document.
        messages.AppendText(report, spans);
    } else if (valid) {
        report += ", is VALID.";
    } else {
        report += ", is INVALID.";
        report += kLineBreak;
        report += kLineBreak;
        AppendMessages(report, messages, spans);
        // The list already ends with a line break, so these two leave two blank lines before the
        // total.
        report += kLineBreak;
        report += kLineBreak;
        report += "Num of errors: ";
        report += std::to_string(CountErrors(messages));
    }
    return report;
}

std::string BuildCancelledReport(std::string_view xmlPath, std::uint64_t bytesRead, std::uint64_t totalBytes,
                                 const MessageList& messages, std::vector<MessageSpan>* spans) {
    std::string report;
    report.reserve(kReportFrameBytes + xmlPath.size() + messages.TextSize());
    report += "Validation of the XML File, ";
    report += xmlPath;
    report += ", was cancelled after ";
    report += std::to_string(bytesRead);
    report += " of ";
    report += std::to_string(totalBytes);
    report += " bytes; ";
    // The total stands in the opening sentence, unrecorded errors included, so this report has no
    // closing count.
    report += std::to_string(CountErrors(messages));
    report += " errors found so far:";
    report += kLineBreak;
    report += kLineBreak;
    AppendMessages(report, messages, spans);
    return report;
}

std::string BuildFailureReport(std::string_view reason) {
    std::string report(kParseFailureLine);
    report += kLineBreak;
    report += reason;
    return report;
}

std::string NoDocumentReason(std::string_view failure, std::string_view hookError) {
    const std::string detail = CauseOnOneLine(failure, hookError);
    // Empty only when both texts are, as a hook error brings its " - " along.
    if (detail.empty()) return "No XML document was read.";
    return "No XML document was read: " + detail;
}
