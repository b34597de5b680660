// What the window does as it opens: its reader, the files named on the
// command line, and the schema it offers from the program's folder or its
// data folder, on the first show only.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

#include "DefaultSchema.h"
#include "MSXML6_TLB.h"
#include "StartRequest.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// One kind of folder: prepare fills a fresh scratch folder, and offered says whether
// DefaultSchemaIn must then give the schema's path or an empty text.
struct DefaultSchemaCase {
    const char* name;
    std::function<void(const ScratchDir&)> prepare;
    bool offered;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name; without it the
// struct would be printed as raw bytes.
void PrintTo(const DefaultSchemaCase& c, std::ostream* out) { *out << c.name; }

// Having the right name is not enough: a folder and a FIFO bearing it are not offered, while a
// link is followed to the file it names. The FIFO has no writer, so a check that opened it for
// plain reading would block.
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

// Where a schema lies before the program's folder is asked about: beside the program, in its data
// folder, in both or in neither.
struct ProgramLayoutCase {
    const char* name;
    bool besideProgram;
    bool inDataFolder;
};

void PrintTo(const ProgramLayoutCase& c, std::ostream* out) { *out << c.name; }

const ProgramLayoutCase kProgramLayouts[] = {
    {"beside_only", true, false},
    {"data_folder_only", false, true},
    {"both_beside_first", true, true},
    {"neither", false, false},
};

class ProgramLayoutTest : public ::testing::TestWithParam<ProgramLayoutCase> {};

TEST_P(ProgramLayoutTest, BesideTheProgramFirstThenItsDataFolder) {
    const ScratchDir dir;
    const QString program = Q(dir.PathOf("bin"));
    // The data folder is given relative to the program's, so cleanPath folds any ".." here;
    // DefaultSchemaFor must give the same folded path, since the texts are compared exactly.
    const QString data = QDir::cleanPath(QDir(program).filePath(QString::fromUtf8(kDataFolderFromProgram)));
    // Both folders are made in every case, so that only the presence of the schema file differs
    // between them.
    QDir().mkpath(program);
    QDir().mkpath(data);
    if (GetParam().besideProgram) dir.Write("bin/FileMapping.xsd", "<xs:schema/>");
    if (GetParam().inDataFolder) QFile(Q(Example("FileMapping.xsd"))).copy(QDir(data).filePath("FileMapping.xsd"));

    const QString expected = GetParam().besideProgram  ? QDir(program).filePath(QStringLiteral("FileMapping.xsd"))
                             : GetParam().inDataFolder ? QDir(data).filePath(QStringLiteral("FileMapping.xsd"))
                                                       : QString();
    EXPECT_EQ(DefaultSchemaFor(program), expected);
    EXPECT_FALSE(expected.contains(QStringLiteral(".."))) << "shown without steps back";
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramLayoutTest, ::testing::ValuesIn(kProgramLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The files of a command line read in `folder`.
StartFiles FilesNamedIn(const fs::path& folder, std::vector<std::string> words) {
    // Stays alive until the return expression has been evaluated, so the whole reading of the
    // command line happens inside its scope.
    const InFolder inside(folder);
    // The pointers lead into the strings of words, which is taken by value and not resized
    // afterwards. As for main, a null ends the array but is not counted: three words give a count
    // of 3 and four entries.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return ReadStartRequest(static_cast<int>(words.size()), argv.data()).Files;
}

// The window as the program makes it from its command line.
class WindowStartTest : public ::testing::Test {
protected:
    // The files must be set before the first show. Events are delivered once before showing, so
    // that a run queued too early would be caught, and once after, so that the run has ended when
    // this returns. A failed ASSERT here leaves only this function, not the calling test.
    void Start(const StartFiles& files) {
        window.SetStartFiles(files);
        DeliverQueuedEvents();
        EXPECT_TRUE(window.edXMLFile->text().isEmpty() && window.meDetail->toPlainText().isEmpty())
            << "nothing happens before the window shows";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        DeliverQueuedEvents();
    }
    void ShowAgain() {
        window.hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        DeliverQueuedEvents();
    }

    // Declared before the window, so it is ready for a box opened while the window is built and is
    // destroyed after it.
    ModalAnswerer answerer;
    TOstrelMain window;
};

TEST_F(WindowStartTest, NamedFilesAreFilledInFullAndValidatedOnceWhenShown) {
    Start(FilesNamedIn(ExamplesDir(), {"ostrel", "invalid.xml", "./FileMapping.xsd"}));
    // The words given are relative, one with "./" in front; the expected paths are absolute, with
    // links resolved and that step gone.
    const std::string xml = (fs::canonical(ExamplesDir()) / "invalid.xml").string();
    const std::string schema = (fs::canonical(ExamplesDir()) / "FileMapping.xsd").string();
    EXPECT_EQ(window.edXMLFile->text(), Q(xml));
    EXPECT_EQ(window.edXMLSchemaFile->text(), Q(schema)) << "the named schema, not the one beside the program";
    EXPECT_EQ(window.meDetail->toPlainText(), AsShown(ReferenceReport(xml, schema)));
    EXPECT_TRUE(answerer.boxes.empty());

    // Emptied so that a second run, on a plain second show or on restoring from minimised, would
    // leave its report to be seen.
    window.meDetail->clear();
    ShowAgain();
    window.showMinimized();
    DeliverQueuedEvents();
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DeliverQueuedEvents();
    EXPECT_TRUE(window.meDetail->toPlainText().isEmpty()) << "validated once, not on every show";
}

// The schema expected is the one beside the test program, whose presence FirstShowTest asserts. An
// empty report and no box together show that no run was tried.
TEST_F(WindowStartTest, XMLFileAloneIsFilledInBesideTheDefaultSchemaAndNotValidated) {
    Start({Example("valid.xml"), ""});
    EXPECT_EQ(window.edXMLFile->text(), Q(Example("valid.xml")));
    EXPECT_EQ(window.edXMLSchemaFile->text(),
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FileMapping.xsd")));
    EXPECT_TRUE(window.meDetail->toPlainText().isEmpty());
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(WindowStartTest, MissingNamedFileIsRefusedAsAClickWouldBe) {
    const ScratchDir dir;
    Start({dir.PathOf("absent.xml"), Example("FileMapping.xsd")});
    // Asserted, not just expected, because front() on an empty vector is undefined.
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes.front().text, QStringLiteral("A valid path to an XML file must be specified."));
    EXPECT_EQ(window.edXMLFile->text(), Q(dir.PathOf("absent.xml")));
    EXPECT_TRUE(window.meDetail->toPlainText().isEmpty());
}

TEST(FirstShowTest, SchemaBesideTheProgramIsOfferedWhenTheWindowFirstShows) {
    const QString besideProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("FileMapping.xsd"));
    // A precondition of the test: without that file the later comparison would fail for a reason
    // outside the window.
    ASSERT_TRUE(QFileInfo(besideProgram).isFile()) << "the build puts one beside the tests";
    ModalAnswerer answerer;
    TOstrelMain window;
    EXPECT_TRUE(window.edXMLSchemaFile->text().isEmpty()) << "not before the window shows";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.edXMLSchemaFile->text(), besideProgram);
    EXPECT_TRUE(window.edXMLFile->text().isEmpty());
}

using ShowAgainTest = WindowTest;

// The fixture has already shown the window once, so each show here is a later one.
TEST_F(ShowAgainTest, ShowingAgainKeepsWhatTheUserTyped) {
    Type(window.edXMLSchemaFile, QStringLiteral("my.xsd"));
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.edXMLSchemaFile->text(), QStringLiteral("my.xsd"));

    // The typed text above would also survive a window that fills any empty box on showing; an
    // empty box that stays empty rules that out.
    window.edXMLSchemaFile->clear();
    window.showMinimized();
    DeliverQueuedEvents();
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.edXMLSchemaFile->text().isEmpty()) << "a restored window is not a first show";
}

TEST(CreationTest, WindowStartsWithASilentReader) {
    ModalAnswerer answerer;
    TOstrelMain window;
    ASSERT_NE(window.FileReader, nullptr);
    EXPECT_TRUE(window.FileReader->Silent);
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST(CreationTest, ReaderThatCannotBeBuiltIsReportedAndTheWindowOpensAnyway) {
    ModalAnswerer answerer;
    // Must exist before the window, which builds its reader in its constructor. The optional lets
    // the failure end in mid-test, and in_place builds it there because it can be neither copied
    // nor moved.
    std::optional<CreationFailure> notInstalled(std::in_place, REGDB_E_CLASSNOTREG);
    TOstrelMain window;
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes.front().text, QStringLiteral("Class not registered"));
    EXPECT_EQ(answerer.boxes.front().title, QCoreApplication::applicationName());
    EXPECT_EQ(answerer.boxes.front().icon, QMessageBox::Critical);
    EXPECT_EQ(window.FileReader, nullptr);

    // Creation may succeed from here on. The reader is still null, so the click on Validate has to
    // make one, as the last check confirms.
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
