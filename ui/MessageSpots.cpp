#include "MessageSpots.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kMessageStart = QStringLiteral("XML Validation ");

bool IsLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator; }

// "XML Validation Error (Line: 8) - /a/b[2]/@c: text" gives 8 and "/a/b[2]/@c".
void ReadHeading(QStringView heading, TMessageSpot& spot) {
    static const QRegularExpression pattern(QStringLiteral(R"(^XML Validation [^(]*\((?:Line: (\d+))?[^)]*\) - )"));
    const auto match = pattern.match(heading);
    if (!match.hasMatch()) return;
    spot.Line = match.captured(1).toInt();
    // Names hold no spaces: the path ends at the first ": ".
    const QStringView text = heading.sliced(match.capturedEnd(0));
    const qsizetype pathEnd = text.indexOf(QStringLiteral(": "));
    if (text.startsWith(u'/') && pathEnd > 0) spot.Path = text.first(pathEnd).toString();
}

// "Line: 7 Column: 3", the second line of fatal errors and warnings.
bool ReadPosition(QStringView line, TMessageSpot& spot) {
    static const QRegularExpression pattern(QStringLiteral(R"(^Line: (\d+) Column: (\d+)$)"));
    const auto match = pattern.match(line);
    if (!match.hasMatch()) return false;
    spot.Line = match.captured(1).toInt();
    spot.Column = match.captured(2).toInt();
    return true;
}

}  // namespace

std::vector<TMessageSpot> FindMessageSpots(const QString& report) {
    std::vector<TMessageSpot> spots;
    const QStringView text(report);
    qsizetype lineStart = 0;
    bool inMessage = false;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && !IsLineBreak(text[lineEnd])) ++lineEnd;
        const QStringView line = text.sliced(lineStart, lineEnd - lineStart);
        if (line.startsWith(kMessageStart)) {
            TMessageSpot spot;
            spot.Start = lineStart;
            ReadHeading(line, spot);
            spots.push_back(spot);
            inMessage = true;
        } else if (line.isEmpty()) {
            inMessage = false;
        } else if (inMessage && spots.back().Column == 0) {
            ReadPosition(line, spots.back());
        }
        if (inMessage) spots.back().End = lineEnd;
        lineStart = lineEnd + 1;
    }
    return spots;
}

std::optional<std::size_t> MessageAt(const std::vector<TMessageSpot>& spots, qsizetype position) {
    const auto after = std::upper_bound(spots.begin(), spots.end(), position,
                                        [](qsizetype at, const TMessageSpot& spot) { return at < spot.Start; });
    if (after == spots.begin()) return std::nullopt;
    const auto holder = std::prev(after);
    if (position > holder->End) return std::nullopt;
    return static_cast<std::size_t>(holder - spots.begin());
}

std::optional<std::size_t> MessageAfter(const std::vector<TMessageSpot>& spots, qsizetype position) {
    const auto after = std::upper_bound(spots.begin(), spots.end(), position,
                                        [](qsizetype at, const TMessageSpot& spot) { return at < spot.Start; });
    if (after == spots.end()) return std::nullopt;
    return static_cast<std::size_t>(after - spots.begin());
}

std::optional<std::size_t> MessageBefore(const std::vector<TMessageSpot>& spots, qsizetype position) {
    const auto from = std::lower_bound(spots.begin(), spots.end(), position,
                                       [](const TMessageSpot& spot, qsizetype at) { return spot.Start < at; });
    if (from == spots.begin()) return std::nullopt;
    return static_cast<std::size_t>(std::prev(from) - spots.begin());
}
