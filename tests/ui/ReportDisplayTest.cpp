// A report in the window's report box: whatever its length and its line
// breaks, the box shows it, gives it back and copies it exactly as Qt does
// with the plain text; a long one is held in far fewer paragraphs.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <string>
#include <vector>

#include "ReportDisplay.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

// `count` report entries of two lines each, their breaks taken in turn from
// `breaks`, between a heading and the count, as the reports are laid out.
std::string Report(int count, std::initializer_list<const char*> breaks) {
    const std::vector<std::string> ends(breaks.begin(), breaks.end());
    std::string report = "The XML File, orders.xml, is INVALID.\r\n\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string& end = ends[static_cast<std::size_t>(i) % ends.size()];
        report += "XML Validation Error (Line: " + std::to_string(i + 3) + ") - /orders/order[" +
                  std::to_string(i + 1) + "]/@status: value \"lost\" not in enumeration" + end + "------------" + end;
    }
    return report + "\r\n\r\nNum of errors: " + std::to_string(count);
}

struct DisplayCase {
    const char* name;
    std::string report;
    bool long_;  // over kMostLinesAsParagraphs lines
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

const int kLongCount = static_cast<int>(kMostLinesAsParagraphs);  // two lines an entry: twice the limit

const DisplayCase kDisplayCases[] = {
    {"short", Report(3, {"\r\n"}), false},
    {"short_mixed_breaks", Report(4, {"\n", "\r", "\r\n", "\xE2\x80\xA9"}), false},
    {"long", Report(kLongCount, {"\r\n"}), true},
    {"long_mixed_breaks", Report(kLongCount, {"\n", "\r", "\r\n", "\r\r\n", "\xE2\x80\xA9"}), true},
    {"long_non_ascii", Report(kLongCount, {"\r\n"}) + "\r\n\xC3\xA9l\xC3\xA9ment \xE2\x80\xA8 \xE6\xBC\xA2\xE5\xAD\x97",
     true},
};

class ReportDisplayTest : public WindowTest, public ::testing::WithParamInterface<DisplayCase> {
protected:
    // What the box shows of the report's first lines, each kind of break
    // among them. (At the end, where the last line is aligned with the
    // bottom, a line may sit a pixel higher or lower.)
    QImage TopLines() {
        window.meDetail->moveCursor(QTextCursor::Start);
        QCoreApplication::processEvents();
        return window.meDetail->viewport()->grab().toImage();
    }
};

TEST_P(ReportDisplayTest, BoxShowsGivesBackAndCopiesTheReportAsThePlainText) {
    const DisplayCase& c = GetParam();
    QPlainTextEdit& box = *window.meDetail;
    box.setPlainText(Q(c.report));
    const QString plain = box.toPlainText();
    const int plainParagraphs = box.blockCount();
    const QImage plainTop = TopLines();

    window.ShowReport(c.report);
    EXPECT_EQ(box.toPlainText(), plain);
    box.selectAll();
    box.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), plain);
    EXPECT_TRUE(TopLines() == plainTop) << "the report's first lines look the same";

    if (c.long_) EXPECT_LT(box.blockCount(), plainParagraphs / 10);
    else EXPECT_EQ(box.blockCount(), plainParagraphs) << "a paragraph a line, as any text in the box";
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportDisplayTest, ::testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
