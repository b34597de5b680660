#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uValidationReport.h"

namespace ostrel::test {
namespace {

TMessageList ListOf(std::initializer_list<TMessageDetail> entries) {
    TMessageList list;
    for (const TMessageDetail& detail : entries) list.Add(detail);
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

// Each entry and the text the report shows for it.
const TMessageDetail kE1{TMessageKind::Error, 2, 5, -1, "one"};
const TMessageDetail kE2{TMessageKind::FatalError, 3, 4, -1, "two"};
const TMessageDetail kW1{TMessageKind::Warning, 1, 1, -1, "careful"};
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
        ReportCase{"warnings_listed", true, ListOf({kW1}), W1,
                   "The XML File, dir/my file.xml, is VALID, but contains WARNINGS.\r\n\r\n" + W1 + "\r\n"},
        ReportCase{"invalid_two_entries", false,
                   ListOf({kE1, kE2}), E2,
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n" + E1 + "\r\n" + E2 +
                       "\r\n\r\n\r\nNum of errors: 2"},
        ReportCase{"invalid_without_entries", false, {}, "",
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n\r\n\r\nNum of errors: 0"},
        ReportCase{"warnings_are_not_counted", false,
                   ListOf({kE1, kW1}), W1,
                   "The XML File, dir/my file.xml, is INVALID.\r\n\r\n" + E1 + "\r\n" + W1 +
                       "\r\n\r\n\r\nNum of errors: 1"}),
    [](const auto& info) { return info.param.name; });

TEST(ReportTextTest, FailureTextAndReason) {
    EXPECT_EQ(BuildFailureReport("Class not registered"),
              "Error parsing XML File, file structure not valid XML.\r\nClass not registered");
    EXPECT_EQ(NoDocumentReason(""), "No XML document was read.");
    EXPECT_EQ(NoDocumentReason("Cannot open it\r\nat all - "), "No XML document was read: Cannot open it  at all");
}

}  // namespace
}  // namespace ostrel::test
