// The About box, Exit, and the engine's plain message box as the window's
// program shows it.
#include <gtest/gtest.h>

#include <QTest>

#include "MessageBox.h"
#include "MessagePresenter.h"
#include "WindowFixture.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using BoxesTest = WindowTest;

TEST_F(BoxesTest, AboutSaysWhatTheProgramIsFor) {
    window.miAbout1->trigger();
    // ASSERT_EQ ends the test here when no box opened; front() on an empty container would be
    // undefined behaviour.
    ASSERT_EQ(answerer.boxes.size(), 1u);
    const SeenBox& box = answerer.boxes.front();
    EXPECT_EQ(box.title, QStringLiteral("Information"));
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.text, QStringLiteral("The Ostrel utility program simply allows you to compare\n"
                                       "an XML file against an XML Schema file (xsd) to ensure that your XML file\n"
                                       "is valid."));
    EXPECT_TRUE(box.linesFit) << "three lines, none of them wrapped";
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(box.buttonCount, 1);
    // manhattanLength() adds the sizes of both offsets, so a box off by (1, 1) passes and one off
    // by (2, 1) fails. The small allowance leaves room for rounding when an odd size is halved.
    EXPECT_LE(box.offCentre.manhattanLength(), 2) << "centred on the screen, not over the window";
}

TEST_F(BoxesTest, ExitClosesTheWindow) {
    ASSERT_TRUE(window.isVisible());
    window.miExit1->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(BoxesTest, EngineMessagesShowInAPlainBoxTitledWithTheProgramName) {
    MessageBoxPresenter presenter;
    // Declared after the presenter, so it is destroyed before it: the installation ends while the
    // presenter still exists. Keep this order.
    const PresenterInstallation installed(presenter);
    ShowMessage("First line\r\nsecond line");
    ASSERT_EQ(answerer.boxes.size(), 1u);
    const SeenBox& box = answerer.boxes.front();
    EXPECT_EQ(box.title, QStringLiteral("Ostrel"));
    // The same title is compared with a literal and with the application's name, so the test also
    // fails if the test program runs under another name.
    EXPECT_EQ(box.title, QCoreApplication::applicationName());
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.text, QStringLiteral("First line\r\nsecond line"));
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_LE(box.offCentre.manhattanLength(), 2);
}

// A reader that is not silent tells the user through the presenter; the
// window's own readers never do.
TEST_F(BoxesTest, OnlyANoisyReaderReachesThePresenter) {
    MessageBoxPresenter presenter;
    const PresenterInstallation installed(presenter);
    const std::string xml = Example("valid.xml");
    // The file exists but holds no XML. Both halves of the test use it, so the readers differ in
    // Silent, not in their input.
    const std::string brokenSchema = dir.Write("broken.xsd", "not a schema");

    Validate(Q(xml), Q(brokenSchema));
    // This must hold before the noisy run as well: the count of one further down is then that
    // reader's box alone.
    EXPECT_TRUE(answerer.boxes.empty()) << "the window's reader is silent";

    TXMLFileReader noisy;
    noisy.Silent = false;
    ValidateAndReport(noisy, xml, brokenSchema);
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes.front().title, QStringLiteral("Ostrel"));
    EXPECT_EQ(answerer.boxes.front().icon, QMessageBox::NoIcon);
    EXPECT_FALSE(answerer.boxes.front().text.isEmpty());
}

}  // namespace
}  // namespace ostrel::test
