/*
 * Makes the text printed for a checked file: the full report, one brief line, or one gnu line per
 * message. OutcomeText picks the builder by format, while ReportOutput serves callers that can
 * give their report away. Messages and failure reasons pass through OneLine, directly or by way of
 * ReasonLine, so that each stays on a single line whatever breaks it contains.
 */
#include "OutcomeText.h"

#include "ShownName.h"
#include "uValidationReport.h"

namespace ostrel::cli {
namespace {

std::size_t CountWarnings(const MessageList& messages) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < messages.Count(); ++i)
        if (messages.Detail(i).Kind == MessageKind::Warning) ++count;
    return count;
}

std::string Counted(std::size_t count, std::string_view noun) {
    std::string text = std::to_string(count) + " ";
    text += noun;
    if (count != 1) text += 's';
    return text;
}

// Line breaks and tabs inside a message become spaces; other control
// characters and bytes that are not UTF-8 are escaped.
std::string OneLine(std::string_view text) {
    std::string line(text);
    // Characters are replaced one by one, so a CR LF pair leaves two spaces. This comes before
    // PrintableText, which then meets no line breaks or tabs.
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return PrintableText(line);
}

std::string ReportText(const CheckedFile& file) {
    std::string text = WithUnixLineBreaks(file.run.Report);
    if (!text.ends_with('\n')) text += '\n';
    return text;
}

std::string BriefText(const CheckedFile& file) {
    std::string text = ShownName(file.name);
    switch (file.run.Verdict) {
        case RunVerdict::Valid:
            text += ": VALID";
            break;
        case RunVerdict::ValidWithWarnings:
            text += ": VALID with " + Counted(file.run.Messages ? CountWarnings(*file.run.Messages) : 0, "warning");
            break;
        case RunVerdict::Invalid:
            text += ": INVALID (" + Counted(file.run.Messages ? CountErrors(*file.run.Messages) : 0, "error") + ")";
            break;
        case RunVerdict::Failed:
            text += ": FAILED: " + ReasonLine(file.run.Failure.Text);
            break;
    }
    return text + '\n';
}

// Fatal errors are called "error" as well; only the JSON document tells the two apart.
std::string_view KindWord(MessageKind kind) { return kind == MessageKind::Warning ? "warning" : "error"; }

std::string GnuText(const CheckedFile& file) {
    const std::string shownName = ShownName(file.name);
    // A failed run gives this one line without a position, and any messages it holds are not
    // printed.
    if (file.run.Verdict == RunVerdict::Failed)
        return shownName + ": error: " + ReasonLine(file.run.Failure.Text) + '\n';
    std::string text;
    if (!file.run.Messages) return text;
    for (std::size_t i = 0; i < file.run.Messages->Count(); ++i)
        text += GnuLine(shownName, file.run.Messages->Detail(i));
    if (const std::string notice = UnrecordedNotice(*file.run.Messages); !notice.empty())
        text += shownName + ": error: " + notice + '\n';
    return text;
}

}  // namespace

// Leading line breaks are cut before OneLine could turn them into spaces: CR LF followed by "no
// access" gives just "no access".
std::string ReasonLine(std::string_view reason) {
    while (!reason.empty() && (reason.front() == '\r' || reason.front() == '\n')) reason.remove_prefix(1);
    return OneLine(reason);
}

std::string GnuLine(std::string_view shownName, const MessageDetail& detail) {
    std::string line(shownName);
    if (detail.Line > 0) {
        line += ':' + std::to_string(detail.Line);
        if (detail.Column > 0) line += ':' + std::to_string(detail.Column);
    }
    line += ": ";
    line += KindWord(detail.Kind);
    line += ": " + OneLine(detail.Message) + '\n';
    return line;
}

std::string WithUnixLineBreaks(std::string_view text) {
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        converted += text[i];
    }
    return converted;
}

// Does the work of ReportText inside the string it is given, so a large report needs no second
// buffer. The write index kept never passes i, so no character is overwritten before it is read:
// "a", CR, LF, "b" ends with kept at 3 and is cut to that size.
std::string ReportOutput(std::string report) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') continue;
        report[kept++] = report[i];
    }
    report.resize(kept);
    if (!report.ends_with('\n')) report += '\n';
    return report;
}

std::string CannotReadMessage(std::string_view name, std::string_view reason) {
    std::string message = "cannot read '";
    message += ShownName(name);
    message += "': ";
    message += reason;
    return message;
}

std::string OutcomeText(OutputFormat format, const CheckedFile& file) {
    switch (format) {
        case OutputFormat::Brief:
            return BriefText(file);
        case OutputFormat::Gnu:
            return GnuText(file);
        // Listing these formats instead of using a default lets a compiler warn when a new
        // enumerator is not handled.
        case OutputFormat::Report:
        case OutputFormat::Json:
        case OutputFormat::Sarif:
        case OutputFormat::Junit:
            break;
    }
    return ReportText(file);
}

}  // namespace ostrel::cli
