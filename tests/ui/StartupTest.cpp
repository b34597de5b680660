// What the window does as it opens: its reader, and the schema it offers
// from the program's folder on the first show only.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

#include "DefaultSchema.h"
#include "MSXML6_TLB.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

struct DefaultSchemaCase {
    const char* name;
    std::function<void(const ScratchDir&)> prepare;
    bool offered;
};

void PrintTo(const DefaultSchemaCase& c, std::ostream* out) { *out << c.name; }

const DefaultSchemaCase kDefaultSchemaCases[] = {
    {"file", [](const ScratchDir& d) { d.Write(kDefaultSchemaName, "<xs:schema/>"); }, true},
    {"absent", [](const ScratchDir& d) { d.Write("Other.xsd", "<xs:schema/>"); }, false},
    {"folder_of_that_name", [](const ScratchDir& d) { fs::create_directory(d.PathOf(kDefaultSchemaName)); }, false},
    {"link_to_a_file",
     [](const ScratchDir& d) { fs::create_symlink(d.Write("real.xsd", "<xs:schema/>"), d.PathOf(kDefaultSchemaName)); },
     true},
    {"fifo_of_that_name", [](const ScratchDir& d) { ::mkfifo(d.PathOf(kDefaultSchemaName).c_str(), 0600); }, false},
};

class DefaultSchemaTest : public ::testing::TestWithParam<DefaultSchemaCase> {};

TEST_P(DefaultSchemaTest, OfferedOnlyWhenItIsAFile) {
    const ScratchDir dir;
    GetParam().prepare(dir);
    const QString folder = Q(dir.path().string());
    const QString expected = GetParam().offered ? QDir(folder).filePath(QStringLiteral("FileMapping.xsd")) : QString();
    EXPECT_EQ(DefaultSchemaIn(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, DefaultSchemaTest, ::testing::ValuesIn(kDefaultSchemaCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstShowTest, SchemaBesideTheProgramIsOfferedWhenTheWindowFirstShows) {
    const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FileMapping.xsd"));
    ASSERT_TRUE(QFileInfo(besideProgram).isFile()) << "the build puts one beside the tests";
    TModalAnswerer answerer;
    TOstrelMain window;
    EXPECT_TRUE(window.edXMLSchemaFile->text().isEmpty()) << "not before the window shows";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.edXMLSchemaFile->text(), besideProgram);
    EXPECT_TRUE(window.edXMLFile->text().isEmpty());
}

using ShowAgainTest = WindowTest;

TEST_F(ShowAgainTest, ShowingAgainKeepsWhatTheUserTyped) {
    Type(window.edXMLSchemaFile, QStringLiteral("my.xsd"));
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.edXMLSchemaFile->text(), QStringLiteral("my.xsd"));

    window.edXMLSchemaFile->clear();
    window.showMinimized();
    QTest::qWait(20);
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.edXMLSchemaFile->text().isEmpty()) << "a restored window is not a first show";
}

TEST(CreationTest, WindowStartsWithASilentReader) {
    TModalAnswerer answerer;
    TOstrelMain window;
    ASSERT_NE(window.FileReader, nullptr);
    EXPECT_TRUE(window.FileReader->Silent);
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST(CreationTest, ReaderThatCannotBeBuiltIsReportedAndTheWindowOpensAnyway) {
    TModalAnswerer answerer;
    std::optional<TCreationFailure> notInstalled(std::in_place, REGDB_E_CLASSNOTREG);
    TOstrelMain window;
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes.front().text, QStringLiteral("Class not registered"));
    EXPECT_EQ(answerer.boxes.front().title, QCoreApplication::applicationName());
    EXPECT_EQ(answerer.boxes.front().icon, QMessageBox::Critical);
    EXPECT_EQ(window.FileReader, nullptr);

    notInstalled.reset();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.edXMLFile->setText(Q(Example("valid.xml")));
    window.edXMLSchemaFile->setText(Q(Example("FileMapping.xsd")));
    QTest::mouseClick(window.bbtValidate, Qt::LeftButton);
    EXPECT_EQ(window.meDetail->toPlainText(), Q("The XML File, " + Example("valid.xml") + ", is VALID."));
    EXPECT_NE(window.FileReader, nullptr);
}

}  // namespace
}  // namespace ostrel::test
