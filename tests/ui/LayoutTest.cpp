// The window's parts, where they sit, how they follow a resize, and how the
// keyboard moves through them.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QScrollBar>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <map>

#include "WindowFixture.h"
#include "WindowPlacement.h"

namespace ostrel::test {
namespace {

// The size of the central widget, without the menu bar. The two panels fill it from top to bottom:
// 90 + 205 = 295.
constexpr QSize kClientSize{387, 295};

// One row per widget. `designed` is x, y, width and height within the widget's parent, as
// geometry() gives them, not a position in the window.
struct ComponentCase {
    const char* name;
    const char* className;
    QWidget* (*member)(TOstrelMain&);
    QRect designed;
};

void PrintTo(const ComponentCase& c, std::ostream* out) { *out << c.name; }

const ComponentCase kComponents[] = {
    {"pnlSetup", "QFrame", [](TOstrelMain& w) -> QWidget* { return w.pnlSetup; }, {0, 0, 387, 90}},
    {"edXMLFile", "QLineEdit", [](TOstrelMain& w) -> QWidget* { return w.edXMLFile; }, {8, 24, 276, 21}},
    {"edXMLSchemaFile", "QLineEdit", [](TOstrelMain& w) -> QWidget* { return w.edXMLSchemaFile; }, {8, 64, 276, 21}},
    {"sbOpenXMLFile", "QToolButton", [](TOstrelMain& w) -> QWidget* { return w.sbOpenXMLFile; }, {286, 23, 23, 22}},
    {"sbOpenXMLSchemaFile",
     "QToolButton",
     [](TOstrelMain& w) -> QWidget* { return w.sbOpenXMLSchemaFile; },
     {287, 63, 23, 22}},
    {"bbtValidate", "QToolButton", [](TOstrelMain& w) -> QWidget* { return w.bbtValidate; }, {314, 22, 75, 64}},
    {"pnlDetail", "QFrame", [](TOstrelMain& w) -> QWidget* { return w.pnlDetail; }, {0, 90, 387, 205}},
};

class ComponentTest : public WindowTest, public ::testing::WithParamInterface<ComponentCase> {};

TEST_P(ComponentTest, NamedAndPlacedAsDesigned) {
    const ComponentCase& c = GetParam();
    // Searches the whole tree below the window by object name, so a widget that was never given
    // its name is not found, even if the member points to it.
    QWidget* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget, c.member(window)) << "the member has the object's name";
    // The run-time class is compared, not the member's declared type: a subclass with its own
    // meta-object would fail here.
    EXPECT_STREQ(widget->metaObject()->className(), c.className);
    EXPECT_EQ(widget->geometry(), c.designed);
}

INSTANTIATE_TEST_SUITE_P(Window, ComponentTest, ::testing::ValuesIn(kComponents),
                         [](const auto& info) { return std::string(info.param.name); });

using WindowShapeTest = WindowTest;

TEST_F(WindowShapeTest, ClientAreaAndPlace) {
    EXPECT_EQ(window.objectName(), QStringLiteral("OstrelMain"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ostrel"));
    EXPECT_EQ(window.centralWidget()->size(), kClientSize) << "below the menu bar";
    EXPECT_EQ(window.centralWidget()->y(), window.mmVerify->height());
    // The expected place is worked out from the screen the test runs on, so the test holds on a
    // small screen too, where the window has to move from its designed position.
    EXPECT_EQ(window.pos(), PlaceOnScreen(kDesignedPosition, window.size(), window.screen()->availableGeometry()));
}

TEST_F(WindowShapeTest, LabelsAndTheirText) {
    for (QLabel* label : {window.lblXMLFile, window.lblXMLSchema}) {
        EXPECT_EQ(label->parentWidget(), window.pnlSetup);
        // The caption is measured in the label's own font, so a wider font on the test machine
        // shows up as a label that is too narrow.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "no clipped caption";
    }
    EXPECT_EQ(window.lblXMLFile->text(), QStringLiteral("XML File"));
    EXPECT_EQ(window.lblXMLFile->pos(), QPoint(8, 8));
    EXPECT_EQ(window.lblXMLSchema->text(), QStringLiteral("XML Schema File"));
    EXPECT_EQ(window.lblXMLSchema->pos(), QPoint(8, 48));
    // Lower bounds, not exact widths: a label may grow for a wider font, but it must not shrink
    // below these sizes.
    EXPECT_GE(window.lblXMLFile->width(), 41);
    EXPECT_GE(window.lblXMLSchema->width(), 83);
}

TEST_F(WindowShapeTest, PanelsBevels) {
    EXPECT_EQ(window.pnlSetup->frameShape(), QFrame::Panel);
    EXPECT_EQ(window.pnlSetup->frameShadow(), QFrame::Raised);
    EXPECT_EQ(window.pnlDetail->frameShape(), QFrame::Panel);
    EXPECT_EQ(window.pnlDetail->frameShadow(), QFrame::Sunken);
}

// `available` is the part of the screen a window may use. It need not start at (0, 0): a second
// screen or a panel at the top shifts it.
struct PlacementCase {
    const char* name;
    QRect available;
    QPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, DesignedPlaceUnlessThatLeavesTheScreen) {
    // The window size is fixed here, so the expected points do not depend on how tall the menu bar
    // is on the test machine.
    EXPECT_EQ(PlaceOnScreen(kDesignedPosition, QSize(387, 316), GetParam().available), GetParam().expected);
}

// A window that would stick out at the right or bottom is moved back to that edge: 768 - 316 = 452
// and 500 - 387 = 113. "just_enough" ends exactly on the edges, 174 + 387 = 561 and 619 + 316 =
// 935, and stays. The left and top edges win over the others: on a 300 x 200 screen, 300 - 387 is
// negative, and the result is 0.
const PlacementCase kPlacements[] = {
    {"room_enough", {0, 0, 1920, 1080}, {174, 619}},       {"just_enough", {0, 0, 561, 935}, {174, 619}},
    {"short_screen", {0, 0, 1366, 768}, {174, 452}},       {"small_screen", {0, 0, 800, 600}, {174, 284}},
    {"narrow_screen", {0, 0, 500, 1080}, {113, 619}},      {"second_screen_right", {1920, 0, 1280, 1024}, {1920, 619}},
    {"panel_at_the_top", {0, 700, 1920, 380}, {174, 700}}, {"screen_smaller_than_window", {0, 0, 300, 200}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// Changes against the starting size, not absolute sizes. Negative values shrink the window.
struct ResizeCase {
    const char* name;
    int wider;
    int taller;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class AnchorTest : public WindowTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(AnchorTest, EditsStretchButtonsKeepTheirRightDistanceReportTakesTheRest) {
    const ResizeCase& c = GetParam();
    // The widgets are grouped by how they react to a wider window: these change width, the next
    // group moves, and the last does neither. None of them reacts to height.
    QWidget* stretched[] = {window.edXMLFile, window.edXMLSchemaFile};
    QWidget* following[] = {window.sbOpenXMLFile, window.sbOpenXMLSchemaFile, window.bbtValidate};
    QWidget* fixed[] = {window.lblXMLFile, window.lblXMLSchema};
    // Taken before the resize, because the expected rectangles are built from these and not from
    // the designed numbers.
    std::map<QWidget*, QRect> before;
    for (QWidget* w : {stretched[0], stretched[1], following[0], following[1], following[2], fixed[0], fixed[1]})
        before[w] = w->geometry();

    const QSize client = kClientSize + QSize(c.wider, c.taller);
    // The window grows by the same amounts as the client area, which assumes that the menu bar
    // keeps its height. For {100, 60} the client area goes from 387 x 295 to 487 x 355.
    window.resize(window.size() + QSize(c.wider, c.taller));
    // The new size can reach the central widget only after events are processed. Without the wait,
    // and the stop if it fails, the checks below would compare old geometry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.centralWidget()->size() == client; }));

    // adjusted() moves only the right edge here. With 100 more pixels, edXMLFile keeps its left
    // edge at 8 and goes from 276 to 376 wide.
    for (QWidget* w : stretched)
        EXPECT_EQ(w->geometry(), before[w].adjusted(0, 0, c.wider, 0)) << w->objectName().toStdString();
    // translated() keeps the size. With 100 more pixels, sbOpenXMLFile moves from x = 286 to 386,
    // so its distance to the right edge is unchanged.
    for (QWidget* w : following)
        EXPECT_EQ(w->geometry(), before[w].translated(c.wider, 0)) << w->objectName().toStdString();
    for (QWidget* w : fixed) EXPECT_EQ(w->geometry(), before[w]) << w->objectName().toStdString();
    EXPECT_EQ(window.pnlSetup->geometry(), QRect(0, 0, client.width(), 90));
    // The upper panel keeps its 90 pixels, and the lower one takes all the change in height: 355 -
    // 90 = 265 for a window 60 pixels taller.
    EXPECT_EQ(window.pnlDetail->geometry(), QRect(0, 90, client.width(), client.height() - 90));
    // contentsRect() already leaves out the panel's frame; the report keeps another 2 pixels free
    // on each side.
    EXPECT_EQ(window.meDetail->geometry(), window.pnlDetail->contentsRect().adjusted(2, 2, -2, -2));
}

const ResizeCase kResizes[] = {
    {"wider", 100, 0},
    {"wider_and_taller", 100, 60},
    {"narrower_and_shorter", -60, -40},
};

INSTANTIATE_TEST_SUITE_P(Sizes, AnchorTest, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

using KeyboardTest = WindowTest;

TEST_F(KeyboardTest, TabGoesThroughTheBoxesValidateAndTheReport) {
    window.activateWindow();
    // Until the window is active, QApplication::focusWidget() can be null, and the key clicks
    // below are sent to whatever it returns.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.edXMLFile->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window.edXMLFile; }));
    // The first box is listed again at the end, which shows that Tab runs in a circle. The "..."
    // buttons are left out of it.
    const QWidget* expected[] = {window.edXMLSchemaFile, window.bbtValidate, window.meDetail, window.edXMLFile};
    for (const QWidget* next : expected) {
        // Each key goes to the widget that has the focus now, so a step starts where the last one
        // ended, and one wrong stop usually makes the later ones fail too. The report must pass
        // Tab on as well instead of keeping it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << "expected " << next->objectName().toStdString();
    }
}

TEST_F(KeyboardTest, OnlyValidateTakesFocusAmongTheButtons) {
    // NoFocus keeps a widget out of the Tab order and also leaves the focus where it is on a
    // click. StrongFocus takes it both ways.
    EXPECT_EQ(window.sbOpenXMLFile->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.sbOpenXMLSchemaFile->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.bbtValidate->focusPolicy(), Qt::StrongFocus);
}

TEST_F(KeyboardTest, EnterInABoxStartsNoRun) {
    // Both boxes name usable example files, so a run started by a key would leave a report. With
    // empty boxes, an empty report would prove less.
    Type(window.edXMLFile, Q(Example("valid.xml")));
    Type(window.edXMLSchemaFile, Q(Example("FileMapping.xsd")));
    // Return and the keypad's Enter are different keys in Qt, so each is tried. Escape stands for
    // a cancel button.
    QTest::keyClick(window.edXMLFile, Qt::Key_Return);
    QTest::keyClick(window.edXMLSchemaFile, Qt::Key_Enter);
    QTest::keyClick(window.edXMLSchemaFile, Qt::Key_Escape);
    EXPECT_TRUE(window.meDetail->toPlainText().isEmpty()) << "there is no default button";
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_TRUE(window.isVisible()) << "and no cancel button";
}

TEST_F(KeyboardTest, ReportCannotBeEdited) {
    window.meDetail->setPlainText(QStringLiteral("report"));
    // With the cursor at the end, Backspace has a character to delete. At the start it would
    // change nothing, even in an editable box.
    window.meDetail->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.meDetail, QStringLiteral("typed"));
    QTest::keyClick(window.meDetail, Qt::Key_Backspace);
    EXPECT_EQ(window.meDetail->toPlainText(), QStringLiteral("report"));
    EXPECT_TRUE(window.meDetail->isReadOnly());
    EXPECT_EQ(window.meDetail->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(window.meDetail->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(KeyboardTest, LongReportWrapsAndScrollsDownward) {
    // One line without a space: wrapping only at word ends would leave it unbroken and bring up
    // the horizontal scroll bar.
    window.meDetail->setPlainText(QString(2000, QLatin1Char('x')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.meDetail->verticalScrollBar()->isVisible(); }));
    EXPECT_FALSE(window.meDetail->horizontalScrollBar()->isVisible()) << "unbroken text wraps too";
}

using MenuTest = WindowTest;

TEST_F(MenuTest, MenusHoldTheirItemsWithoutShortcutsIconsOrSeparators) {
    EXPECT_EQ(window.menuBar(), window.mmVerify);
    EXPECT_EQ(window.mmVerify->objectName(), QStringLiteral("mmVerify"));
    // Separators are actions too, so comparing whole lists checks the order and also that nothing
    // stands between or after the items.
    EXPECT_EQ(
        window.mmVerify->actions(),
        (QList<QAction*>{window.miFile1->menuAction(), window.miOptions1->menuAction(), window.miHelp1->menuAction()}));
    EXPECT_EQ(window.miFile1->title(), QStringLiteral("&File"));
    EXPECT_EQ(window.miOptions1->title(), QStringLiteral("&Options"));
    EXPECT_EQ(window.miHelp1->title(), QStringLiteral("&Help"));
    EXPECT_EQ(window.miFile1->actions(),
              (QList<QAction*>{window.miOpenXMLFile1, window.miOpenXMLSchemaFile1, window.miExit1}));
    EXPECT_EQ(window.miOptions1->actions(), QList<QAction*>{window.miFetchRemoteSchemas1});
    EXPECT_EQ(window.miHelp1->actions(), QList<QAction*>{window.miAbout1});

    const std::pair<QAction*, const char*> items[] = {{window.miOpenXMLFile1, "Open &XML File..."},
                                                      {window.miOpenXMLSchemaFile1, "Open XML &Schema File..."},
                                                      {window.miExit1, "E&xit"},
                                                      {window.miFetchRemoteSchemas1, "Fetch remote schemas"},
                                                      {window.miAbout1, "&About"}};
    for (const auto& [action, text] : items) {
        EXPECT_EQ(action->text(), QString::fromLatin1(text));
        // If two items shared an object name, the search would give the same action for both, and
        // the check would fail for one of them.
        EXPECT_EQ(window.findChild<QAction*>(action->objectName()), action);
        // The & in a text marks a mnemonic, which is separate from shortcut(): "E&xit" has the
        // first and must not have the second.
        EXPECT_TRUE(action->shortcut().isEmpty()) << text;
        EXPECT_TRUE(action->icon().isNull()) << text;
        EXPECT_FALSE(action->isSeparator()) << text;
    }
    EXPECT_EQ(window.miExit1->objectName(), QStringLiteral("miExit1"));
}

using GlyphTest = WindowTest;

// Counts distinct pixel values including alpha, so one colour at two opacities counts twice. A
// null image has no pixels and gives 0.
int ColourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

TEST_F(GlyphTest, WindowIconAndValidateGlyphAreLinkedIn) {
    const QImage icon = window.windowIcon().pixmap(QSize(32, 32)).toImage();
    // This has to come before the colour count: a null image has 0 colours and would pass the
    // limit of 16.
    ASSERT_FALSE(icon.isNull()) << "the resources were dropped from the program";
    // An icon may give a smaller pixmap than the one asked for, so the size shows that a full 32 x
    // 32 picture is there.
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_LE(ColourCount(icon), 16);

    EXPECT_EQ(window.bbtValidate->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(window.bbtValidate->iconSize(), QSize(16, 16));
    const QImage glyph = window.bbtValidate->icon().pixmap(QSize(16, 16)).toImage();
    ASSERT_FALSE(glyph.isNull());
    EXPECT_EQ(glyph.size(), QSize(16, 16));
    EXPECT_EQ(window.bbtValidate->text(), QStringLiteral("Validate"));
    EXPECT_EQ(window.sbOpenXMLFile->text(), QStringLiteral("..."));
    EXPECT_EQ(window.sbOpenXMLSchemaFile->text(), QStringLiteral("..."));
}

}  // namespace
}  // namespace ostrel::test
