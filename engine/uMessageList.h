// The validator's message list: the facts of each report in arrival order,
// kept once; the formatted texts the window shows are made from them when
// asked for, so that other front ends can present the same messages in
// other forms. A run records a bounded number of messages: past the bound,
// errors are only counted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/ComTypes.h"
#include "OstrelParser.h"

enum class MessageKind { Error, FatalError, Warning };

struct MessageDetail {
    MessageKind Kind;
    std::int32_t Line;
    std::int32_t Column;
    HRESULT Code;
    // The parser's own text, unformatted; it begins with the element path
    // when one is known.
    std::string Message;
    // The length of that path at the start of Message; 0 when not known.
    std::uint32_t PathLength = 0;
    // For a report that the element's content model rejected one of its
    // children: that child's index among the element's element children
    // (from 0) and the line and column of its start tag (Line 0 when not
    // known). Index -1 for any other report. The report's own line is the
    // element's end tag, where the parser judges its children.
    struct RejectedChildPlace {
        std::int32_t Index = -1;
        std::int32_t Line = 0;
        std::int32_t Column = 0;
    };
    RejectedChildPlace RejectedChild = {};

    // The place the report is about; empty when not known.
    std::string_view ElementPath() const { return std::string_view(Message).substr(0, PathLength); }
};

// The detail of a report about `elementPath` (may be empty): the path is
// kept only as the start of the message, where the parser puts it.
MessageDetail MakeMessageDetail(MessageKind kind, std::int32_t line, std::int32_t column, HRESULT code,
                                std::string message, std::string_view elementPath);

// Where a listed message sits in a text that holds it: its first character
// and one past its last, its line break left out. In a report these are
// byte offsets; a front end that shows the report counts them as it shows it.
struct MessageSpan {
    std::size_t Start = 0;
    std::size_t End = 0;
};

// The texts of the three reports, as the window shows them.
std::string FormatValidationError(std::int32_t line, std::string_view message);
std::string FormatValidationFatalError(HRESULT code, std::string_view message, std::int32_t line, std::int32_t column);
std::string FormatValidationWarning(HRESULT code, std::string_view message, std::int32_t line, std::int32_t column);
// The text of one report, by its kind.
std::string FormattedText(const MessageDetail& detail);

class MessageList {
public:
    // Records the report, or, once the list is full, counts it (an error)
    // or drops it (a warning). False when it was not recorded.
    bool Add(MessageDetail detail);
    // Whether the next error or warning would be only counted.
    bool Full() const { return recorded_ >= kMaxRecordedMessages; }
    // Counts an error that was not recorded because the list is full.
    void CountUnrecordedError() { ++unrecordedErrors_; }

    std::size_t Count() const { return entries_.size(); }
    // The formatted text of an entry.
    std::string Strings(std::size_t index) const { return FormattedText(entries_[index]); }
    const MessageDetail& Detail(std::size_t index) const { return entries_[index]; }
    // Errors found once the list was full, in no entry.
    std::size_t UnrecordedErrors() const { return unrecordedErrors_; }

    // Every entry's text followed by CR LF, the last one included.
    std::string Text() const;
    // The same appended to `out`, and its length (at least, with room for a
    // line about the errors not recorded), for a caller that makes room
    // for it once. With `spans`, where each entry's text lands in `out` is
    // added to it, one span per entry in order.
    void AppendText(std::string& out, std::vector<MessageSpan>* spans = nullptr) const;
    std::size_t TextSize() const;
    // What the entries hold of the heap, near enough to charge to a budget.
    std::size_t HeldBytes() const;

private:
    std::vector<MessageDetail> entries_;
    std::size_t recorded_ = 0;  // errors and warnings, not fatal errors
    std::size_t unrecordedErrors_ = 0;
};
