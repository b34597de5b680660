// Validation runs through the window: the report it shows for each kind of
// document, failed runs, and paths as the user typed them.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <set>

#include "MSXML6_TLB.h"
#include "WindowFixture.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

// Runs documents through the window and compares the text in the report box with a reference made
// by a separate reader, or with the exact text where the wording is fixed. RunValidation gives the
// report with CR LF breaks and the box shows it with plain line feeds, so the two are checked
// against different forms. Later tests make the reader impossible to build for a while, and check
// that one run leaves nothing behind for the next. The last ones check that a path reaches the
// parser and the report as it was typed.
const std::string kHeader = "The XML File, ";
// A failed run's report is this line followed by the reason, such as "Class not registered".
const std::string kFailedRun = std::string(kParseFailureLine) + "\r\n";

// An order holds one or more qty elements, each a whole number above 0. A bad qty is one error, so
// a document's error count can be read off its text.
const char kOrderSchema[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="order">
    <xs:complexType>
      <xs:sequence><xs:element name="qty" type="xs:positiveInteger" maxOccurs="unbounded"/></xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// An attribute list for an element that is never declared: the parser warns.
const char kWarningPrologue[] = "<?xml version=\"1.0\"?>\n<!DOCTYPE order [\n<!ATTLIST nowhere a CDATA #IMPLIED>\n]>\n";

struct ReportCase {
    const char* name;
    // A string rather than a literal, because some cases join the prologue that causes the warning
    // to a document.
    std::string document;
    const char* schema;
    RunVerdict verdict;
    int errors;  // for an INVALID report
};

void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

// Separates a bad document from a run that could not take place: an empty or unfinished document
// is INVALID with one error, while a schema that does not load makes the run Failed, although the
// document itself is fine. A warning changes VALID to its own verdict but never adds to the count,
// as the case with both a warning and the value 0 shows.
const ReportCase kReportCases[] = {
    {"valid", "<order><qty>1</qty></order>", kOrderSchema, RunVerdict::Valid, 0},
    {"one_error", "<order><qty>0</qty></order>", kOrderSchema, RunVerdict::Invalid, 1},
    {"two_errors", "<order><qty>0</qty><qty>x</qty></order>", kOrderSchema, RunVerdict::Invalid, 2},
    {"warning_only", std::string(kWarningPrologue) + "<order><qty>1</qty></order>", kOrderSchema,
     RunVerdict::ValidWithWarnings, 0},
    {"warning_is_not_counted", std::string(kWarningPrologue) + "<order><qty>0</qty></order>", kOrderSchema,
     RunVerdict::Invalid, 1},
    {"not_well_formed", "<order><qty>1</qty>\n", kOrderSchema, RunVerdict::Invalid, 1},
    {"empty_document", "", kOrderSchema, RunVerdict::Invalid, 1},
    {"broken_schema", "<order><qty>1</qty></order>", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>",
     RunVerdict::Failed, 0},
    {"schema_of_unknown_type", "<order/>",
     "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='order' type='nothing'/></xs:schema>",
     RunVerdict::Failed, 0},
};

// What the report must look like for the verdict, whatever the parser's wording.
void ExpectShape(const std::string& report, const std::string& xml, const ReportCase& c) {
    switch (c.verdict) {
        case RunVerdict::Valid:
            // The only verdict whose report can be compared whole; the others contain the parser's
            // own wording.
            EXPECT_EQ(report, kHeader + xml + ", is VALID.");
            break;
        case RunVerdict::ValidWithWarnings:
            EXPECT_TRUE(report.starts_with(kHeader + xml + ", is VALID, but contains WARNINGS.\r\n\r\n")) << report;
            // The count line belongs to the INVALID report only.
            EXPECT_EQ(report.find("Num of errors"), std::string::npos) << report;
            break;
        case RunVerdict::Invalid:
            EXPECT_TRUE(report.starts_with(kHeader + xml + ", is INVALID.\r\n\r\n")) << report;
            // Checked at the very end, after the messages: for the values 0 and x the report ends
            // in "Num of errors: 2".
            EXPECT_TRUE(report.ends_with("\r\n\r\nNum of errors: " + std::to_string(c.errors))) << report;
            break;
        case RunVerdict::Failed:
            EXPECT_TRUE(report.starts_with(kFailedRun + "No XML document was read: ")) << report;
            break;
    }
}

class ReportTest : public WindowTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportTest, WindowShowsTheReportAFreshReaderGives) {
    const ReportCase& c = GetParam();
    const std::string xml = dir.Write("document.xml", c.document);
    const std::string schema = dir.Write("schema.xsd", c.schema);
    const std::string reference = ReferenceReport(xml, schema);
    // The reference is checked for its shape first. Comparing the window with it would prove
    // little if both were wrong in the same way.
    ExpectShape(reference, xml, c);

    Validate(Q(xml), Q(schema));
    EXPECT_EQ(Shown(), AsShown(reference));
    EXPECT_EQ(window.RunValidation(xml, schema), reference) << "exact text, CR LF included";
    EXPECT_TRUE(answerer.boxes.empty()) << "a run reports in the text, not in boxes";
    // The reader is kept after every kind of run in the table, the failed ones included.
    EXPECT_NE(window.FileReader, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Documents, ReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ExampleTest = WindowTest;

TEST_F(ExampleTest, ValidExampleIsReportedValid) {
    const std::string xml = Example("valid.xml");
    Validate(Q(xml), Q(Example("FileMapping.xsd")));
    EXPECT_EQ(Shown(), Q(kHeader + xml + ", is VALID."));
}

TEST_F(ExampleTest, InvalidExampleListsEveryMessageAndTheirCount) {
    const std::string xml = Example("invalid.xml");
    const std::string schema = Example("FileMapping.xsd");
    TXMLFileReader reader;
    reader.Silent = true;
    // The returned report is not used; the run is made to fill the validator's messages, from
    // which the expected text is put together below.
    ValidateAndReport(reader, xml, schema);
    ASSERT_NE(reader.Validator->Messages, nullptr);
    const MessageList& messages = *reader.Validator->Messages;
    // Built from the parts instead of taken from the reference report, so that this test also
    // checks how heading, messages and count are joined.
    const std::string expected = kHeader + xml + ", is INVALID.\r\n\r\n" + messages.Text() +
                                 "\r\n\r\nNum of errors: " + std::to_string(CountErrors(messages));

    Validate(Q(xml), Q(schema));
    EXPECT_EQ(Shown(), AsShown(expected));
    EXPECT_EQ(window.RunValidation(xml, schema), expected);

    // The example breaks the schema on these lines: a mode, an action, a duplicate id.
    std::set<int> lines;
    // A set, because several messages can name the same line and only the presence of a line
    // matters.
    for (std::size_t i = 0; i < messages.Count(); ++i) lines.insert(messages.Detail(i).Line);
    for (int line : {6, 8, 13}) EXPECT_TRUE(lines.count(line)) << "no message for line " << line;
    // A lower bound, so that a further message does not break the test.
    EXPECT_GE(CountErrors(messages), 5u);
}

TEST_F(ExampleTest, MalformedExampleIsInvalidWithAFatalError) {
    const std::string xml = Example("malformed.xml");
    const std::string schema = Example("FileMapping.xsd");
    Validate(Q(xml), Q(schema));
    EXPECT_EQ(Shown(), AsShown(ReferenceReport(xml, schema)));
    // Line feeds only, because this is the text as the box shows it.
    EXPECT_TRUE(Shown().startsWith(Q(kHeader + xml + ", is INVALID.\n\n")));
}

using FailedRunTest = WindowTest;

TEST_F(FailedRunTest, ReaderThatCannotBeBuiltGivesTheFailureReportAndNoBox) {
    // While this object lives, making a reader fails with the given code; its end makes creation
    // work again.
    const CreationFailure notInstalled(REGDB_E_CLASSNOTREG);
    Validate(Q(Example("valid.xml")), Q(Example("FileMapping.xsd")));
    EXPECT_EQ(Shown(), QStringLiteral("Error parsing XML File, file structure not valid XML.\nClass not registered"));
    EXPECT_EQ(window.RunValidation(Example("valid.xml"), Example("FileMapping.xsd")),
              kFailedRun + "Class not registered");
    EXPECT_EQ(window.FileReader, nullptr) << "the window holds no reader it could not build";
    EXPECT_TRUE(answerer.boxes.empty());
}

TEST_F(FailedRunTest, ReaderFailureComesBeforeThePathChecks) {
    const CreationFailure notInstalled(REGDB_E_CLASSNOTREG);
    // With empty paths a run that got as far as the path checks would raise a box, so the absence
    // of one shows which check comes first.
    Validate(QString(), QString());
    EXPECT_EQ(Shown(), AsShown(kFailedRun + "Class not registered"));
    EXPECT_TRUE(answerer.boxes.empty()) << "no path box: the run stopped before the checks";
}

TEST_F(FailedRunTest, NextRunAfterAFailedOneStartsAfresh) {
    const std::string valid = Example("valid.xml");
    const std::string schema = Example("FileMapping.xsd");
    const QString validReport = Q(kHeader + valid + ", is VALID.");
    {
        // The inner scope ends the failure before the click below.
        const CreationFailure notInstalled(REGDB_E_CLASSNOTREG);
        Validate(Q(valid), Q(schema));
    }
    // A click alone, with the paths still in their boxes from the failed run: the reader is the
    // only thing that has changed.
    QTest::mouseClick(window.bbtValidate, Qt::LeftButton);
    EXPECT_EQ(Shown(), validReport) << "after the reader could not be built";
    EXPECT_NE(window.FileReader, nullptr);

    // The document is valid, so the failure comes from the schema alone. The next run, with the
    // good schema, must not be affected by it.
    Validate(Q(valid), Q(dir.Write("broken.xsd", "not a schema")));
    ASSERT_TRUE(Shown().startsWith(AsShown(kFailedRun)));
    Validate(Q(valid), Q(schema));
    EXPECT_EQ(Shown(), validReport) << "after a schema that did not load";

    // The messages of this run must not appear in the next report, which has to be the single
    // VALID line.
    Validate(Q(Example("invalid.xml")), Q(schema));
    ASSERT_TRUE(Shown().contains(QStringLiteral("INVALID")));
    Validate(Q(valid), Q(schema));
    EXPECT_EQ(Shown(), validReport) << "after an invalid document";
}

using TypedPathTest = WindowTest;

// Restores the working folder when the test ends.
class WorkingFolder {
public:
    // The old folder is read before the body changes it, and the destructor goes back there even
    // if the test stops early.
    explicit WorkingFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString previous_;
};

TEST_F(TypedPathTest, RelativePathIsTakenFromTheWorkingFolderAndShownAsTyped) {
    const WorkingFolder examples(Q(ExamplesDir().string()));
    Validate(QStringLiteral("valid.xml"), QStringLiteral("./FileMapping.xsd"));
    EXPECT_EQ(Shown(), QStringLiteral("The XML File, valid.xml, is VALID."));
    // Leads out of the examples folder and back into it. The report must repeat this path as
    // typed, not the shorter one it resolves to.
    Validate(QStringLiteral("../examples/invalid.xml"), QStringLiteral("FileMapping.xsd"));
    EXPECT_TRUE(Shown().startsWith(QStringLiteral("The XML File, ../examples/invalid.xml, is INVALID.\n\n")))
        << Shown().toStdString();
}

TEST_F(TypedPathTest, PathWithSpacesAndAccentsReachesTheParserIntact) {
    // Spaces, accents and the sign in "n°" stand in both folder and file names, so a wrong
    // conversion between UTF-8 and Qt's strings at any point would make the parser miss the file.
    const std::string xml = dir.Write("dossier été/ordre n° 1.xml", "<order><qty>1</qty></order>");
    const std::string schema = dir.Write("schémas/order.xsd", kOrderSchema);
    window.edXMLFile->setText(Q(xml));  // pasted: typing keys covers ASCII only
    window.edXMLSchemaFile->setText(Q(schema));
    QTest::mouseClick(window.bbtValidate, Qt::LeftButton);
    // The path in the verdict must match what was entered, so it is checked on the way back as
    // well.
    EXPECT_EQ(Shown(), Q(kHeader + xml + ", is VALID."));
}

}  // namespace
}  // namespace ostrel::test
