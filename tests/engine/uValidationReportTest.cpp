/*
 * Compares the report texts in full, so that one changed space or line break fails. The
 * parameterised test gives BuildReport a verdict and a message list, then cuts each message back
 * out of the expected text by the spans it returned. A plain test covers the texts for runs that
 * gave no verdict.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uValidationReport.h"

namespace ostrel::test {
namespace {

MessageList ListOf(std::initializer_list<MessageDetail> entries) {
    MessageList list;
    for (const MessageDetail& detail : entries) list.Add(detail);
    return list;
}

struct ReportCase {
    const char* name;
    bool valid;
    MessageList messages;
    std::string expected;
};

class ReportTextTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTextTest, BuildsTheReportByteForByte) {
    const ReportCase& c = GetParam();
    std::vector<MessageSpan> spans;
    EXPECT_EQ(BuildReport("dir/my file.xml", c.valid, c.messages, &spans), c.expected);
    // Each listed message is where its span says, and nothing else is.
    const bool listed = c.expected.find("XML Validation") != std::string::npos;
    // The heading that the rendered entries share tells whether this report lists messages. The
    // sizes must agree before the loop, because it uses the span's index as the message's index
    // too.
    ASSERT_EQ(spans.size(), listed ? c.messages.Count() : 0u);
    for (std::size_t i = 0; i < spans.size(); ++i)
        EXPECT_EQ(c.expected.substr(spans[i].Start, spans[i].End - spans[i].Start), c.messages.Strings(i)) << i;
}

// Each entry and the text the report shows for it.
const MessageDetail kE1{MessageKind::Error, 2, 5, -1, "one"};
const MessageDetail kE2{MessageKind::FatalError, 3, 4, -1, "two"};
const MessageDetail kW1{MessageKind::Warning, 1, 1, -1, "careful"};
// An error shows its line in the heading and dashes below it. The column 5 and the code -1 of kE1
// do not appear.
const std::string E1 = "XML Validation Error (Line: 2) - one\r\n------------";
// Fatal errors and warnings put the code in the heading instead, here -1, and the line and column
// below.
const std::string E2 = "XML Validation Fatal Error (-1) - two\r\nLine: 3 Column: 4";
const std::string W1 = "XML Validation Error (-1) - careful\r\nLine: 1 Column: 1";
// A valid document's warnings come from the entries' kinds, not from what
// their texts hold.
const MessageDetail kBlankWarning{MessageKind::Warning, 0, 0, -1, " \t"};
// The blank text is kept untrimmed: the separator's space is followed by the entry's own space and
// tab.
const std::string BlankWarning = "XML Validation Error (-1) -  \t\r\nLine: 0 Column: 0";

// An invalid report closes with a count that leaves warnings out: kE1 and kE2 give 2, kE1 and kW1
// give 1.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, ReportTextTest,
    ::testing::Values(
        ReportCase{"valid", true, {}, "The XML File, dir/my file.xml, is VALID."},
        ReportCase{"warnings_listed", true, ListOf({kW1}),
                   "The XML File, dir/my file.xml, is VALID, but contains WARNINGS.\r\n\r\n" + W1 + "\r\n"},
        ReportCase{"warning_with_blank_text", true, ListOf({kBlankWarning}),
                   "The XML File, dir/my file.xml, is VALID, but contains WARNINGS.\r\n\r\n" + BlankWarning + "\r\n"},
        ReportCase{
            "invalid_two_entries", false, ListOf({kE1, kE2}),
            "The XML File, dir/my file.xml, is INVALID.\r\n\r\n" + E1 + "\r\n" + E2 + "\r\n\r\n\r\nNum of errors: 2"},
        ReportCase{"invalid_without_entries",
                   false,
                   {},
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n\r\n\r\nNum of errors: 0"},
        ReportCase{
            "warnings_are_not_counted", false, ListOf({kE1, kW1}),
            "The XML File, dir/my file.xml, is INVALID.\r\n\r\n" + E1 + "\r\n" + W1 + "\r\n\r\n\r\nNum of errors: 1"}),
    [](const auto& info) { return info.param.name; });

TEST(ReportTextTest, FailureTextAndReason) {
    EXPECT_EQ(BuildFailureReport("Class not registered"),
              "Error parsing XML File, file structure not valid XML.\r\nClass not registered");
    EXPECT_EQ(NoDocumentReason("", ""), "No XML document was read.");
    // CR and LF become one space each, so a CRLF leaves two spaces.
    EXPECT_EQ(NoDocumentReason("Cannot open it\r\nat all", ""), "No XML document was read: Cannot open it  at all");
    EXPECT_EQ(NoDocumentReason("Stopped", "the hook - said\nno"),
              "No XML document was read: Stopped - the hook - said no");
}

}  // namespace
}  // namespace ostrel::test
