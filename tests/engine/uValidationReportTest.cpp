#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TMessageList ListOf(std::initializer_list<std::pair<TMessageKind, std::string>> entries) {
    TMessageList list;
    for (const auto& [kind, text] : entries) list.Add(text, {kind, 1, 1, E_FAIL, text});
    return list;
}

struct ReportCase {
    const char* name;
    bool valid;
    TMessageList messages;
    std::string lastMessage;
    std::string expected;
};

class ReportTextTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTextTest, BuildsTheReportByteForByte) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(BuildReport("dir/my file.xml", c.valid, c.messages, c.lastMessage), c.expected);
}

const std::string E1 = "XML Validation Error (Line: 2) - one\r\n------------";
const std::string E2 = "XML Validation Fatal Error (-1) - two\r\nLine: 3 Column: 4";
const std::string W1 = "XML Validation Error (-1) - careful\r\nLine: 1 Column: 1";

INSTANTIATE_TEST_SUITE_P(
    Verdicts, ReportTextTest,
    ::testing::Values(
        ReportCase{"valid", true, {}, "", "The XML File, dir/my file.xml, is VALID."},
        ReportCase{"valid_blank_last_message", true, {}, " \t\r\n\x01 ", "The XML File, dir/my file.xml, is VALID."},
        ReportCase{"warnings_without_entries", true, {}, W1,
                   "The XML File, dir/my file.xml, is VALID, but contains WARNINGS.\r\n\r\n"},
        ReportCase{"warnings_listed", true, ListOf({{TMessageKind::Warning, W1}}), W1,
                   "The XML File, dir/my file.xml, is VALID, but contains WARNINGS.\r\n\r\n" + W1 + "\r\n"},
        ReportCase{"invalid_two_entries", false,
                   ListOf({{TMessageKind::Error, E1}, {TMessageKind::FatalError, E2}}), E2,
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n" + E1 + "\r\n" + E2 +
                       "\r\n\r\n\r\nNum of errors: 2"},
        ReportCase{"invalid_without_entries", false, {}, "",
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n\r\n\r\nNum of errors: 0"},
        ReportCase{"warnings_are_not_counted", false,
                   ListOf({{TMessageKind::Error, E1}, {TMessageKind::Warning, W1}}), W1,
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n" + E1 + "\r\n" + W1 +
                       "\r\n\r\n\r\nNum of errors: 1"}),
    [](const auto& info) { return info.param.name; });

TEST(ReportTextTest, FailureTextAndReason) {
    EXPECT_EQ(BuildFailureReport("Class not registered"),
              "Error parsing XML File, file structure not valid XML.\r\nClass not registered");
    EXPECT_EQ(NoDocumentReason(""), "No XML document was read.");
    EXPECT_EQ(NoDocumentReason("Cannot open it\r\nat all - "), "No XML document was read: Cannot open it  at all");
}

class ValidateAndReportTest : public ::testing::Test {
protected:
    MessageRecorder boxes;
    ScratchDir dir;
    TXMLFileReader reader;
    void SetUp() override { reader.Silent = true; }
};

TEST_F(ValidateAndReportTest, ValidInvalidAndBrokenSchema) {
    const std::string schema = Example("FileMapping.xsd");
    const TRunResult valid = ValidateAndReport(reader, Example("valid.xml"), schema);
    EXPECT_EQ(valid.Verdict, TRunVerdict::Valid);
    EXPECT_EQ(valid.Report, "The XML File, " + Example("valid.xml") + ", is VALID.");
    EXPECT_FALSE(reader.FreshReader);
    EXPECT_EQ(reader.FileName, "") << "the closing parse has no file";

    const TRunResult invalid = ValidateAndReport(reader, Example("invalid.xml"), schema);
    EXPECT_EQ(invalid.Verdict, TRunVerdict::Invalid);
    EXPECT_THAT(invalid.Report, HasSubstr("/FileMapping/Mapping[2]/@action: value \"move\" not in enumeration"));
    EXPECT_TRUE(invalid.Report.ends_with("------------\r\n\r\n\r\nNum of errors: 6"));

    const TRunResult broken = ValidateAndReport(reader, Example("valid.xml"), dir.Write("b.xsd", "<nope/>"));
    EXPECT_EQ(broken.Verdict, TRunVerdict::Failed);
    EXPECT_THAT(broken.Report, StartsWith("Error parsing XML File, file structure not valid XML.\r\n"
                                          "No XML document was read: The schema '"));
    EXPECT_EQ(broken.Report.find('\n'), broken.Report.rfind('\n')) << "the reason is one line";
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ValidateAndReportTest, WarningsMakeAValidReportWithWarnings) {
    dir.Write("any.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='r'/></xs:schema>");
    const auto doc = dir.Write("w.xml", "<!DOCTYPE r [<!ATTLIST r a CDATA #IMPLIED><!ATTLIST r a CDATA #IMPLIED>]><r/>");
    const TRunResult result = ValidateAndReport(reader, doc, dir.PathOf("any.xsd"));
    EXPECT_EQ(result.Verdict, TRunVerdict::ValidWithWarnings);
    EXPECT_THAT(result.Report, StartsWith("The XML File, " + doc + ", is VALID, but contains WARNINGS.\r\n\r\n"
                                          "XML Validation Error (-"));
    EXPECT_THAT(result.Report, HasSubstr("already been declared"));
    EXPECT_TRUE(result.Report.ends_with("\r\n"));
}

TEST_F(ValidateAndReportTest, ReusedReaderDoesNotCarryAnEarlierDocument) {
    ValidateAndReport(reader, Example("invalid.xml"), Example("FileMapping.xsd"));
    const TRunResult missing = ValidateAndReport(reader, dir.PathOf("gone.xml"), Example("FileMapping.xsd"));
    EXPECT_EQ(missing.Verdict, TRunVerdict::Failed);
    EXPECT_THAT(missing.Report, HasSubstr("gone.xml"));
}

}  // namespace
}  // namespace ostrel::test
