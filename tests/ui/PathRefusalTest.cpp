// Paths the window refuses before any run: which count as a file, the box
// that tells the user, and the state the window is left in.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <sys/stat.h>

#include "ReadableFile.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// Puts paths of several kinds on disk through MakePath and checks which the window and
// IsExistingFile take for files. Rows of kRefusals go through a whole run and are judged by the
// box the answerer wrote down and by the emptied report; rows of kExisting go straight to
// IsExistingFile. A links test covers the accepted side, down to the verdict. Each path lives in a
// scratch folder that must outlast the check made on it.
enum class PathKind { Example, Empty, Missing, Folder, Fifo, DanglingLink, LinkToFile };

// Names inside `dir` are fixed, so asking twice for the same link or fifo in one folder throws:
// the name is taken. `example` matters only to Example and LinkToFile; other kinds may pass an
// empty one.
std::string MakePath(PathKind kind, const ScratchDir& dir, const std::string& example) {
    switch (kind) {
        case PathKind::Example:
            return example;
        case PathKind::Empty:
            return {};
        case PathKind::Missing:
            return dir.PathOf("no-such-file");
        case PathKind::Folder:
            fs::create_directory(dir.PathOf("folder"));
            return dir.PathOf("folder");
        case PathKind::Fifo:
            // mkfifo reports failure only by its result. Unchecked, the path would merely be
            // missing and the fifo rows would pass for the wrong reason.
            if (::mkfifo(dir.PathOf("fifo").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
            return dir.PathOf("fifo");
        case PathKind::DanglingLink:
            // create_symlink does not look at its target, so the link is made although "gone" is
            // never created.
            fs::create_symlink(dir.PathOf("gone"), dir.PathOf("dangling"));
            return dir.PathOf("dangling");
        case PathKind::LinkToFile:
            fs::create_symlink(example, dir.PathOf("link"));
            return dir.PathOf("link");
    }
    // Every enumerator returns inside the switch; only a value outside them gets here.
    return {};
}

constexpr char kNoXML[] = "A valid path to an XML file must be specified.";
constexpr char kNoSchema[] = "A valid path to an XML Schema file must be specified.";

struct RefusalCase {
    const char* name;
    PathKind xml;
    PathKind schema;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// All rows but the last pair one bad path with a good one, so the message shows which was refused.
// The fifo row would hang if a check opened it for reading, since that waits for a writer.
const RefusalCase kRefusals[] = {
    {"xml_empty", PathKind::Empty, PathKind::Example, kNoXML},
    {"xml_missing", PathKind::Missing, PathKind::Example, kNoXML},
    {"xml_folder", PathKind::Folder, PathKind::Example, kNoXML},
    {"xml_fifo_does_not_block", PathKind::Fifo, PathKind::Example, kNoXML},
    {"xml_dangling_link", PathKind::DanglingLink, PathKind::Example, kNoXML},
    {"schema_empty", PathKind::Example, PathKind::Empty, kNoSchema},
    {"schema_missing", PathKind::Example, PathKind::Missing, kNoSchema},
    {"schema_folder", PathKind::Example, PathKind::Folder, kNoSchema},
    {"both_wrong_names_the_xml_only", PathKind::Missing, PathKind::Empty, kNoXML},
};

// WindowTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PathRefusalTest : public WindowTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PathRefusalTest, OneErrorBoxAndAnEmptiedReport) {
    const RefusalCase& c = GetParam();
    const std::string xml = MakePath(c.xml, dir, Example("valid.xml"));
    const std::string schema = MakePath(c.schema, dir, Example("FileMapping.xsd"));
    // Text put there beforehand makes the later emptiness prove that the run cleared it.
    window.meDetail->setPlainText(QStringLiteral("the report of an earlier run"));

    Validate(Q(xml), Q(schema));

    // Must stop the test on failure: front() of an empty list is undefined.
    ASSERT_EQ(answerer.boxes.size(), 1u);
    const SeenBox& box = answerer.boxes.front();
    EXPECT_EQ(box.title, QStringLiteral("Error"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QString::fromLatin1(c.message));
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(box.buttonCount, 1);
    // The sum of both offsets may be 2, which leaves room for rounding of the centres: (1, 1)
    // passes, (2, 1) gives 3 and fails.
    EXPECT_LE(box.offCentre.manhattanLength(), 2) << "centred on the screen";
    // The cursor was recorded while the box was open. With no override cursor then, the optional
    // is empty and equals no shape, so this fails too.
    EXPECT_EQ(box.cursor, Qt::ArrowCursor) << "not the wait cursor while the user reads the box";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is gone after the run";
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_NE(window.FileReader, nullptr) << "the reader is rebuilt before the checks";

    // A direct call refuses the same paths with an empty report. The list of boxes keeps growing,
    // so one more box makes 2.
    EXPECT_EQ(window.RunValidation(xml, schema), "");
    EXPECT_EQ(answerer.boxes.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

using LinkTest = WindowTest;

TEST_F(LinkTest, LinksToFilesAreValidated) {
    const std::string xml = MakePath(PathKind::LinkToFile, dir, Example("valid.xml"));
    // Made by hand under its own name, because MakePath would use "link" again and throw.
    fs::create_symlink(Example("FileMapping.xsd"), dir.PathOf("schema-link.xsd"));
    Validate(Q(xml), Q(dir.PathOf("schema-link.xsd")));
    EXPECT_TRUE(answerer.boxes.empty());
    EXPECT_EQ(Shown(), Q("The XML File, " + xml + ", is VALID."));
}

// The path comes from a function because it has to be made in the running test's scratch folder,
// which does not exist yet when the table is built.
struct ExistingCase {
    const char* name;
    std::function<std::string(const ScratchDir&)> make;
    bool counts;
};

void PrintTo(const ExistingCase& c, std::ostream* out) { *out << c.name; }

class ExistingFileTest : public ::testing::TestWithParam<ExistingCase> {};

TEST_P(ExistingFileTest, OnlyFilesThatCanBeReadAtOnceCount) {
    const ScratchDir dir;
    EXPECT_EQ(ostrel::IsExistingFile(GetParam().make(dir)), GetParam().counts);
}

const ExistingCase kExisting[] = {
    {"regular_file", [](const ScratchDir& d) { return d.Write("a.xml", "<a/>"); }, true},
    {"empty_regular_file", [](const ScratchDir& d) { return d.Write("e.xml", ""); }, true},
    {"link_to_file", [](const ScratchDir& d) { return MakePath(PathKind::LinkToFile, d, d.Write("t.xml", "<a/>")); },
     true},
    {"empty_path", [](const ScratchDir& d) { return MakePath(PathKind::Empty, d, ""); }, false},
    {"missing", [](const ScratchDir& d) { return MakePath(PathKind::Missing, d, ""); }, false},
    {"folder", [](const ScratchDir& d) { return MakePath(PathKind::Folder, d, ""); }, false},
    {"link_to_folder",
     [](const ScratchDir& d) {
         // The link leads to the scratch folder that holds it, so no second folder is needed.
         fs::create_symlink(d.path(), d.PathOf("up"));
         return d.PathOf("up");
     },
     false},
    {"dangling_link", [](const ScratchDir& d) { return MakePath(PathKind::DanglingLink, d, ""); }, false},
    {"fifo", [](const ScratchDir& d) { return MakePath(PathKind::Fifo, d, ""); }, false},
    {"character_device", [](const ScratchDir&) { return std::string("/dev/null"); }, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, ExistingFileTest, ::testing::ValuesIn(kExisting),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
