// The report of one validation run, as the window shows it and the command
// line prints it: the verdict, the validator's message block and the count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "uMessageList.h"

inline constexpr std::string_view kParseFailureLine = "Error parsing XML File, file structure not valid XML.";

// Whether the last message of a valid document tells of warnings: it holds
// more than blanks and control characters.
bool SignalsWarnings(std::string_view lastMessage);

// The number of errors found: the error and fatal-error entries, and the
// errors the list counted without recording them; warnings are not counted.
std::size_t CountErrors(const TMessageList& messages);

// One line telling how many errors the list counted without recording
// them; empty when it recorded every one.
std::string UnrecordedNotice(const TMessageList& messages);

// The report for a document the validator has read.
std::string BuildReport(std::string_view xmlPath, bool valid, const TMessageList& messages,
                        std::string_view lastMessage);

// The report for a run cancelled after `bytesRead` of the document's
// `totalBytes`, with the messages found until then.
std::string BuildCancelledReport(std::string_view xmlPath, std::uint64_t bytesRead, std::uint64_t totalBytes,
                                 const TMessageList& messages);

// The report for a run that failed: the failure line, CR LF and the reason.
std::string BuildFailureReport(std::string_view reason);

// The one-line reason for a run in which no document was read, with the
// cause the reader's error hook gave, when there was one.
std::string NoDocumentReason(std::string_view cause);
