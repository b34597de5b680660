// The validation run that the window and the command line share: its
// verdicts, its report, and the outcome as data.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "OccurrenceBounds.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// GoogleTest builds a new fixture for each test, so runs inside one test share a reader while
// separate tests do not. Several tests lean on this: they run twice on the same reader to see what
// the first run leaves for the second.
class ValidateAndReportTest : public ::testing::Test {
protected:
    MessageRecorder boxes;
    ScratchDir dir;
    TXMLFileReader reader;
    void SetUp() override { reader.Silent = true; }
};

TEST_F(ValidateAndReportTest, ValidInvalidAndBrokenSchema) {
    const std::string schema = Example("FileMapping.xsd");
    const RunOutcome valid = ValidateAndReport(reader, Example("valid.xml"), schema);
    EXPECT_EQ(valid.Verdict, RunVerdict::Valid);
    EXPECT_EQ(valid.Report, "The XML File, " + Example("valid.xml") + ", is VALID.");
    EXPECT_FALSE(reader.FreshReader);
    EXPECT_EQ(reader.FileName, "") << "the closing parse has no file";

    const RunOutcome invalid = ValidateAndReport(reader, Example("invalid.xml"), schema);
    EXPECT_EQ(invalid.Verdict, RunVerdict::Invalid);
    // The index in the path counts from one, as in XPath, so this is the second Mapping element.
    EXPECT_THAT(invalid.Report, HasSubstr("/FileMapping/Mapping[2]/@action: value \"move\" not in enumeration"));
    // The count closes the report with no line break after it, so the check pins the end of the
    // text as well as the number.
    EXPECT_TRUE(invalid.Report.ends_with("------------\r\n\r\n\r\nNum of errors: 6"));

    // The schema file is well-formed XML whose root is no schema, and the document is a valid one.
    // The run fails because of the schema alone, yet the report opens with the same first line as
    // for an unreadable document.
    const RunOutcome broken = ValidateAndReport(reader, Example("valid.xml"), dir.Write("b.xsd", "<nope/>"));
    EXPECT_EQ(broken.Verdict, RunVerdict::Failed);
    EXPECT_THAT(broken.Report, StartsWith("Error parsing XML File, file structure not valid XML.\r\n"
                                          "No XML document was read: The schema '"));
    // First and last line feed at the same place means there is just one, the one that ends the
    // report's first line.
    EXPECT_EQ(broken.Report.find('\n'), broken.Report.rfind('\n')) << "the reason is one line";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ValidateAndReportTest, WarningsMakeAValidReportWithWarnings) {
    // An element declared without a type accepts any content and attributes, so the schema itself
    // has nothing to say against the document.
    dir.Write("any.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'/></xs:schema>");
    // XML lets an attribute be declared twice and keeps the first declaration. The parser warns of
    // the second but counts no error, which is what this test needs.
    const auto doc =
        dir.Write("w.xml", "<!DOCTYPE r [<!ATTLIST r a CDATA #IMPLIED><!ATTLIST r a CDATA #IMPLIED>]><r/>");
    const RunOutcome result = ValidateAndReport(reader, doc, dir.PathOf("any.xsd"));
    EXPECT_EQ(result.Verdict, RunVerdict::ValidWithWarnings);
    EXPECT_THAT(result.Report, StartsWith("The XML File, " + doc +
                                          ", is VALID, but contains WARNINGS.\r\n\r\n"
                                          "XML Validation Error (-"));
    EXPECT_THAT(result.Report, HasSubstr("already been declared"));
    EXPECT_TRUE(result.Report.ends_with("\r\n"));
}

// The window's report of a document checked against a schema set with a
// document left out: a warning, for every document the reader checks.
TEST_F(ValidateAndReportTest, ALeftOutSchemaDocumentIsAWarningOfEveryRun) {
    // gone.xsd is never written to the scratch folder. The element r is declared in main.xsd
    // itself, so the document can still be valid without the included file.
    const auto schema = dir.Write("main.xsd",
                                  "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
                                  "<xs:include schemaLocation='gone.xsd'/><xs:element name='r'/></xs:schema>");
    const std::string warning = "XML Validation Error (-1072938991) - The schema document 'gone.xsd' was not read: ";
    // The second pass uses the same reader and schema path, so a warning given only on the first
    // load would be missing from it.
    for (int run = 0; run < 2; ++run) {
        const auto doc = dir.Write("r.xml", "<r/>");
        const RunOutcome result = ValidateAndReport(reader, doc, schema);
        EXPECT_EQ(result.Verdict, RunVerdict::ValidWithWarnings) << result.Report;
        EXPECT_THAT(result.Report,
                    StartsWith("The XML File, " + doc + ", is VALID, but contains WARNINGS.\r\n\r\n" + warning));
        ASSERT_TRUE(result.Messages);
        // Detail(0) is read next, so the test must stop here if the list is empty.
        ASSERT_EQ(result.Messages->Count(), 1u);
        EXPECT_EQ(result.Messages->Detail(0).Kind, MessageKind::Warning);
        // The warning is about the schema set and not about a place in the document, so its line
        // is 0.
        EXPECT_EQ(result.Messages->Detail(0).Line, 0);
    }
    const RunOutcome invalid = ValidateAndReport(reader, dir.Write("x.xml", "<x/>"), schema);
    EXPECT_EQ(invalid.Verdict, RunVerdict::Invalid);
    EXPECT_THAT(invalid.Report, HasSubstr(warning));
    // The report holds the warning and the error for the undeclared root x, and the count is still
    // 1: warnings are not counted as errors.
    EXPECT_THAT(invalid.Report, HasSubstr("Num of errors: 1"));
}

TEST_F(ValidateAndReportTest, ReusedReaderDoesNotCarryAnEarlierDocument) {
    // This run leaves six errors behind in the reader. The next run cannot read its document and
    // must report that, not the earlier result.
    ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    const RunOutcome missing = ValidateAndReport(reader, dir.PathOf("gone.xml"), Example("FileMapping.xsd"));
    EXPECT_EQ(missing.Verdict, RunVerdict::Failed);
    EXPECT_THAT(missing.Report, HasSubstr("gone.xml"));
}

// Each row is a run that fails before any document is checked. The text, the code and the system
// error must agree with the cause, and the report must be the fixed first line followed by the
// same text.
TEST_F(ValidateAndReportTest, FailedRunGivesItsReasonAsAField) {
    struct Row {
        const char* name;
        std::string document;
        std::string schema;
        const char* phrase;
        FailureCode code;
        // The errno value expected in the outcome, or 0 where the failure does not come with one,
        // such as a fifo or a schema that cannot be used.
        int systemError;
    };
    const std::string folder = dir.path().string();
    const std::string fifo = dir.PathOf("fifo.xml");
    // A plain open of a fifo for reading waits for a writer, and none comes here. The run has to
    // notice the kind of file first, or the test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string locked = dir.Write("locked.xml", "<FileMapping/>");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const bool root = ::geteuid() == 0;  // root reads it anyway
    // The rows share one reader, so a value left over from a row would show in the next: the
    // folder gives EISDIR, and the fifo after it must be back at 0.
    for (const Row& row :
         {Row{"missing document", dir.PathOf("gone.xml"), Example("FileMapping.xsd"), "gone.xml",
              FailureCode::DocumentUnreadable, ENOENT},
          Row{"folder as document", folder, Example("FileMapping.xsd"), "it is a folder",
              FailureCode::DocumentUnreadable, EISDIR},
          Row{"fifo as document", fifo, Example("FileMapping.xsd"), "not a regular file",
              FailureCode::DocumentUnreadable, 0},
          Row{"document without permission", locked, Example("FileMapping.xsd"), "locked.xml",
              root ? FailureCode::None : FailureCode::DocumentUnreadable, EACCES},
          Row{"broken schema", Example("valid.xml"), dir.Write("b.xsd", "<nope/>"), "b.xsd", FailureCode::Other, 0},
          Row{"missing schema", Example("valid.xml"), dir.PathOf("gone.xsd"), "gone.xsd", FailureCode::Other, 0}}) {
        // None marks the row that cannot fail for this user, since permissions do not hold root
        // back.
        if (row.code == FailureCode::None) continue;
        const RunOutcome outcome = ValidateAndReport(reader, row.document, row.schema);
        EXPECT_EQ(outcome.Verdict, RunVerdict::Failed) << row.name;
        EXPECT_EQ(outcome.Failure.Code, row.code) << row.name;
        EXPECT_EQ(outcome.Failure.SystemError, row.systemError) << row.name;
        EXPECT_THAT(outcome.Failure.Text, StartsWith("No XML document was read: ")) << row.name;
        EXPECT_THAT(outcome.Failure.Text, HasSubstr(row.phrase)) << row.name;
        EXPECT_EQ(outcome.Failure.Text.find_first_of("\r\n"), std::string::npos) << row.name;
        EXPECT_EQ(outcome.Report, "Error parsing XML File, file structure not valid XML.\r\n" + outcome.Failure.Text)
            << row.name;
        // These runs have no message list at all, unlike a run cancelled while it reads, which
        // also ends as Failed but keeps the messages found so far.
        EXPECT_EQ(outcome.Messages, nullptr) << row.name;
    }
}

TEST_F(ValidateAndReportTest, MessagesCarryTheirDetails) {
    const RunOutcome outcome = ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    ASSERT_NE(outcome.Messages, nullptr);
    ASSERT_EQ(outcome.Messages->Count(), 6u);
    // Messages count from zero, so this is the second of the six.
    const MessageDetail& enumeration = outcome.Messages->Detail(1);
    EXPECT_EQ(enumeration.Kind, MessageKind::Error);
    EXPECT_EQ(enumeration.Line, 8);
    EXPECT_LT(enumeration.Code, 0) << "codes are failure statuses";
    EXPECT_THAT(enumeration.Message, HasSubstr("value 'move' not in enumeration")) << "the raw text, untouched";
    // Strings and Detail use the same index. The report form puts the value in double quotes,
    // while the detail above keeps the parser's single quotes.
    EXPECT_THAT(outcome.Messages->Strings(1), HasSubstr("value \"move\" not in enumeration"));
    EXPECT_TRUE(outcome.Failure.Text.empty());
    EXPECT_EQ(outcome.Failure.Code, FailureCode::None);
}

// The second run finds nothing. If the first outcome merely pointed at a list the reader reuses,
// its count would drop from 6 to 0 here.
TEST_F(ValidateAndReportTest, OutcomeOutlivesTheNextRunOnTheSameReader) {
    const RunOutcome first = ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    const RunOutcome second = ValidateAndReport(reader, Example("valid.xml"), Example("FileMapping.xsd"));
    ASSERT_NE(first.Messages, nullptr);
    EXPECT_EQ(first.Messages->Count(), 6u);
    // A valid run gives an empty list, not a null one, so callers can tell it from a run that read
    // nothing.
    ASSERT_NE(second.Messages, nullptr);
    EXPECT_EQ(second.Messages->Count(), 0u);
}

TEST_F(ValidateAndReportTest, ShownNameStandsForTheDocumentEverywhere) {
    // The Bad element is not in the schema, so the run yields a report with messages, where the
    // real path could slip in as well as in the first line.
    const std::string copy = dir.Write("copy-of-input.xml", "<FileMapping version='1'><Bad/></FileMapping>");
    const RunOutcome invalid = ValidateAndReport(
        reader,
        {.DocumentPath = copy, .ShownName = "<stdin>", .SchemaPaths = {Example("FileMapping.xsd")}, .Hooks = {}});
    EXPECT_EQ(invalid.Verdict, RunVerdict::Invalid);
    EXPECT_THAT(invalid.Report, StartsWith("The XML File, <stdin>, is INVALID."));
    EXPECT_THAT(invalid.Report, Not(HasSubstr("copy-of-input")));

    // The same rule on the failing path: the file does not exist, and the reason must name it by
    // its shown name.
    const std::string gone = dir.PathOf("gone-input.xml");
    const RunOutcome failed = ValidateAndReport(
        reader,
        {.DocumentPath = gone, .ShownName = "<stdin>", .SchemaPaths = {Example("FileMapping.xsd")}, .Hooks = {}});
    EXPECT_THAT(failed.Failure.Text, HasSubstr("<stdin>"));
    EXPECT_THAT(failed.Report, Not(HasSubstr("gone-input")));

    // Only the failure's own text names the document: the report's words
    // around it stay, whatever the path spells.
    const RunOutcome wordlike = ValidateAndReport(
        reader,
        {.DocumentPath = "read", .ShownName = "<stdin>", .SchemaPaths = {Example("FileMapping.xsd")}, .Hooks = {}});
    // The path "read" is also a word of the fixed opening. Replacing it throughout the text would
    // give "No XML document was <stdin>: " and fail here.
    EXPECT_THAT(wordlike.Failure.Text, StartsWith("No XML document was read: "));
    EXPECT_THAT(wordlike.Failure.Text, HasSubstr("'<stdin>'"));
}

TEST_F(ValidateAndReportTest, SeveralSchemasAreAllLoaded) {
    const std::string items = dir.Write("items.xsd",
                                        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' "
                                        "targetNamespace='urn:items' elementFormDefault='qualified'>"
                                        "<xs:element name='item' type='xs:int'/></xs:schema>");
    // The import gives a namespace but no schemaLocation, so the declaration of i:item can come
    // only from the other file in the request's list.
    const std::string root = dir.Write("root.xsd",
                                       "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:i='urn:items'>"
                                       "<xs:import namespace='urn:items'/>"
                                       "<xs:element name='root'><xs:complexType><xs:sequence><xs:element "
                                       "ref='i:item'/></xs:sequence></xs:complexType></xs:element>"
                                       "</xs:schema>");
    // The text x is no xs:int. An error at /root/i:item therefore shows that the type from
    // items.xsd was loaded and applied through the reference in root.xsd.
    const std::string doc = dir.Write("d.xml", "<root xmlns:i='urn:items'><i:item>x</i:item></root>");
    const RunOutcome outcome =
        ValidateAndReport(reader, {.DocumentPath = doc, .ShownName = {}, .SchemaPaths = {items, root}, .Hooks = {}});
    EXPECT_EQ(outcome.Verdict, RunVerdict::Invalid) << outcome.Report;
    EXPECT_THAT(outcome.Report, HasSubstr("/root/i:item"));
}

// A schema that takes any number of empty or text-holding <e> in <r>.
constexpr std::string_view kOpenSchema =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
    "<xs:element name='r'><xs:complexType><xs:sequence>"
    "<xs:element name='e' type='xs:string' minOccurs='0' maxOccurs='unbounded'/>"
    "</xs:sequence></xs:complexType></xs:element></xs:schema>";

// Many small elements after one with an attribute the schema does not
// allow, so that a run cut short has already found an error.
std::string ManyElements(std::size_t count, std::string_view between) {
    std::string text = "<r><e bad='1'/>";
    for (std::size_t i = 0; i < count; ++i) {
        text += "<e>item</e>";
        // The type of r holds elements only, and white space between them is allowed there, so a
        // line break adds no error. With an empty string the whole document is a single line.
        text += between;
    }
    return text + "</r>";
}

TEST_F(ValidateAndReportTest, ProgressRisesToTheFileSize) {
    const std::string schema = dir.Write("open.xsd", kOpenSchema);
    // Each round adds 12 bytes, the opening 15 and the end tag 4, so the file has 3,600,019 bytes,
    // enough for many blocks.
    const std::string doc = dir.Write("big.xml", ManyElements(300'000, "\n"));
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(doc));
    std::vector<RunProgress> reports;
    RunRequest request;
    request.DocumentPath = doc;
    request.SchemaPaths = {schema};
    request.Hooks.OnProgress = [&](const RunProgress& progress) { reports.push_back(progress); };

    const RunOutcome outcome = ValidateAndReport(reader, request);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Invalid);
    EXPECT_FALSE(outcome.Cancelled);
    // One report for the schema and at least two for the document, so that the loop below has a
    // rise to compare.
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front().Stage, RunProgress::RunStage::LoadingSchema);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].Stage, RunProgress::RunStage::ReadingDocument);
        EXPECT_EQ(reports[i].TotalBytes, size);
        // Report 0 belongs to the schema stage, so the first pair of document reports that can be
        // compared is 1 and 2.
        if (i > 1) {
            EXPECT_GT(reports[i].BytesRead, reports[i - 1].BytesRead);
        }
    }
    EXPECT_EQ(reports.back().BytesRead, size);
    // Not one report per block: a bar is told now and then, not flooded.
    EXPECT_LT(reports.size(), size / (32 * 1024));
}

struct CancelCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // characters that GoogleTest allows there.
    const char* name;
    std::string document;
};

class CancelledRunTest : public ValidateAndReportTest, public ::testing::WithParamInterface<CancelCase> {};

// The cancel is driven by the run's own progress: the first report of the reading stage sets the
// flag, and the next ask of the cancel hook answers yes. So the schema is loaded by then and some
// of the document has been read, whatever the speed of the machine.
TEST_P(CancelledRunTest, StopsSoonAndIsNeverValid) {
    const std::string schema = dir.Write("open.xsd", kOpenSchema);
    const std::string doc = dir.Write("doc.xml", GetParam().document);
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(doc));
    bool progressSeen = false;
    RunRequest request;
    request.DocumentPath = doc;
    request.ShownName = "shown.xml";
    request.SchemaPaths = {schema};
    request.Hooks.OnProgress = [&](const RunProgress& progress) {
        if (progress.Stage == RunProgress::RunStage::ReadingDocument) progressSeen = true;
    };
    // Once true it stays true, so it does not matter which part of the run asks first or how
    // often.
    request.Hooks.CancelRequested = [&] { return progressSeen; };

    const RunOutcome outcome = ValidateAndReport(reader, request);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_EQ(outcome.TotalBytes, size);
    EXPECT_GT(outcome.BytesRead, 0u);
    // For the smallest of the documents, 4,400,019 bytes, the run must stop before byte 550,002.
    EXPECT_LT(outcome.BytesRead, size / 8) << "the cancel took effect soon";
    ASSERT_TRUE(outcome.Messages);
    std::string block;
    outcome.Messages->AppendText(block);
    // The expected report is built from the outcome's own fields, because the place where the run
    // stops is not fixed. This also checks that the text and the fields agree.
    EXPECT_EQ(outcome.Report, "Validation of the XML File, shown.xml, was cancelled after " +
                                  std::to_string(outcome.BytesRead) + " of " + std::to_string(size) + " bytes; " +
                                  std::to_string(CountErrors(*outcome.Messages)) + " errors found so far:\r\n\r\n" +
                                  block);
    // The comparison heeds case: "Validation" at the start of the report passes, while VALID and
    // INVALID as verdict words do not.
    EXPECT_THAT(outcome.Report, Not(HasSubstr("VALID")));
    EXPECT_TRUE(boxes.shown.empty()) << "a cancel is no error to show";

    // The reader serves the next run as if nothing had been cancelled.
    const RunOutcome next = ValidateAndReport(reader, Example("valid.xml"), Example("FileMapping.xsd"));
    EXPECT_EQ(next.Verdict, RunVerdict::Valid);
    EXPECT_FALSE(next.Cancelled);
}

INSTANTIATE_TEST_SUITE_P(Documents, CancelledRunTest,
                         ::testing::Values(CancelCase{"ManySmallElements", ManyElements(400'000, "\n")},
                                           CancelCase{"NoLineBreaks", ManyElements(400'000, "")},
                                           CancelCase{"HugeTextNode",
                                                      "<r><e>" + std::string(8u << 20, 'x') + "</e></r>"}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(ValidateAndReportTest, CancelFoundBetweenEventsStopsTheRun) {
    // A document read in one block, cancelled only when asked again after
    // that block is in: the events notice it before the end of the input,
    // so the bad element at the end is never reached.
    const std::string schema = dir.Write("open.xsd", kOpenSchema);
    std::string text = ManyElements(3500, "");
    // The end tag </r> has four characters, so the bad element goes in just before it as the last
    // child. The file then has 38,525 bytes.
    text.insert(text.size() - 4, "<bad/>");
    const std::string doc = dir.Write("small.xml", text);
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(doc));
    // Stays at -1 until the whole file is read, then counts the asks of the cancel hook from 0.
    int askedSinceAllRead = -1;
    RunRequest request;
    request.DocumentPath = doc;
    request.SchemaPaths = {schema};
    request.Hooks.OnProgress = [&](const RunProgress& progress) {
        // The test for a negative count keeps a repeated report of the full size from starting the
        // count again.
        if (progress.BytesRead == size && askedSinceAllRead < 0) askedSinceAllRead = 0;
    };
    // While the count is -1 the first condition stops the evaluation and nothing is added. After
    // the read, the first ask makes it 1 and says no, the second makes it 2 and says yes.
    request.Hooks.CancelRequested = [&] { return askedSinceAllRead >= 0 && ++askedSinceAllRead >= 2; };
    const RunOutcome outcome = ValidateAndReport(reader, request);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    ASSERT_TRUE(outcome.Messages);
    // The one error is the attribute at the start. Had the run gone on to <bad/>, there would be
    // two.
    EXPECT_EQ(CountErrors(*outcome.Messages), 1u) << outcome.Report;
}

// A cancel while the schema loads ends the run at once, as cancelled,
// whether it comes at the run's first ask, while the documents are first
// measured, while the parser reads the types or at the load's last ask; the
// schema is not taken for broken, so the next run loads and uses it. The
// cancel comes at a known point of the load's own work: the load asks the
// cancel hook as it goes, and the asks of an unstopped load, and of the
// first measuring alone, are counted first.
struct LoadCancel {
    const char* name;
    // The ask that says yes, from the counts of an unstopped load.
    std::uint64_t (*askOf)(std::uint64_t measuringAsks, std::uint64_t loadAsks);
};

class CancelledLoadTest : public ValidateAndReportTest, public ::testing::WithParamInterface<LoadCancel> {
protected:
    // These members are made after those of the base fixture, so the scratch folder they are
    // written to already exists.
    const std::string schema = dir.Write("slow.xsd", SlowLoadingSchema(12'000));
    // Four bytes long, which is the total that the report of a cancelled load must name.
    const std::string doc = dir.Write("doc.xml", "<r/>");

    // The asks of the first measuring of the schema's documents.
    std::uint64_t MeasuringAsks() const {
        std::uint64_t asks = 0;
        // The comma operator counts the ask and then answers no, so the measuring goes through to
        // its end.
        const std::function<bool()> count = [&] { return ++asks, false; };
        const std::string path = std::filesystem::canonical(schema).string();
        EXPECT_FALSE(binding::CheckOccurrenceBounds({{path, schema, {}}}, nullptr, {}, nullptr, &count));
        return asks;
    }
    // The asks of an unstopped run on a fresh reader before it reads the document.
    std::uint64_t LoadAsks() const {
        // A reader of its own, so that the fixture's reader has not yet seen the schema when the
        // cancelled run starts.
        TXMLFileReader counting;
        counting.Silent = true;
        std::uint64_t asks = 0;
        bool reading = false;
        RunRequest request;
        request.DocumentPath = doc;
        request.SchemaPaths = {schema};
        request.Hooks.OnProgress = [&](const RunProgress& progress) {
            // Turns true with the first report of the reading stage, and from then on the asks are
            // no longer counted.
            reading = progress.Stage == RunProgress::RunStage::ReadingDocument;
        };
        // The assignment binds tighter than the comma: 1 is added while the schema loads, 0
        // afterwards, and the answer is no in both cases.
        request.Hooks.CancelRequested = [&] { return asks += reading ? 0 : 1, false; };
        EXPECT_EQ(ValidateAndReport(counting, request).Verdict, RunVerdict::Valid);
        return asks;
    }
};

TEST_P(CancelledLoadTest, EndsTheRunSoon) {
    using Clock = std::chrono::steady_clock;
    const std::uint64_t measuringAsks = MeasuringAsks();
    const std::uint64_t loadAsks = LoadAsks();
    // The two lower bounds keep the four cancel points apart. With the least allowed counts, 4 and
    // 8, they fall on asks 1, 2, 6 and 8.
    ASSERT_GE(measuringAsks, 4u) << "the measuring asks as it goes";
    ASSERT_GE(loadAsks, measuringAsks + 4) << "the parser's reading asks as it goes";
    const std::uint64_t cancelAtAsk = GetParam().askOf(measuringAsks, loadAsks);

    std::vector<RunProgress::RunStage> stages;
    std::uint64_t asks = 0;
    std::optional<Clock::time_point> cancelledAt;
    RunRequest request;
    request.DocumentPath = doc;
    request.ShownName = "shown.xml";
    request.SchemaPaths = {schema};
    request.Hooks.OnProgress = [&](const RunProgress& progress) { stages.push_back(progress.Stage); };
    request.Hooks.CancelRequested = [&] {
        // The time is taken at the exact ask, once. Later asks also get yes, since a cancel that
        // went back to no would not be a cancel.
        if (++asks == cancelAtAsk) cancelledAt = Clock::now();
        return asks >= cancelAtAsk;
    };

    const RunOutcome outcome = ValidateAndReport(reader, request);
    // Without this stop the next line would read an empty optional if the chosen ask never came.
    ASSERT_TRUE(cancelledAt) << "the run asked " << asks << " times, not " << cancelAtAsk;
    const auto late = std::chrono::duration<double, std::milli>(Clock::now() - *cancelledAt).count();
    EXPECT_TRUE(outcome.Cancelled) << outcome.Report;
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_LT(late, 100 * kTimeScale) << "milliseconds from the cancel to the run's end";
    EXPECT_EQ(stages, std::vector{RunProgress::RunStage::LoadingSchema}) << "the document was never read";
    // The size of the document is known to the report although none of it was read.
    EXPECT_EQ(outcome.Report,
              "Validation of the XML File, shown.xml, was cancelled after 0 of 4 bytes; "
              "0 errors found so far:\r\n\r\n");
    EXPECT_TRUE(boxes.shown.empty()) << "a cancel is no error to show";

    // The same reader and schema again: a load cut short must not be remembered as a broken
    // schema.
    const RunOutcome next = ValidateAndReport(reader, doc, schema);
    EXPECT_EQ(next.Verdict, RunVerdict::Valid) << next.Report;
}

INSTANTIATE_TEST_SUITE_P(
    CancelAt, CancelledLoadTest,
    ::testing::Values(
        LoadCancel{"TheFirstAsk", [](std::uint64_t, std::uint64_t) -> std::uint64_t { return 1; }},
        LoadCancel{"WhileTheDocumentsAreMeasured",
                   [](std::uint64_t measuring, std::uint64_t) -> std::uint64_t { return measuring / 2; }},
        LoadCancel{"WhileTheParserReadsTheTypes",
                   [](std::uint64_t measuring, std::uint64_t load) { return measuring + (load - measuring) / 2; }},
        LoadCancel{"TheLoadsLastAsk", [](std::uint64_t, std::uint64_t load) { return load; }}),
    [](const ::testing::TestParamInfo<LoadCancel>& info) { return std::string(info.param.name); });

// A value whose pattern keeps about two hundred matches alive at every
// character takes seconds to match: a cancel during the match ends the run
// at once, as cancelled, instead of when the match is done. The match asks
// the cancel hook as it goes (thousands of times for this value), and the
// events after the document is read through ask it a few times: the
// hundredth ask after that comes during the match.
TEST_F(ValidateAndReportTest, CancelDuringALongPatternMatchEndsTheRunSoon) {
    OSTREL_NEEDS_OWN_PARSER();
    using Clock = std::chrono::steady_clock;
    constexpr int kAskDuringTheMatch = 100;
    // Any a in the value may be the one that the pattern wants before its 200 letters, so each
    // character opens a new attempt while the older ones are still counting. That is what keeps
    // the match slow.
    const std::string schema = dir.Write("pattern.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="v"><xs:simpleType><xs:restriction base="xs:string">
    <xs:pattern value="[a-z]*a[a-z]{200}b"/>
  </xs:restriction></xs:simpleType></xs:element>
</xs:schema>)");
    // There is no b at the end, so a match carried through would refuse the value. The last check
    // of the test relies on this.
    const std::string doc = dir.Write("long.xml", "<v>" + std::string(4'000'000, 'a') + "</v>");
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size(doc));
    // Empty until the whole document has been read, so that asks during the load and the reading
    // do not count towards the hundred.
    std::optional<int> asksSinceRead;
    std::optional<Clock::time_point> cancelledAt;
    RunRequest request;
    request.DocumentPath = doc;
    request.SchemaPaths = {schema};
    request.Hooks.OnProgress = [&](const RunProgress& progress) {
        if (progress.BytesRead == size && !asksSinceRead) asksSinceRead = 0;
    };
    request.Hooks.CancelRequested = [&] {
        // Asks 1 to 99 after the read answer no and the hundredth answers yes. Before the read is
        // complete nothing is counted.
        if (!asksSinceRead || ++*asksSinceRead < kAskDuringTheMatch) return false;
        // Later asks keep the first time, so the delay is measured from the moment of the cancel.
        if (!cancelledAt) cancelledAt = Clock::now();
        return true;
    };

    const RunOutcome outcome = ValidateAndReport(reader, request);
    ASSERT_TRUE(cancelledAt) << "the run asked " << asksSinceRead.value_or(0) << " times after the read";
    const auto late = std::chrono::duration<double, std::milli>(Clock::now() - *cancelledAt).count();
    // The cut keeps the output of a failed check short, however long the report is.
    EXPECT_TRUE(outcome.Cancelled) << outcome.Report.substr(0, 200);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_LT(late, 100 * kTimeScale) << "milliseconds from the cancel to the run's end";
    ASSERT_TRUE(outcome.Messages);
    // A finished match would have left one error for the refused value.
    EXPECT_EQ(CountErrors(*outcome.Messages), 0u) << "the match was cut short, not finished";
}

}  // namespace
}  // namespace ostrel::test
