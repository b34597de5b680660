// The spots the messages of real reports name, and moving between them.
#include <gtest/gtest.h>

#include "MessageSpots.h"
#include "TestFiles.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

std::vector<TMessageSpot> SpotsOf(const std::string& xmlPath) {
    return FindMessageSpots(AsShown(ReferenceReport(xmlPath, Example("FileMapping.xsd"))));
}

TEST(MessageSpotsTest, ValidationErrorsGiveTheirLineAndPath) {
    const auto spots = SpotsOf(Example("invalid.xml"));
    ASSERT_EQ(spots.size(), 6u);
    // The parser built from our source names the rejected child at its
    // start tag (line 14); the system's, at its parent's end tag.
    const int lines[] = {6, 8, 13, 14, kOwnParser ? 14 : 15, 16};
    for (std::size_t i = 0; i < spots.size(); ++i) {
        EXPECT_EQ(spots[i].Line, lines[i]) << i;
        EXPECT_EQ(spots[i].Column, 0) << i;
    }
    EXPECT_EQ(spots[1].Path, QStringLiteral("/FileMapping/Mapping[2]/@action"));
    EXPECT_EQ(spots[5].Path, QStringLiteral("/FileMapping"));
}

TEST(MessageSpotsTest, FatalErrorGivesLineAndColumnFromItsSecondLine) {
    const auto spots = SpotsOf(Example("malformed.xml"));
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].Line, 7);
    EXPECT_EQ(spots[0].Column, 3);
    EXPECT_EQ(spots[0].Path, QStringLiteral("/FileMapping"));
}

TEST(MessageSpotsTest, MessagesWithoutPathOrLineAndOtherLinesAreTold) {
    const QString report = QStringLiteral(
        "The XML File, a.xml, is INVALID.\n\n"
        "XML Validation Fatal Error (-1) - no document element\nLine: 1 Column: 1\n"
        "XML Validation Error (Line: 4) - value: with colon\n------------\n"
        "XML Validation Error (5) - /a/ns:b[3]: text\n\n\nNum of errors: 2");
    const auto spots = FindMessageSpots(report);
    ASSERT_EQ(spots.size(), 3u);
    EXPECT_EQ(spots[0].Path, QString());
    EXPECT_EQ(spots[0].Line, 1);
    EXPECT_EQ(spots[1].Line, 4);
    EXPECT_EQ(spots[1].Path, QString()) << "a path begins with '/'";
    EXPECT_EQ(spots[2].Line, 0);
    EXPECT_EQ(spots[2].Path, QStringLiteral("/a/ns:b[3]"));
    EXPECT_EQ(report.mid(spots[1].Start, spots[1].End - spots[1].Start),
              QStringLiteral("XML Validation Error (Line: 4) - value: with colon\n------------"));

    EXPECT_FALSE(MessageAt(spots, 5)) << "the verdict is no message";
    EXPECT_EQ(MessageAt(spots, spots[1].Start + 3), 1u);
    EXPECT_EQ(MessageAt(spots, spots[1].End), 1u) << "the end of its last line";
    EXPECT_EQ(MessageAfter(spots, 0), 0u);
    EXPECT_EQ(MessageAfter(spots, spots[0].Start), 1u);
    EXPECT_FALSE(MessageAfter(spots, spots[2].Start));
    EXPECT_EQ(MessageBefore(spots, spots[2].Start), 1u);
    EXPECT_FALSE(MessageBefore(spots, spots[0].Start));
}

}  // namespace
}  // namespace ostrel::test
