// The window's messages come with the run's outcome, as data: stepping and
// choosing find each message where the report shows it and hand on its
// line, column and element path as the run found them, whatever words,
// characters or line breaks the report holds. A report shown without its
// messages has none to step through.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <memory>
#include <string>
#include <vector>

#include "MessageNavigator.h"
#include "ReportDisplay.h"
#include "ValidationRun.h"
#include "WindowFixture.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

// The run's outcome of an INVALID document with these messages, named as given.
RunOutcome InvalidOutcome(std::string_view name, std::vector<MessageDetail> details) {
    auto messages = std::make_shared<MessageList>();
    for (MessageDetail& detail : details) messages->Add(std::move(detail));
    RunOutcome outcome;
    outcome.Verdict = RunVerdict::Invalid;
    outcome.Report = BuildReport(name, false, *messages, &outcome.MessageSpans);
    outcome.Messages = std::move(messages);
    return outcome;
}

// A message's text as the box gives back a selection of it: its line
// breaks as the box keeps them.
QString AsSelected(const MessageDetail& detail) {
    QString text = Q(FormattedText(detail));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator) c = QChar::ParagraphSeparator;
    return text;
}

QString SelectionOf(const QPlainTextEdit& box) {
    QString text = box.textCursor().selectedText();
    for (QChar& c : text)
        if (c == QChar::LineSeparator) c = QChar::ParagraphSeparator;
    return text;
}

class MessageSpotsTest : public WindowTest {
protected:
    MessageSpotsTest() {
        QObject::connect(window.Navigator, &MessageNavigator::Stepped,
                         [this](const MessageDetail& message) { stepped.push_back(&message); });
        QObject::connect(window.Navigator, &MessageNavigator::Chosen,
                         [this](const MessageDetail& message) { chosen.push_back(&message); });
    }
    void CursorTo(std::size_t position) {
        QTextCursor cursor = window.meDetail->textCursor();
        cursor.setPosition(static_cast<int>(position));
        window.meDetail->setTextCursor(cursor);
    }
    // Steps with F8 through every message from the top; the texts selected.
    std::vector<QString> StepThrough() {
        CursorTo(0);
        std::vector<QString> selected;
        for (std::size_t i = 0; i < window.Navigator->Spots().Count() + 1; ++i) {
            window.Navigator->StepToNext();
            selected.push_back(SelectionOf(*window.meDetail));
        }
        return selected;
    }

    std::vector<const MessageDetail*> stepped;
    std::vector<const MessageDetail*> chosen;
};

TEST_F(MessageSpotsTest, ARunsMessagesAreSteppedThroughAsTheRunFoundThem) {
    Validate(Q(Example("invalid.xml")), Q(Example("FileMapping.xsd")));
    const MessageSpots& spots = window.Navigator->Spots();
    ASSERT_EQ(spots.Count(), 6u);
    const std::vector<QString> selected = StepThrough();
    ASSERT_EQ(stepped.size(), 6u) << "the last message stays chosen";
    for (std::size_t i = 0; i < stepped.size(); ++i) {
        EXPECT_EQ(stepped[i], &spots.Message(i)) << i;
        EXPECT_EQ(selected[i], AsSelected(spots.Message(i))) << i;
    }
    // The run's own facts: the column too, which the text of an error leaves out.
    EXPECT_EQ(stepped[1]->Line, 8);
    EXPECT_GT(stepped[1]->Column, 0);
    EXPECT_EQ(stepped[1]->ElementPath(), "/FileMapping/Mapping[2]/@action");
    // A dangling ID reference, found at the end, where it was made: with
    // the parser built from our source; with the system's, at the root.
    EXPECT_EQ(stepped[5]->ElementPath(), kOwnParser ? "/FileMapping/Mapping[2]/DependsOn" : "/FileMapping");
}

struct ShownCase {
    const char* name;
    std::string fileName;
    std::vector<MessageDetail> details;
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

// Texts that would mislead a reader of the wording: a message quoting
// another's heading, a line break inside a message, characters beyond
// ASCII (one taking two UTF-16 units), bytes that are not UTF-8.
std::vector<MessageDetail> TrickyMessages() {
    return {
        {MessageKind::Error, 3, 7, -1, "/a/b: value 'XML Validation Error (Line: 99) - /x: y' is wrong", 4},
        {MessageKind::FatalError, 4, 2, -2, "/a: two\nlines\r\nLine: 77 Column: 5", 2},
        {MessageKind::Error, 5, 1, -1, "/a/\xC3\xA9l\xC3\xA9ment: \xF0\x9F\x98\x80 and \xE6\xBC\xA2", 15},
        {MessageKind::Warning, 6, 9, -3, "bad \xFF\xFE bytes \xE2\x80\xA8 here", 0},
        {MessageKind::Error, 0, 0, -1, "no place at all", 0},
    };
}

// Messages enough for a report held in paragraphs of many lines.
std::vector<MessageDetail> ManyMessages() {
    std::vector<MessageDetail> details;
    for (int i = 0; i < static_cast<int>(kMostLinesAsParagraphs); ++i)
        details.push_back(MakeMessageDetail(MessageKind::Error, i + 2, i % 50 + 1, -1,
                                            "/r/e[" + std::to_string(i) + "]: \xC3\xA9 value",
                                            "/r/e[" + std::to_string(i) + "]"));
    details.push_back(TrickyMessages()[1]);
    return details;
}

class ShownMessagesTest : public MessageSpotsTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownMessagesTest, EachMessageIsFoundWhereTheReportShowsIt) {
    const ShownCase& c = GetParam();
    const RunOutcome outcome = InvalidOutcome(c.fileName, c.details);
    window.ShowOutcome(outcome);
    ASSERT_EQ(window.Navigator->Spots().Count(), c.details.size());
    const std::vector<QString> selected = StepThrough();
    ASSERT_EQ(stepped.size(), c.details.size());
    for (std::size_t i = 0; i < c.details.size(); ++i) {
        EXPECT_EQ(selected[i], AsSelected(c.details[i])) << i;
        EXPECT_EQ(stepped[i], &outcome.Messages->Detail(i)) << i;
    }
    window.Navigator->StepToPrevious();
    EXPECT_EQ(stepped.back(), &outcome.Messages->Detail(c.details.size() - 2));

    // Enter anywhere in a message, its last line's end included, chooses it.
    const MessageSpan last = window.Navigator->Spots().Span(c.details.size() - 1);
    CursorTo(last.End);
    window.Navigator->ChooseAtCursor();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], &outcome.Messages->Detail(c.details.size() - 1));
    CursorTo(3);
    window.Navigator->ChooseAtCursor();
    EXPECT_EQ(chosen.size(), 1u) << "the verdict is no message";
}

INSTANTIATE_TEST_SUITE_P(Reports, ShownMessagesTest,
                         ::testing::Values(ShownCase{"tricky", "a.xml", TrickyMessages()},
                                           ShownCase{"name_beyond_ascii", "caf\xC3\xA9 \xF0\x9F\x98\x80.xml",
                                                     TrickyMessages()},
                                           ShownCase{"long", "long.xml", ManyMessages()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageSpotsTest, AReportShownWithoutItsMessagesHasNone) {
    const RunOutcome outcome = InvalidOutcome("a.xml", TrickyMessages());
    window.ShowOutcome(outcome);
    ASSERT_EQ(window.Navigator->Spots().Count(), 5u);
    window.ShowReport(outcome.Report);
    EXPECT_EQ(window.Navigator->Spots().Count(), 0u) << "the words alone name no message";
    CursorTo(0);
    window.Navigator->StepToNext();
    window.Navigator->ChooseAtCursor();
    EXPECT_TRUE(stepped.empty());
    EXPECT_TRUE(chosen.empty());
}

TEST(MessageSpotsFindTest, AtAfterAndBeforeGoByTheSpans) {
    auto messages = std::make_shared<MessageList>();
    for (int i = 0; i < 3; ++i) messages->Add({MessageKind::Error, i, 0, -1, "m"});
    const MessageSpots spots(messages, {{10, 20}, {22, 30}, {40, 41}});
    EXPECT_FALSE(spots.At(5));
    EXPECT_EQ(spots.At(10), 0u);
    EXPECT_EQ(spots.At(20), 0u) << "the end of its last line";
    EXPECT_FALSE(spots.At(21));
    EXPECT_EQ(spots.At(25), 1u);
    EXPECT_EQ(spots.After(0), 0u);
    EXPECT_EQ(spots.After(10), 1u);
    EXPECT_FALSE(spots.After(40));
    EXPECT_EQ(spots.Before(40), 1u);
    EXPECT_FALSE(spots.Before(10));

    const MessageSpots moreSpansThanMessages(messages, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    EXPECT_EQ(moreSpansThanMessages.Count(), 3u);
    EXPECT_FALSE(moreSpansThanMessages.At(7));
}

}  // namespace
}  // namespace ostrel::test
