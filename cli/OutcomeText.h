// The text printed for one validation run, in each output format.
#pragma once

#include <string>
#include <string_view>

#include "CheckedFile.h"
#include "CommandLine.h"
#include "uMessageList.h"

namespace ostrel::cli {

// Names are shown as ostrel::ShownName shows them, messages and reasons
// with line breaks as spaces and other control characters escaped.
// report: the window's report with LF line breaks.
// brief:  "NAME: VALID", "NAME: VALID with N warnings", "NAME: INVALID (N errors)"
//         or "NAME: FAILED: REASON".
// gnu:    "NAME:LINE:COLUMN: error: MESSAGE" per message ("warning" for
//         warnings), the column left out when it is not known, and
//         "NAME: error: REASON" for a failed run.
std::string OutcomeText(OutputFormat format, const CheckedFile& file);

// One message as a gnu line, with its line break, for a file named as
// ostrel::ShownName shows it.
std::string GnuLine(std::string_view shownName, const TMessageDetail& detail);

// A failure reason on one line, whatever breaks, control characters or
// bytes that are not UTF-8 its text held.
std::string ReasonLine(std::string_view reason);

// The message for a file that cannot be read, without the program's name:
// "cannot read 'NAME': REASON", the name as ostrel::ShownName shows it.
std::string CannotReadMessage(std::string_view name, std::string_view reason);

// CR LF pairs turned into LF.
std::string WithUnixLineBreaks(std::string_view text);

// The report format's text of a run, made in the report's own memory: a
// report of many messages is large, and a copy would double it.
std::string ReportOutput(std::string report);

}  // namespace ostrel::cli
