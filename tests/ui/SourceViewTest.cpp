// The source view through the window: a message chosen in the report opens
// the XML file at its spot, F8 and Shift+F8 walk the messages, a large file
// is read only where it is shown, a changed file is flagged.
#include <gtest/gtest.h>

#include "TestFiles.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "NumberedLines.h"
#include "SourceView.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

// Drives the window with key presses and mouse clicks: a test runs a validation, opens the source
// view from a message in the report, then compares the view's line, mark and labels with what the
// example files are known to hold. Validation has to come first, because it puts the messages in
// the report box, and the cursor has to be placed before a key is pressed, because the key acts on
// the message under it. The view is looked up among the window's children when needed, so null
// means that none has been opened so far. The last test writes a large file and measures the
// growth of the process's memory across the jump.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that could not be opened makes both iterators equal, so the result is an empty string
    // rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SourceViewTest : public WindowTest {
protected:
    // Puts the report box's cursor on the n-th line of the report (a short
    // report holds a paragraph a line), as the arrow keys would.
    void CursorToReportLine(int line) {
        // Paragraphs count from 0. In the report for invalid.xml, 0 is the verdict, 1 the empty
        // line after it and 2 the first message; a message is followed by a separator line, so the
        // second one is at 4.
        QTextCursor cursor(window.meDetail->document()->findBlockByNumber(line));
        window.meDetail->setTextCursor(cursor);
    }
    void PressInReport(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        window.meDetail->setFocus();
        QTest::keyClick(window.meDetail, static_cast<Qt::Key>(key), modifiers);
    }
    // Searches by type and object name through all descendants and returns null when there is no
    // match. The pointer is only borrowed; the window keeps the view.
    SourceView* View() const { return window.findChild<SourceView*>(QStringLiteral("dlgSource")); }
    // Qt returns a paragraph break inside a selection as U+2029, not as a newline, so checks on
    // longer selections compare a beginning or a part.
    QString Selected() const { return window.meDetail->textCursor().selectedText(); }
};

TEST_F(SourceViewTest, EnterOnAMessageOpensTheFileAtItsLine) {
    Validate(Q(Example("invalid.xml")), Q(Example("FileMapping.xsd")));
    CursorToReportLine(4);  // the second message: Line 8, Mapping[2]/@action
    PressInReport(Qt::Key_Return);

    // The view must exist as soon as the key press returns; nothing here waits for it.
    SourceView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->CurrentLine(), 8u);
    // The text keeps the file's two leading spaces and comes without the line break.
    EXPECT_EQ(view->CurrentLineText(), QStringLiteral("  <Mapping id=\"bin\" action=\"move\">"));
    EXPECT_EQ(view->lblElementPath->text(), QStringLiteral("/FileMapping/Mapping[2]/@action"));
    EXPECT_TRUE(view->lblPosition->text().startsWith(QStringLiteral("Line 8, column ")))
        << "the run's column, which the error's text leaves out: " << view->lblPosition->text().toStdString();
    EXPECT_EQ(view->meSource->FirstNumber(), 1u);
    EXPECT_TRUE(view->lblFileState->isHidden());
    // The cursor was placed without a selection, so the selected message is the result of opening
    // the view.
    EXPECT_TRUE(Selected().startsWith(QStringLiteral("XML Validation Error (Line: 8)"))) << Selected().toStdString();
}

TEST_F(SourceViewTest, DoubleClickOnAFatalErrorMarksItsColumn) {
    Validate(Q(Example("malformed.xml")), Q(Example("FileMapping.xsd")));
    const QTextBlock verdict = window.meDetail->document()->findBlockByNumber(0);
    // The cursor rectangle at position 0 is a thin bar before the first letter. Two pixels to the
    // right of its centre lies inside the first word, which the double click then selects.
    QTest::mouseDClick(window.meDetail->viewport(), Qt::LeftButton, Qt::NoModifier,
                       window.meDetail->cursorRect(QTextCursor(verdict)).center() + QPoint(2, 0));
    EXPECT_EQ(View(), nullptr) << "the verdict is no message";
    EXPECT_EQ(Selected(), QStringLiteral("The")) << "elsewhere a double click selects a word";

    const QTextBlock second = window.meDetail->document()->findBlockByNumber(3);  // "Line: 7 Column: 3"
    // Stops the test if the message is no longer in paragraph 3; the click below would otherwise
    // land on another line and the failures would mislead.
    ASSERT_TRUE(second.text().startsWith(QStringLiteral("Line: 7"))) << second.text().toStdString();
    const QRect spot = window.meDetail->cursorRect(QTextCursor(second));
    QTest::mouseDClick(window.meDetail->viewport(), Qt::LeftButton, Qt::NoModifier, spot.center());

    SourceView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentLine(), 7u);
    EXPECT_EQ(view->CurrentColumn(), 3);
    EXPECT_EQ(view->CurrentLineText(), QStringLiteral("</FileMaping>"));
    // Columns count from 1: in "</FileMaping>" the "<" is column 1, the "/" column 2 and the "F"
    // column 3, so the mark covers the "F".
    EXPECT_EQ(view->MarkedText(), QStringLiteral("F"));
    EXPECT_EQ(view->lblPosition->text(), QStringLiteral("Line 7, column 3"));
}

TEST_F(SourceViewTest, F8AndShiftF8WalkTheMessagesAndTheViewFollows) {
    Validate(Q(Example("invalid.xml")), Q(Example("FileMapping.xsd")));
    // Starting on the verdict, which is no message, makes the first F8 go to the first message
    // below it.
    CursorToReportLine(0);
    PressInReport(Qt::Key_F8);
    EXPECT_TRUE(Selected().startsWith(QStringLiteral("XML Validation Error (Line: 6)")));
    EXPECT_EQ(View(), nullptr) << "stepping alone opens no view";

    PressInReport(Qt::Key_Return);
    SourceView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentLine(), 6u);
    // The rejected child's message: at the child (line 14) with the parser
    // built from our source, at its parent's end tag with the system's.
    const unsigned rejected = kOwnParser ? 14u : 15u;
    // The dangling ID reference: where it was made, or at the root's end tag.
    const unsigned dangling = kOwnParser ? 11u : 16u;
    for (const unsigned line : {8u, 13u, 14u, rejected, dangling, dangling}) {  // the last stays
        QTest::keyClick(view->meSource, Qt::Key_F8);
        EXPECT_EQ(view->CurrentLine(), line);
    }
    // One step back from the last message, the dangling reference, leads to the rejected child.
    QTest::keyClick(view->meSource, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(view->CurrentLine(), rejected);
    EXPECT_TRUE(Selected().startsWith(QStringLiteral("XML Validation Error (Line: %1)").arg(rejected)));
    // Only our own parser's wording is checked; with the system's parser the second operand makes
    // the condition true.
    EXPECT_TRUE(Selected().contains(QStringLiteral("/Target: element \"Target\" is not allowed")) || !kOwnParser);
    QTest::mouseClick(view->bbtPreviousMessage, Qt::LeftButton);
    EXPECT_EQ(view->CurrentLine(), 14u);
    EXPECT_TRUE(Selected().contains(QStringLiteral("duplicate identity constraint")));
    PressInReport(Qt::Key_F8);
    EXPECT_EQ(view->CurrentLine(), rejected) << "F8 in the window moves the view too";
}

TEST_F(SourceViewTest, ChangedFileIsFlagged) {
    // Works on a copy in the scratch folder, since the test appends to the file and then deletes
    // it.
    const std::string xml = dir.Write("changed.xml", FileText(Example("invalid.xml")));
    Validate(Q(xml), Q(Example("FileMapping.xsd")));
    // The temporary stream is closed at the end of this statement, so the added bytes are in the
    // file before the view opens it. They go after the last line, which leaves the messages' line
    // numbers right.
    std::ofstream(xml, std::ios::app) << "<!-- edited -->\n";
    CursorToReportLine(2);
    PressInReport(Qt::Key_Enter);
    SourceView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->lblFileState->isHidden());
    EXPECT_TRUE(view->lblFileState->text().contains(QStringLiteral("changed")))
        << view->lblFileState->text().toStdString();
    EXPECT_EQ(view->CurrentLine(), 6u) << "the file as it is on disk";

    // With the file gone while the view is open, the step to the next message has to say so in the
    // label instead of failing.
    std::filesystem::remove(xml);
    QTest::keyClick(view->meSource, Qt::Key_F8);
    EXPECT_TRUE(view->lblFileState->text().contains(QStringLiteral("cannot be shown")))
        << view->lblFileState->text().toStdString();
}

// The application's font while this lives.
class ApplicationFont {
public:
    // The old font is read in the initializer list, before the body replaces it; the other way
    // round the large font would be saved.
    explicit ApplicationFont(const QFont& font) : saved_(QApplication::font()) { QApplication::setFont(font); }
    // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit the
    // large font.
    ~ApplicationFont() { QApplication::setFont(saved_); }
    // A copy would set the font back a second time, at whatever moment it happened to end.
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont saved_;
};

TEST_F(SourceViewTest, LargeFontLeavesNothingCutOffAndEveryControlReachable) {
    QFont large = QApplication::font();
    // A size in pixels does not depend on the screen's resolution, so the bounds below can be
    // given in pixels too.
    large.setPixelSize(40);
    const ApplicationFont font(large);
    Validate(Q(Example("invalid.xml")), Q(Example("FileMapping.xsd")));
    CursorToReportLine(2);
    PressInReport(Qt::Key_Return);
    SourceView* view = View();
    ASSERT_NE(view, nullptr);
    // Lets pending layout work finish, so that the positions and sizes measured below are the
    // final ones.
    QCoreApplication::processEvents();

    // fontInfo tells the size of the font really found, which can differ from the one asked for;
    // 36 leaves four pixels of room below 40.
    EXPECT_GE(view->meSource->fontInfo().pixelSize(), 36) << "the source text takes the user's size";
    const int digitsWide = view->meSource->fontMetrics().horizontalAdvance(QStringLiteral("99"));
    // The viewport's x is the width of the margin left of the text, where the line numbers stand.
    // The example has fewer than 100 lines, so two digits must fit.
    EXPECT_GE(view->meSource->viewport()->x(), digitsWide);
    for (QWidget* control : std::initializer_list<QWidget*>{view->bbtPreviousMessage, view->bbtNextMessage,
                                                            view->bbtClose, view->lblPosition}) {
        EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
        EXPECT_GE(control->height(), control->sizeHint().height()) << control->objectName().toStdString();
        // mapTo turns the control's corner into the view's coordinates, which is needed because a
        // control may sit inside another widget and its own position would then be relative to
        // that one.
        EXPECT_TRUE(view->rect().contains(QRect(control->mapTo(view, QPoint(0, 0)), control->size())))
            << control->objectName().toStdString();
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
    // Tab focus is one bit of the policy and is also part of the stronger policies, hence a bit
    // test rather than a comparison. The position label is left out because it takes no input.
    for (QWidget* control : std::initializer_list<QWidget*>{view->meSource, view->bbtPreviousMessage,
                                                            view->bbtNextMessage, view->bbtClose})
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
}

// The process's resident memory in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    // Reads the first word of each line as the key; the rest of the line is skipped below,
    // otherwise its value would be read as the next key.
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Some tens of MB of valid mappings, with one error near the end.
std::string LargeDocument(int mappings) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FileMapping version=\"1.0\">\n";
    for (int i = 0; i < mappings; ++i) {
        const std::string id = std::to_string(i);
        text += "  <Mapping id=\"m" + id + "\">\n    <Source>src/" + id + "</Source>\n    <Target>dst/" + id +
                "</Target>\n  </Mapping>\n";
    }
    // The only mapping with an action attribute; its value "move" is the error the schema rejects.
    text += "  <Mapping id=\"last\" action=\"move\">\n    <Source>a</Source>\n    <Target>b</Target>\n  </Mapping>\n";
    return text + "</FileMapping>\n";
}

TEST_F(SourceViewTest, JumpNearTheEndOfALargeFileReadsOnlyWhatItShows) {
    const int mappings = 400'000;  // four lines each: about 35 MB
    const std::string xml = dir.Write("large.xml", LargeDocument(mappings));
    const auto fileKiB = static_cast<long>(std::filesystem::file_size(xml) / 1024);
    Validate(Q(xml), Q(Example("FileMapping.xsd")));
    // XPath positions count from 1, so the mapping after the 400,000 valid ones is number 400001.
    ASSERT_TRUE(Shown().contains(QStringLiteral("/FileMapping/Mapping[400001]/@action")))
        << Shown().left(300).toStdString();

    // Taken after the validation, so that memory used by parsing the file is not counted against
    // the view.
    const long before = ResidentKiB();
    CursorToReportLine(2);
    PressInReport(Qt::Key_Return);
    SourceView* view = View();
    ASSERT_NE(view, nullptr);
    // Two heading lines, four for each valid mapping, then the next line: 2 + 1,600,000 + 1 =
    // 1,600,003.
    const unsigned expectedLine = 2 + 4 * mappings + 1;
    EXPECT_EQ(view->CurrentLine(), expectedLine);
    EXPECT_EQ(view->CurrentLineText(), QStringLiteral("  <Mapping id=\"last\" action=\"move\">"));
    // Seven digits here, against two in the small examples: the margin has to grow with the
    // numbers.
    const int numberWidth = view->meSource->fontMetrics().horizontalAdvance(QString::number(expectedLine));
    EXPECT_GE(view->meSource->viewport()->x(), numberWidth) << "the margin fits the line numbers shown";
    const long grown = ResidentKiB() - before;
    // Under the sanitizers every block carries their bookkeeping and a freed
    // one is held back a while: a tenth of the file is about what that
    // alone takes, so the bound there is a quarter, still far below the file.
    const long allowedKiB = fileKiB / (kTimeScale == 1 ? 10 : 4);
    // The difference is signed: if memory was given back meanwhile, it is negative and passes.
    EXPECT_LT(grown, allowedKiB) << "grew by " << grown << " KiB for a file of " << fileKiB << " KiB";
}

}  // namespace
}  // namespace ostrel::test
