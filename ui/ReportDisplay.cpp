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

}  // namespace

QString ReportForDisplay(std::string_view report) {
    QString text = QString::fromUtf8(report.data(), static_cast<qsizetype>(report.size()));
    // Counting LFs is enough to tell a long report: the reports end their
    // lines with CR LF.
    if (std::count(report.begin(), report.end(), '\n') > kMostLinesAsParagraphs) JoinLines(text);
    return text;
}
