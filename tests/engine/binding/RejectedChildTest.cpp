// A child that its parent's content model rejects is reported at that
// child's start tag, with its path, however far the parent's end tag (where
// the parser judges the children) is; the message also carries, as facts of
// its own, which child it was and where its start tag is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <xercesc/framework/XMLValidityCodes.hpp>

#include "TestFiles.h"
#include "uXMLFileReader.h"
#include "uXMLSAXValidator.h"
#include "ErrorCodes.h"

namespace ostrel::test {
namespace {

const std::string kSchema = std::string(OSTREL_FIXTURES_DIR) + "/rejected-child/list.xsd";
constexpr HRESULT kRejected = codes::kValidityBase + xercesc::XMLValid::ElementNotValidForContent;

struct RejectionCase {
    const char* name;
    std::string document;  // after the XML declaration's line
    std::string message;   // the content model's report, whole
    std::int32_t line;     // the report's own line: the child's start tag
    std::int32_t childIndex;
    std::int32_t childLine;
    std::int32_t childColumn;  // where the parser stands after the child's start tag
};

class RejectedChildTest : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(RejectedChildTest, NamesTheChildAndWhereItStarts) {
    OSTREL_NEEDS_OWN_PARSER();
    const RejectionCase& row = GetParam();
    ScratchDir dir;
    TXMLFileReader reader;
    reader.Silent = true;
    reader.FileName = dir.Write("doc.xml", "<?xml version='1.0'?>\n" + row.document);
    EXPECT_FALSE(reader.Validate(kSchema));
    ASSERT_TRUE(reader.Validator->Messages);
    const MessageList& messages = *reader.Validator->Messages;
    bool found = false;
    for (std::size_t i = 0; i < messages.Count(); ++i) {
        const MessageDetail& detail = messages.Detail(i);
        if (detail.Message != row.message) {
            EXPECT_EQ(detail.RejectedChild.Index, -1) << detail.Message;
            continue;
        }
        found = true;
        EXPECT_EQ(detail.Code, kRejected);
        EXPECT_EQ(detail.Line, row.line);
        EXPECT_EQ(detail.Column, row.childColumn);
        EXPECT_EQ(messages.Strings(i), FormatValidationError(row.line, row.message));
        EXPECT_EQ(detail.RejectedChild.Index, row.childIndex);
        EXPECT_EQ(detail.RejectedChild.Line, row.childLine);
        EXPECT_EQ(detail.RejectedChild.Column, row.childColumn);
    }
    EXPECT_TRUE(found) << row.message;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RejectedChildTest,
    ::testing::Values(
        // The grandchildren inside the second child are not counted.
        RejectionCase{"third_child_of_the_root", "<r>\n<a/>\n<b>\n<c/>\n<c/>\n</b>\n  <a>x</a>\n</r>\n",
                      "/r/a[2]: element 'a' is not allowed for content model '(a,b*)'; expected b or no more elements",
                      8, 2, 8, 6},
        RejectionCase{"first_child", "<r>\n<b/>\n<a/>\n</r>\n",
                      "/r/b: element 'b' is not allowed for content model '(a,b*)'; expected a", 3, 0, 3, 5},
        // The index is the inner element's own: its siblings before it and
        // its parent's children do not count.
        RejectionCase{"child_of_an_inner_element", "<r>\n<a/>\n<b/>\n<b><c/><c/>\n<b/></b>\n</r>\n",
                      "/r/b[2]/b: element 'b' is not allowed for content model '(c*)'; expected c or no more elements",
                      6, 2, 6, 5}),
    [](const ::testing::TestParamInfo<RejectionCase>& info) { return std::string(info.param.name); });

// A report about missing children names no child.
TEST(RejectedChildTest, TooFewChildrenNameNone) {
    ScratchDir dir;
    TXMLFileReader reader;
    reader.Silent = true;
    reader.FileName = dir.Write("doc.xml", "<?xml version='1.0'?>\n<r>\n</r>\n");
    EXPECT_FALSE(reader.Validate(kSchema));
    ASSERT_TRUE(reader.Validator->Messages);
    ASSERT_GT(reader.Validator->Messages->Count(), 0u);
    for (std::size_t i = 0; i < reader.Validator->Messages->Count(); ++i)
        EXPECT_EQ(reader.Validator->Messages->Detail(i).RejectedChild.Index, -1);
}

}  // namespace
}  // namespace ostrel::test
