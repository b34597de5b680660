#include "uMessageList.h"

#include <algorithm>

#include "OstrelParser.h"

namespace {

const char kSeparator[] = "------------";
constexpr std::string_view kLineBreak = "\r\n";
// A formatted text's frame around the message: the kind, the code or
// line, the separator or position.
constexpr std::size_t kFrameBytes = 80;
// The report's line about errors counted but not recorded.
constexpr std::size_t kNoticeBytes = 128;

void AppendPosition(std::string& text, std::int32_t line, std::int32_t column) {
    text += "\r\nLine: ";
    text += std::to_string(line);
    text += " Column: ";
    text += std::to_string(column);
}

// A fatal error's or a warning's form: its words, its code, then the
// message and the position on a line of its own.
std::string FormatWithCode(std::string_view words, HRESULT code, std::string_view message, std::int32_t line,
                           std::int32_t column) {
    std::string text = std::string(words) + " (" + std::to_string(code) + ") - ";
    text += message;
    AppendPosition(text, line, column);
    return text;
}

}  // namespace

MessageDetail MakeMessageDetail(MessageKind kind, std::int32_t line, std::int32_t column, HRESULT code,
                                std::string message, std::string_view elementPath) {
    // The parser writes the path, ": " and its text; a path that is not at
    // the start is not one this list can keep without a copy.
    const bool leads = !elementPath.empty() && message.starts_with(elementPath) &&
                       std::string_view(message).substr(elementPath.size()).starts_with(": ");
    return {kind, line, column, code, std::move(message), leads ? static_cast<std::uint32_t>(elementPath.size()) : 0};
}

std::string FormatValidationError(std::int32_t line, std::string_view message) {
    std::string text = "XML Validation Error (Line: " + std::to_string(line) + ") - ";
    const std::size_t start = text.size();
    text += message;
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\'', '"');
    text += kLineBreak;
    text += kSeparator;
    return text;
}

std::string FormatValidationFatalError(HRESULT code, std::string_view message, std::int32_t line, std::int32_t column) {
    return FormatWithCode("XML Validation Fatal Error", code, message, line, column);
}

std::string FormatValidationWarning(HRESULT code, std::string_view message, std::int32_t line, std::int32_t column) {
    return FormatWithCode("XML Validation Error", code, message, line, column);
}

std::string FormattedText(const MessageDetail& detail) {
    switch (detail.Kind) {
        case MessageKind::Error:
            return FormatValidationError(detail.Line, detail.Message);
        case MessageKind::FatalError:
            return FormatValidationFatalError(detail.Code, detail.Message, detail.Line, detail.Column);
        case MessageKind::Warning:
            break;
    }
    return FormatValidationWarning(detail.Code, detail.Message, detail.Line, detail.Column);
}

bool MessageList::Add(MessageDetail detail) {
    if (detail.Kind != MessageKind::FatalError) {
        if (Full()) {
            if (detail.Kind == MessageKind::Error) CountUnrecordedError();
            return false;
        }
        ++recorded_;
    }
    entries_.push_back(std::move(detail));
    return true;
}

std::string MessageList::Text() const {
    std::string joined;
    joined.reserve(TextSize());
    AppendText(joined);
    return joined;
}

void MessageList::AppendText(std::string& out, std::vector<MessageSpan>* spans) const {
    if (spans) spans->reserve(spans->size() + entries_.size());
    for (const MessageDetail& entry : entries_) {
        const std::size_t start = out.size();
        out += FormattedText(entry);
        if (spans) spans->push_back({start, out.size()});
        out += kLineBreak;
    }
}

std::size_t MessageList::TextSize() const {
    std::size_t size = 0;
    for (const MessageDetail& entry : entries_) size += entry.Message.size() + kFrameBytes;
    return unrecordedErrors_ > 0 ? size + kNoticeBytes : size;
}

std::size_t MessageList::HeldBytes() const {
    std::size_t bytes = entries_.capacity() * sizeof(MessageDetail);
    for (const MessageDetail& entry : entries_) bytes += entry.Message.capacity();
    return bytes;
}

// The parser charges each message it reports to the run's budget; what the
// list keeps for it must not cost more: the entry (with room the list's
// growth keeps), its message, and its text and span in the report made from
// the list.
static_assert(2 * sizeof(MessageDetail) + kFrameBytes + sizeof(MessageSpan) <= kReportedMessageBytes);
