#include "ReportDisplay.h"

#include <algorithm>

namespace {

// What the box takes as the end of a paragraph. It also ends one at the
// frame marks U+FDD0 and U+FDD1, which are left to it: a paragraph of a few
// more or fewer lines changes nothing that is shown.
bool IsLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

// Joins the lines into paragraphs of kLinesPerParagraph, in place: every
// line break (CR LF counts as one, as the box counts it) becomes a line
// separator, and every kLinesPerParagraph-th a paragraph separator.
void JoinLines(QString& text) {
    QChar* const start = text.data();
    const QChar* const end = start + text.size();
    QChar* written = start;
    qsizetype breaks = 0;
    for (const QChar* read = start; read != end; ++read) {
        if (*read == u'\r' && read + 1 != end && read[1] == u'\n') ++read;
        if (!IsLineBreak(*read)) {
            *written++ = *read;
            continue;
        }
        const bool endsParagraph = ++breaks % kLinesPerParagraph == 0;
        *written++ = QChar(endsParagraph ? QChar::ParagraphSeparator : QChar::LineSeparator);
    }
    text.truncate(written - start);
}

// The box positions `text` takes, counted by the box's own conversion:
// bytes that are not UTF-8 count as it counts them.
std::size_t ConvertedLength(std::string_view text) {
    const QString converted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    return static_cast<std::size_t>(converted.size() - converted.count(QStringLiteral("\r\n")));
}

// The box positions `text` takes: its UTF-16 units, less one for each CR LF
// pair, which the box keeps as one line break. ASCII is counted in place.
std::size_t DisplayLength(std::string_view text) {
    std::size_t positions = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return ConvertedLength(text);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++positions;
    }
    return positions;
}

}  // namespace

QString ReportForDisplay(std::string_view report) {
    QString text = QString::fromUtf8(report.data(), static_cast<qsizetype>(report.size()));
    // Counting LFs is enough to tell a long report: the reports end their
    // lines with CR LF.
    if (std::count(report.begin(), report.end(), '\n') > kMostLinesAsParagraphs) JoinLines(text);
    return text;
}

std::vector<MessageSpan> SpansForDisplay(std::string_view report, std::span<const MessageSpan> spans) {
    std::vector<MessageSpan> shown;
    shown.reserve(spans.size());
    std::size_t counted = 0;   // bytes of the report counted so far
    std::size_t position = 0;  // the box position they come to
    const auto advanceTo = [&](std::size_t offset) {
        offset = std::clamp(offset, counted, report.size());
        position += DisplayLength(report.substr(counted, offset - counted));
        counted = offset;
        return position;
    };
    for (const MessageSpan& span : spans) {
        const std::size_t start = advanceTo(span.Start);
        shown.push_back({start, advanceTo(span.End)});
    }
    return shown;
}
