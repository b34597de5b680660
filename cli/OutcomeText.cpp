#include "OutcomeText.h"

#include "ShownName.h"
#include "uValidationReport.h"

namespace ostrel::cli {
namespace {

std::size_t CountWarnings(const TMessageList& messages) {
    return messages.Count() - CountErrors(messages);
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
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return PrintableText(line);
}

std::string ReportText(const FileRun& run) {
    std::string text = WithUnixLineBreaks(run.report);
    if (!text.ends_with('\n')) text += '\n';
    return text;
}

std::string BriefText(const FileRun& run) {
    std::string text = ShownName(run.name);
    switch (run.verdict) {
        case TRunVerdict::Valid: text += ": VALID"; break;
        case TRunVerdict::ValidWithWarnings:
            text += ": VALID with " + Counted(run.messages ? CountWarnings(*run.messages) : 0, "warning");
            break;
        case TRunVerdict::Invalid:
            text += ": INVALID (" + Counted(run.messages ? CountErrors(*run.messages) : 0, "error") + ")";
            break;
        case TRunVerdict::Failed: text += ": FAILED: " + ReasonLine(run.failureReason); break;
    }
    return text + '\n';
}

std::string_view KindWord(TMessageKind kind) {
    return kind == TMessageKind::Warning ? "warning" : "error";
}

std::string GnuText(const FileRun& run) {
    const std::string shownName = ShownName(run.name);
    if (run.verdict == TRunVerdict::Failed) return shownName + ": error: " + ReasonLine(run.failureReason) + '\n';
    std::string text;
    if (!run.messages) return text;
    for (std::size_t i = 0; i < run.messages->Count(); ++i) text += GnuLine(shownName, run.messages->Detail(i));
    return text;
}

}  // namespace

std::string ReasonLine(std::string_view reason) {
    while (!reason.empty() && (reason.front() == '\r' || reason.front() == '\n')) reason.remove_prefix(1);
    return OneLine(reason);
}

std::string GnuLine(std::string_view shownName, const TMessageDetail& detail) {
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
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        converted += text[i];
    }
    return converted;
}

std::string CannotReadMessage(std::string_view name, std::string_view reason) {
    std::string message = "cannot read '";
    message += ShownName(name);
    message += "': ";
    message += reason;
    return message;
}

std::string OutcomeText(OutputFormat format, const FileRun& run) {
    switch (format) {
        case OutputFormat::Brief: return BriefText(run);
        case OutputFormat::Gnu: return GnuText(run);
        case OutputFormat::Report:
        case OutputFormat::Json:
        case OutputFormat::Sarif:
        case OutputFormat::Junit: break;
    }
    return ReportText(run);
}

}  // namespace ostrel::cli
