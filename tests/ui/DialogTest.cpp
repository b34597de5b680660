// Choosing files through the two open dialogs, from the "..." buttons and
// from the File menu.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>

#include "WindowFixture.h"

namespace ostrel::test {
namespace {

// One row per dialog. The window is passed to the two functions as an argument because the table
// is built before a test has a window to point into.
struct DialogCase {
    const char* name;
    QFileDialog* (*dialog)(TOstrelMain&);
    QLineEdit* (*box)(TOstrelMain&);
    const char* objectName;
    const char* title;
    const char* filter;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the row instead of
// dumping the struct's bytes.
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

const DialogCase kDialogs[] = {
    {"xml", [](TOstrelMain& w) { return w.dlgOpenXMLFile; }, [](TOstrelMain& w) { return w.edXMLFile; },
     "dlgOpenXMLFile", "Select an XML File", "XML Files (*.xml)"},
    {"schema", [](TOstrelMain& w) { return w.dlgOpenXMLSchemaFile; }, [](TOstrelMain& w) { return w.edXMLSchemaFile; },
     "dlgOpenXMLSchemaFile", "Select an XML Schema File", "XML Schema Files (*.xsd)"},
};

class DialogTest : public WindowTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogTest, OpensExistingFilesOfItsKind) {
    QFileDialog* dialog = GetParam().dialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QString::fromLatin1(GetParam().objectName));
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(GetParam().title));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromLatin1(GetParam().filter)});
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->isSizeGripEnabled());
}

// The "..." button and the menu item open the same dialog; either fills the box.
TEST_P(DialogTest, ButtonAndMenuItemFillTheBoxWithTheChosenFullPath) {
    QLineEdit* box = GetParam().box(window);
    QFileDialog* dialog = GetParam().dialog(window);
    // The row's name also picks the button, the menu item and the file extension. A row with a
    // name other than "xml" is treated as the schema row, so renaming one changes what is tested.
    const bool xml = std::string(GetParam().name) == "xml";
    const std::function<void()> openers[] = {
        [&] { QTest::mouseClick(xml ? window.sbOpenXMLFile : window.sbOpenXMLSchemaFile, Qt::LeftButton); },
        [&] { (xml ? window.miOpenXMLFile1 : window.miOpenXMLSchemaFile1)->trigger(); },
    };
    int opened = 0;
    for (const auto& open : openers) {
        // The counter gives each opener its own file, chosen0 and then chosen1, so the second pass
        // cannot succeed on text left by the first.
        const std::string chosen = dir.Write("chosen" + std::to_string(opened) + (xml ? ".xml" : ".xsd"), "<a/>");
        QFileDialog* seen = nullptr;
        // Set before open() is called, because the dialog is answered while open() runs. The
        // handler refers to locals of this pass, and the next pass replaces it with its own.
        answerer.onFileDialog = [&](QFileDialog& d) {
            seen = &d;
            AcceptFile(d, Q(chosen));
        };
        // Text that differs from the chosen path shows that the choice replaces what was typed
        // instead of being added to it.
        Type(box, QStringLiteral("typed by hand"));
        open();
        ++opened;
        EXPECT_EQ(seen, dialog) << "the same dialog every time";
        EXPECT_EQ(box->text(), Q(chosen));
    }
    EXPECT_EQ(answerer.fileDialogsSeen, 2);
}

TEST_P(DialogTest, CancelKeepsTheTypedText) {
    QLineEdit* box = GetParam().box(window);
    Type(box, QStringLiteral("typed/by/hand.x"));
    answerer.onFileDialog = [](QFileDialog& d) { d.reject(); };
    (std::string(GetParam().name) == "xml" ? window.miOpenXMLFile1 : window.miOpenXMLSchemaFile1)->trigger();
    EXPECT_EQ(answerer.fileDialogsSeen, 1);
    EXPECT_EQ(box->text(), QStringLiteral("typed/by/hand.x"));
}

TEST_P(DialogTest, ReopensOnTheLastChosenFileNotOnTheBoxText) {
    QLineEdit* box = GetParam().box(window);
    QAction* item = std::string(GetParam().name) == "xml" ? window.miOpenXMLFile1 : window.miOpenXMLSchemaFile1;
    // The extension matches neither dialog's filter, so one file name serves both rows, and the
    // choice does not depend on the filter.
    const std::string first = dir.Write("first/pick.any", "<a/>");
    answerer.onFileDialog = [&](QFileDialog& d) { AcceptFile(d, Q(first)); };
    item->trigger();
    ASSERT_EQ(box->text(), Q(first));

    // This file exists too, in another folder. A dialog that followed the box would have a real
    // file to offer, and the comparison below would catch it.
    Type(box, Q(dir.Write("elsewhere/typed.any", "<a/>")));
    QStringList offered;
    answerer.onFileDialog = [&](QFileDialog& d) {
        // Read before reject(), while the selection is still the one the dialog opened with.
        offered = d.selectedFiles();
        d.reject();
    };
    item->trigger();
    EXPECT_EQ(offered, QStringList{Q(first)});
    // Inside this loop `box` is a message box seen, not the line edit. ADD_FAILURE records each
    // one and lets the test go on.
    for (const SeenBox& box : answerer.boxes) ADD_FAILURE() << "unexpected box: " << box.text.toStdString();
    EXPECT_EQ(box->text(), Q(dir.PathOf("elsewhere/typed.any")));
}

TEST_P(DialogTest, ChoosingStartsNoRun) {
    window.meDetail->setPlainText(QStringLiteral("earlier report"));
    // Kept only to compare addresses. It is not dereferenced, so the comparison also works if no
    // reader has been built yet and the pointer is null.
    const TXMLFileReader* reader = window.FileReader.get();
    const std::string chosen = dir.Write("pick.any", "<a/>");
    answerer.onFileDialog = [&](QFileDialog& d) { AcceptFile(d, Q(chosen)); };
    (std::string(GetParam().name) == "xml" ? window.miOpenXMLFile1 : window.miOpenXMLSchemaFile1)->trigger();
    EXPECT_EQ(GetParam().box(window)->text(), Q(chosen));
    EXPECT_EQ(window.meDetail->toPlainText(), QStringLiteral("earlier report"));
    EXPECT_EQ(window.FileReader.get(), reader) << "no new reader was built";
    EXPECT_TRUE(answerer.boxes.empty());
}

// The row's name ends the test's name, as in Dialogs/DialogTest.CancelKeepsTheTypedText/schema.
// Names must therefore be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTest, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
