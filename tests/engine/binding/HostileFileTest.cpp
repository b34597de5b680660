// Schemas and paths that are wrong: each run ends with a report that says
// why, never a hang on a device or FIFO, never a read the user did not ask for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;

// Compared as an exact prefix, including the CRLF, so a change to the wording or line ending of a
// failed run's report breaks the tests here that expect RunVerdict::Failed.
constexpr const char* kFailureStart =
    "Error parsing XML File, file structure not valid XML.\r\nNo XML document was read: ";
// Only the opening tag: whatever is appended has to end with </xs:schema>, or the schema is not
// well-formed and fails for a different reason than the row means to test.
const std::string kXs = "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>";

// Each call builds its own reader, so nothing held in a reader by one run can affect the next. The
// document comes first and the schema second; both are plain strings, so the compiler will not
// notice a swap.
RunOutcome RunOnce(const std::string& xml, const std::string& schema) {
    TXMLFileReader reader;
    reader.Silent = true;
    return ValidateAndReport(reader, xml, schema);
}

// The name becomes part of the test's name, so GoogleTest needs it unique and limited to letters,
// digits and underscores. The text is a std::string because several rows build it by appending to
// kXs.
struct BrokenSchemaRow {
    const char* name;
    std::string text;
    std::string phrase;
};

// Adds nothing to the GoogleTest base. The TEST cases further down use the same name without
// clashing, because the parameterized suite is registered with the prefix, as
// Schemas/HostileSchemaTest.
class HostileSchemaTest : public ::testing::TestWithParam<BrokenSchemaRow> {};

TEST_P(HostileSchemaTest, RunFailsNamingTheCause) {
    ScratchDir dir;
    // Wall-clock time, since a run blocked on a network or file wait would use hardly any CPU
    // time. The document is a valid one in each row, so the failure has to come from the schema.
    const auto start = Clock::now();
    const RunOutcome result = RunOnce(Example("valid.xml"), dir.Write("s.xsd", GetParam().text));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5 * kTimeScale);
    EXPECT_EQ(result.Verdict, RunVerdict::Failed);
    EXPECT_THAT(result.Report, StartsWith(kFailureStart));
    EXPECT_THAT(result.Report, HasSubstr(GetParam().phrase));
}

// The include and import rows refer to a type T that only the unreachable document could supply,
// so the schema cannot be completed without it. Their phrase is the location itself, which makes
// the report say which document was missing. The remote row uses an address reserved for
// documentation, where no real host answers.
INSTANTIATE_TEST_SUITE_P(
    Schemas, HostileSchemaTest,
    ::testing::Values(
        BrokenSchemaRow{"empty", "", "cannot be loaded"}, BrokenSchemaRow{"not_xml", "just words", "cannot be loaded"},
        BrokenSchemaRow{"xml_not_a_schema", "<FileMapping version='1'/>", "cannot be loaded"},
        BrokenSchemaRow{"facet_error",
                        kXs + "<xs:simpleType name='t'><xs:restriction base='xs:int'><xs:minInclusive "
                              "value='ten'/></xs:restriction></xs:simpleType></xs:schema>",
                        "ten"},
        // Documents that cannot be had fail a schema that needs something from them.
        BrokenSchemaRow{
            "missing_include",
            kXs + "<xs:include schemaLocation='nowhere.xsd'/><xs:element name='FileMapping' type='T'/></xs:schema>",
            "nowhere.xsd"},
        BrokenSchemaRow{"missing_import",
                        kXs + "<xs:import namespace='urn:x' schemaLocation='nowhere.xsd'/><xs:element "
                              "name='FileMapping' type='x:T' xmlns:x='urn:x'/></xs:schema>",
                        "nowhere.xsd"},
        BrokenSchemaRow{"remote_import",
                        kXs + "<xs:import namespace='urn:x' schemaLocation='https://192.0.2.1/x.xsd'/><xs:element "
                              "name='FileMapping' type='x:T' xmlns:x='urn:x'/></xs:schema>",
                        "https://192.0.2.1/x.xsd"}),
    [](const auto& info) { return info.param.name; });

// The two files include each other: a.xsd declares the element r and needs type T, which only
// b.xsd defines. A Valid verdict therefore shows both that the cycle ended and that T was found
// through it. When b.xsd is written a.xsd does not exist yet, which is harmless because nothing is
// loaded before RunOnce.
TEST(HostileSchemaTest, IncludeCyclesLoadOnce) {
    ScratchDir dir;
    dir.Write("b.xsd", kXs +
                           "<xs:include schemaLocation='a.xsd'/><xs:simpleType name='T'><xs:restriction "
                           "base='xs:string'/></xs:simpleType></xs:schema>");
    const auto a =
        dir.Write("a.xsd", kXs + "<xs:include schemaLocation='b.xsd'/><xs:element name='r' type='T'/></xs:schema>");
    EXPECT_EQ(RunOnce(dir.Write("r.xml", "<r>x</r>"), a).Verdict, RunVerdict::Valid);
}

TEST(HostileSchemaTest, FiftyThousandDeclarations) {
    ScratchDir dir;
    std::string schema = kXs;
    // The elements come before the types they name, so all 50000 references point forward. They
    // share 100 types by i % 100: e49999 gets T99, whose maxInclusive is 99, and the value 100 in
    // the document is just one too high.
    for (int i = 0; i < 50000; ++i)
        schema += "<xs:element name='e" + std::to_string(i) + "' type='T" + std::to_string(i % 100) + "'/>";
    for (int i = 0; i < 100; ++i)
        schema += "<xs:simpleType name='T" + std::to_string(i) +
                  "'><xs:restriction base='xs:int'><xs:maxInclusive value='" + std::to_string(i) +
                  "'/></xs:restriction></xs:simpleType>";
    schema += "</xs:schema>";
    const auto start = Clock::now();
    const RunOutcome result = RunOnce(dir.Write("r.xml", "<e49999>100</e49999>"), dir.Write("s.xsd", schema));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 60 * kTimeScale);
    EXPECT_EQ(result.Verdict, RunVerdict::Invalid);
    EXPECT_THAT(result.Report, HasSubstr("/e49999: value \"100\" must be less than or equal to maxInclusive"));
}

class HostilePathTest : public ::testing::Test {
protected:
    MessageRecorder boxes;
    ScratchDir dir;
    const std::string schema = Example("FileMapping.xsd");
    // Nobody opens the writing end, so a plain blocking open for reading would wait forever. The
    // check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::string Fifo(const char* name) {
        const std::string path = dir.PathOf(name);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    // Callers spoil one of the two paths and leave the other good, so the failure and the phrase
    // can only stem from the spoiled one.
    void ExpectFailedQuickly(const std::string& xml, const std::string& xsd, const std::string& phrase) {
        const auto start = Clock::now();
        const RunOutcome result = RunOnce(xml, xsd);
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5 * kTimeScale);
        EXPECT_EQ(result.Verdict, RunVerdict::Failed);
        EXPECT_THAT(result.Report, StartsWith(kFailureStart));
        EXPECT_THAT(result.Report, HasSubstr(phrase));
    }
};

TEST_F(HostilePathTest, FolderInEitherPlace) {
    ExpectFailedQuickly(dir.path().string(), schema, "it is a folder");
    ExpectFailedQuickly(Example("valid.xml"), dir.path().string(), "it is a folder");
}

// The two block in different ways: opening a FIFO waits for a writer, while /dev/zero opens at
// once but reading it never reaches an end. Testing for a regular file before reading covers both,
// hence the same phrase.
TEST_F(HostilePathTest, FifoAndDeviceInEitherPlaceNeverBlock) {
    const std::string fifo = Fifo("pipe");
    ExpectFailedQuickly(fifo, schema, "not a regular file");
    ExpectFailedQuickly(Example("valid.xml"), fifo, "not a regular file");
    ExpectFailedQuickly("/dev/zero", schema, "not a regular file");
    ExpectFailedQuickly(Example("valid.xml"), "/dev/zero", "not a regular file");
}

TEST_F(HostilePathTest, MissingFileNamesThePath) {
    ExpectFailedQuickly(dir.PathOf("vanished.xml"), schema, "vanished.xml");
}

TEST_F(HostilePathTest, AwkwardNamesAndLinksWork) {
    // The escapes are UTF-8 bytes for non-ASCII characters. A hex escape takes in every hex digit
    // that follows, so the character after one must not be 0-9 or a-f; here it is t, a space or a
    // dot.
    const std::string name = "with space 'quoted' \"double\" \xC3\xA9t\xC3\xA9 \xE6\x96\x87.xml";
    const std::string doc = dir.Write(
        name, "<FileMapping version='1'><Mapping id='a'><Source>s</Source><Target>t</Target></Mapping></FileMapping>");
    const RunOutcome result = RunOnce(doc, schema);
    // Compares the whole report, so the path has to appear byte for byte, with its quotes and
    // non-ASCII bytes neither escaped nor replaced.
    EXPECT_EQ(result.Report, "The XML File, " + doc + ", is VALID.");
    const std::string link = dir.PathOf("link.xml");
    std::filesystem::create_symlink(doc, link);
    EXPECT_EQ(RunOnce(link, schema).Verdict, RunVerdict::Valid);
}

// Run as an unprivileged user where the tests run as root, which reads anything.
TEST_F(HostilePathTest, UnreadableFileIsReportedNotRead) {
    // The folder is opened to 0755 so that a child running under another user can pass through it;
    // the refusal then comes from the file's own mode, 0000.
    const std::string doc = dir.Write("locked.xml", "<FileMapping version='1'/>");
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(doc.c_str(), 0000);
    // The run happens in a child process because giving up root cannot be undone in the test
    // process. Expectations checked in the child would not reach the parent's results, so the
    // child only sends the report through this pipe and the parent judges it.
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The group is changed first: once the user id is dropped, the process no longer has the
        // right to change its group. Exit code 3 means the privileges could not be dropped, and 4
        // below means the report was not written whole.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string report = RunOnce(doc, schema).Report;
        // Leaving through _exit runs no destructors or exit handlers, so the child's copies of the
        // fixture and of GoogleTest's state are not torn down while the parent still works with
        // the originals.
        const bool written = ::write(channel[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    // Ends when the child's writing end closes, which is why the parent closes its own copy first;
    // otherwise read would never return 0. Reading also has to come before waitpid: a child whose
    // report overfills the pipe waits in write until someone reads.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code, so this is checked before WEXITSTATUS. Both are
    // ASSERTs because the report means nothing if the child did not finish properly.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_THAT(report, StartsWith(kFailureStart));
    EXPECT_THAT(report, HasSubstr("Permission denied"));
}

// The file grows by a comment each time the run tells how far it has read:
// growth in the read's own steps, which lands inside the read on any machine.
TEST_F(HostilePathTest, FileThatGrowsWhileReadGetsAVerdict) {
    std::string doc = "<FileMapping version='1'>";
    for (int i = 0; i < 50000; ++i)
        doc += "<Mapping id='m" + std::to_string(i) + "'><Source>s</Source><Target>t" + std::to_string(i) +
               "</Target></Mapping>";
    const std::string path = dir.Write("growing.xml", doc + "</FileMapping>");
    // Opened in append mode after the document is complete, so each comment lands behind the
    // root's end tag, where XML still allows comments.
    std::ofstream out(path, std::ios::app);
    int grownBeforeItsEnd = 0;
    RunRequest request;
    request.DocumentPath = path;
    request.SchemaPaths = {schema};
    // Captures the stream and the counter by reference; both are declared before the run and
    // outlive it. Other stages return early, so the file grows only on reports about reading the
    // document.
    request.Hooks.OnProgress = [&](const RunProgress& told) {
        if (told.Stage != RunProgress::RunStage::ReadingDocument) return;
        // The size the read began with: growth before it is reached is growth during the read.
        if (told.BytesRead < told.TotalBytes) ++grownBeforeItsEnd;
        out << "<!-- more -->" << std::flush;
    };
    TXMLFileReader reader;
    reader.Silent = true;
    const auto start = Clock::now();
    const RunOutcome result = ValidateAndReport(reader, request);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 30 * kTimeScale);
    // Guards the test itself: if the reading stage reported progress only once or twice, the
    // verdict below would say nothing about a file that grows.
    EXPECT_GT(grownBeforeItsEnd, 10) << "the file grew while it was read";
    // How much of the added text the run takes in is left open, so either verdict will do, but a
    // Failed run will not.
    EXPECT_THAT(result.Verdict, AnyOf(RunVerdict::Valid, RunVerdict::Invalid));
}

}  // namespace
}  // namespace ostrel::test
