// Paths whose bytes are not UTF-8, as they reach the window: named on its
// command line or dropped from a file manager. The file validated is the
// one named, never a look-alike whose name a lossy conversion would give,
// and the report names it escaped.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "PathText.h"
#include "ShownName.h"
#include "StartRequest.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

enum class Arrival { CommandLine, Drop };

struct ArrivalCase {
    const char* name;
    Arrival arrival;
};

void PrintTo(const ArrivalCase& c, std::ostream* out) { *out << c.name; }

void Drop(QLineEdit* box, const std::string& path) {
    QMimeData data;
    // As a file manager encodes it: every byte that is not UTF-8 as %XX.
    data.setUrls({QUrl::fromEncoded(
        QByteArray("file://") + QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/"))});
    const QPoint middle = box->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
}

class PathBytesTest : public ::testing::TestWithParam<ArrivalCase> {
protected:
    ModalAnswerer answerer;
    ScratchDir dir;
    TOstrelMain window;
};

TEST_P(PathBytesTest, NamedFileIsTheOneValidated) {
    fs::create_directories(dir.path() / "d\xE9");
    const std::string schema = dir.PathOf("d\xE9/FileMapping.xsd");
    const std::string xml = dir.PathOf("x\xE9.xml");
    fs::copy_file(Example("FileMapping.xsd"), schema);
    fs::copy_file(Example("invalid.xml"), xml);
    fs::copy_file(Example("valid.xml"), dir.PathOf("x\xEF\xBF\xBD.xml"));

    if (GetParam().arrival == Arrival::CommandLine) {
        window.SetStartFiles({xml, schema});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    } else {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Drop(window.edXMLFile, xml);
        Drop(window.edXMLSchemaFile, schema);
        QTest::mouseClick(window.bbtValidate, Qt::LeftButton);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window.meDetail->toPlainText().isEmpty() || !answerer.boxes.empty(); }, 10000));
    EXPECT_EQ(PathOfText(window.edXMLFile->text()), xml);
    EXPECT_EQ(PathOfText(window.edXMLSchemaFile->text()), schema);
    EXPECT_TRUE(answerer.boxes.empty()) << "both paths name files";
    const QString report = window.meDetail->toPlainText();
    EXPECT_TRUE(report.startsWith(Q("The XML File, " + ShownName(xml) + ", is INVALID.\n"))) << report.toStdString();
    EXPECT_EQ(report, AsShown(ReferenceReport(xml, schema)));
}

INSTANTIATE_TEST_SUITE_P(Arrivals, PathBytesTest,
                         ::testing::Values(ArrivalCase{"command_line", Arrival::CommandLine},
                                           ArrivalCase{"drop", Arrival::Drop}),
                         [](const auto& info) { return std::string(info.param.name); });

// Qt's file dialog lists a name that is not UTF-8 with U+FFFD in it, as it
// lists a UTF-8 name holding U+FFFD: picked beside such a look-alike, the
// choice is refused rather than taken for the look-alike.
TEST(PathBytesDialogTest, ChoiceBesideALookAlikeIsRefused) {
    ModalAnswerer answerer;
    ScratchDir dir;
    TOstrelMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::string xml = dir.PathOf("x\xE9.xml");
    fs::copy_file(Example("invalid.xml"), xml);
    fs::copy_file(Example("valid.xml"), dir.PathOf("x\xEF\xBF\xBD.xml"));
    window.edXMLFile->setText(QStringLiteral("kept"));
    answerer.onFileDialog = [&](QFileDialog& dialog) {
        AcceptFile(dialog, QFile::decodeName(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))));
    };
    window.miOpenXMLFile1->trigger();
    EXPECT_EQ(answerer.fileDialogsSeen, 1);
    EXPECT_EQ(window.edXMLFile->text(), QStringLiteral("kept"));
    ASSERT_EQ(answerer.boxes.size(), 1u);
}

}  // namespace
}  // namespace ostrel::test
