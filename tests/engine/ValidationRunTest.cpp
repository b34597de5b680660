// The validation run that the window and the command line share: its
// verdicts, its report, and the outcome as data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class ValidateAndReportTest : public ::testing::Test {
protected:
    MessageRecorder boxes;
    ScratchDir dir;
    TXMLFileReader reader;
    void SetUp() override { reader.Silent = true; }
};

TEST_F(ValidateAndReportTest, ValidInvalidAndBrokenSchema) {
    const std::string schema = Example("FileMapping.xsd");
    const TRunOutcome valid = ValidateAndReport(reader, Example("valid.xml"), schema);
    EXPECT_EQ(valid.Verdict, TRunVerdict::Valid);
    EXPECT_EQ(valid.Report, "The XML File, " + Example("valid.xml") + ", is VALID.");
    EXPECT_FALSE(reader.FreshReader);
    EXPECT_EQ(reader.FileName, "") << "the closing parse has no file";

    const TRunOutcome invalid = ValidateAndReport(reader, Example("invalid.xml"), schema);
    EXPECT_EQ(invalid.Verdict, TRunVerdict::Invalid);
    EXPECT_THAT(invalid.Report, HasSubstr("/FileMapping/Mapping[2]/@action: value \"move\" not in enumeration"));
    EXPECT_TRUE(invalid.Report.ends_with("------------\r\n\r\n\r\nNum of errors: 6"));

    const TRunOutcome broken = ValidateAndReport(reader, Example("valid.xml"), dir.Write("b.xsd", "<nope/>"));
    EXPECT_EQ(broken.Verdict, TRunVerdict::Failed);
    EXPECT_THAT(broken.Report, StartsWith("Error parsing XML File, file structure not valid XML.\r\n"
                                          "No XML document was read: The schema '"));
    EXPECT_EQ(broken.Report.find('\n'), broken.Report.rfind('\n')) << "the reason is one line";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ValidateAndReportTest, WarningsMakeAValidReportWithWarnings) {
    dir.Write("any.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'/></xs:schema>");
    const auto doc = dir.Write("w.xml", "<!DOCTYPE r [<!ATTLIST r a CDATA #IMPLIED><!ATTLIST r a CDATA #IMPLIED>]><r/>");
    const TRunOutcome result = ValidateAndReport(reader, doc, dir.PathOf("any.xsd"));
    EXPECT_EQ(result.Verdict, TRunVerdict::ValidWithWarnings);
    EXPECT_THAT(result.Report, StartsWith("The XML File, " + doc + ", is VALID, but contains WARNINGS.\r\n\r\n"
                                          "XML Validation Error (-"));
    EXPECT_THAT(result.Report, HasSubstr("already been declared"));
    EXPECT_TRUE(result.Report.ends_with("\r\n"));
}

TEST_F(ValidateAndReportTest, ReusedReaderDoesNotCarryAnEarlierDocument) {
    ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    const TRunOutcome missing = ValidateAndReport(reader, dir.PathOf("gone.xml"), Example("FileMapping.xsd"));
    EXPECT_EQ(missing.Verdict, TRunVerdict::Failed);
    EXPECT_THAT(missing.Report, HasSubstr("gone.xml"));
}

TEST_F(ValidateAndReportTest, FailedRunGivesItsReasonAsAField) {
    struct Row {
        const char* name;
        std::string document;
        std::string schema;
        const char* phrase;
    };
    const std::string folder = dir.path().string();
    for (const Row& row : {Row{"missing document", dir.PathOf("gone.xml"), Example("FileMapping.xsd"), "gone.xml"},
                           Row{"folder as document", folder, Example("FileMapping.xsd"), "it is a folder"},
                           Row{"broken schema", Example("valid.xml"), dir.Write("b.xsd", "<nope/>"), "b.xsd"}}) {
        const TRunOutcome outcome = ValidateAndReport(reader, row.document, row.schema);
        EXPECT_EQ(outcome.Verdict, TRunVerdict::Failed) << row.name;
        EXPECT_THAT(outcome.FailureReason, StartsWith("No XML document was read: ")) << row.name;
        EXPECT_THAT(outcome.FailureReason, HasSubstr(row.phrase)) << row.name;
        EXPECT_EQ(outcome.FailureReason.find_first_of("\r\n"), std::string::npos) << row.name;
        EXPECT_EQ(outcome.Report, "Error parsing XML File, file structure not valid XML.\r\n" + outcome.FailureReason)
            << row.name;
        EXPECT_EQ(outcome.Messages, nullptr) << row.name;
    }
}

TEST_F(ValidateAndReportTest, MessagesCarryTheirDetails) {
    const TRunOutcome outcome = ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    ASSERT_NE(outcome.Messages, nullptr);
    ASSERT_EQ(outcome.Messages->Count(), 6u);
    const TMessageDetail& enumeration = outcome.Messages->Detail(1);
    EXPECT_EQ(enumeration.Kind, TMessageKind::Error);
    EXPECT_EQ(enumeration.Line, 8);
    EXPECT_LT(enumeration.Code, 0) << "codes are failure statuses";
    EXPECT_THAT(enumeration.Message, HasSubstr("value 'move' not in enumeration")) << "the raw text, untouched";
    EXPECT_THAT(outcome.Messages->Strings(1), HasSubstr("value \"move\" not in enumeration"));
    EXPECT_TRUE(outcome.FailureReason.empty());
}

TEST_F(ValidateAndReportTest, OutcomeOutlivesTheNextRunOnTheSameReader) {
    const TRunOutcome first = ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    const TRunOutcome second = ValidateAndReport(reader, Example("valid.xml"), Example("FileMapping.xsd"));
    ASSERT_NE(first.Messages, nullptr);
    EXPECT_EQ(first.Messages->Count(), 6u);
    ASSERT_NE(second.Messages, nullptr);
    EXPECT_EQ(second.Messages->Count(), 0u);
}

TEST_F(ValidateAndReportTest, ShownNameStandsForTheDocumentEverywhere) {
    const std::string copy = dir.Write("copy-of-input.xml", "<FileMapping version='1'><Bad/></FileMapping>");
    const TRunOutcome invalid = ValidateAndReport(
        reader, {.DocumentPath = copy, .ShownName = "<stdin>", .SchemaPaths = {Example("FileMapping.xsd")}, .Hooks = {}});
    EXPECT_EQ(invalid.Verdict, TRunVerdict::Invalid);
    EXPECT_THAT(invalid.Report, StartsWith("The XML File, <stdin>, is INVALID."));
    EXPECT_THAT(invalid.Report, Not(HasSubstr("copy-of-input")));

    const std::string gone = dir.PathOf("gone-input.xml");
    const TRunOutcome failed = ValidateAndReport(
        reader, {.DocumentPath = gone, .ShownName = "<stdin>", .SchemaPaths = {Example("FileMapping.xsd")}, .Hooks = {}});
    EXPECT_THAT(failed.FailureReason, HasSubstr("<stdin>"));
    EXPECT_THAT(failed.Report, Not(HasSubstr("gone-input")));
}

TEST_F(ValidateAndReportTest, SeveralSchemasAreAllLoaded) {
    const std::string items = dir.Write("items.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:items' elementFormDefault='qualified'>"
        "<xs:element name='item' type='xs:int'/></xs:schema>");
    const std::string root = dir.Write("root.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' xmlns:i='urn:items'>"
        "<xs:import namespace='urn:items'/>"
        "<xs:element name='root'><xs:complexType><xs:sequence><xs:element ref='i:item'/></xs:sequence></xs:complexType></xs:element>"
        "</xs:schema>");
    const std::string doc = dir.Write("d.xml", "<root xmlns:i='urn:items'><i:item>x</i:item></root>");
    const TRunOutcome outcome =
        ValidateAndReport(reader, {.DocumentPath = doc, .ShownName = {}, .SchemaPaths = {items, root}, .Hooks = {}});
    EXPECT_EQ(outcome.Verdict, TRunVerdict::Invalid) << outcome.Report;
    EXPECT_THAT(outcome.Report, HasSubstr("/root/i:item"));
}

}  // namespace
}  // namespace ostrel::test
