// Where the messages of a report sit in the report box, and which spot of
// the XML file each one names. A message begins with "XML Validation ";
// its line is given as "(Line: N)" on its first line, or as "Line: N
// Column: M" on a line of its own (fatal errors and warnings); the element
// path, when the message has one, comes first in its text.
#pragma once

#include <QString>
#include <optional>
#include <vector>

struct TMessageSpot {
    qsizetype Start = 0;  // first character of the message in the report text
    qsizetype End = 0;    // one past its last character
    int Line = 0;         // 0: the message names no line
    int Column = 0;       // 0: the message names no column
    QString Path;         // the element path, or empty
};

// The messages of a report as the report box holds it (one character per
// line break, as QTextDocument positions count), in report order.
std::vector<TMessageSpot> FindMessageSpots(const QString& report);

// Index of the message that holds `position`, if any.
std::optional<std::size_t> MessageAt(const std::vector<TMessageSpot>& spots, qsizetype position);
// The first message after `position` / the last one before it; none at the ends.
std::optional<std::size_t> MessageAfter(const std::vector<TMessageSpot>& spots, qsizetype position);
std::optional<std::size_t> MessageBefore(const std::vector<TMessageSpot>& spots, qsizetype position);
