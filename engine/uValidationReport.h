// The report of one validation run, as the window shows it and the command
// line prints it: the verdict, the validator's message block and the count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uMessageList.h"

inline constexpr std::string_view kParseFailureLine = "Error parsing XML File, file structure not valid XML.";

// Whether the list holds a warning: a valid document's report then lists
// its messages.
bool HasWarnings(const TMessageList& messages);

// The number of errors found: the error and fatal-error entries, and the
// errors the list counted without recording them; warnings are not counted.
std::size_t CountErrors(const TMessageList& messages);

// One line telling how many errors the list counted without recording
// them; empty when it recorded every one.
std::string UnrecordedNotice(const TMessageList& messages);

// The report for a document the validator has read. With `spans`, where
// each message it lists sits in it, one span per entry of `messages` in
// order; none when it lists no message.
std::string BuildReport(std::string_view xmlPath, bool valid, const TMessageList& messages,
                        std::vector<MessageSpan>* spans = nullptr);

// The report for a run cancelled after `bytesRead` of the document's
// `totalBytes`, with the messages found until then (and their spans, as
// BuildReport gives them).
std::string BuildCancelledReport(std::string_view xmlPath, std::uint64_t bytesRead, std::uint64_t totalBytes,
                                 const TMessageList& messages, std::vector<MessageSpan>* spans = nullptr);

// The report for a run that failed: the failure line, CR LF and the reason.
std::string BuildFailureReport(std::string_view reason);

// The one-line reason for a run in which no document was read: the
// failure's text, when there was one, and the element hook's last error,
// when it left one.
std::string NoDocumentReason(std::string_view failure, std::string_view hookError);
