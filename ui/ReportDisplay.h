// The report as the report box holds it. The box keeps each paragraph in a
// tree whose upkeep grows faster than the number of paragraphs: a report of
// 200,000 errors (400,000 lines) took several times as long to put in as
// four reports of 50,000. A long report is therefore held in paragraphs of many lines
// each, joined by line separators: the box shows it, and gives it back as
// plain text or to the clipboard, as it does with a paragraph a line.
#pragma once

#include <QString>
#include <span>
#include <string_view>
#include <vector>

#include "uMessageList.h"

// Reports of up to this many lines keep a paragraph a line, as any text
// put into the box has (so a triple click selects one line).
inline constexpr qsizetype kMostLinesAsParagraphs = 10'000;
// Longer reports are held in paragraphs of this many lines.
inline constexpr qsizetype kLinesPerParagraph = 32;

// The UTF-8 report as text for the report box.
QString ReportForDisplay(std::string_view report);

// Where `spans`, byte offsets into the UTF-8 `report` in increasing order,
// land in the box's text made of it: one position per UTF-16 unit, one per
// line break (a CR LF pair is one), as the box counts them.
std::vector<MessageSpan> SpansForDisplay(std::string_view report, std::span<const MessageSpan> spans);
