// The line index: lines by number from a file on disk, whatever its line
// breaks, in any order of jumps, without the file ever read whole.
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "LineIndex.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

// Drops the numbers and cut marks, so that a whole read can be compared with a plain list of
// strings.
std::vector<std::string> Texts(const LineIndex::NumberedLineList& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines.Lines) texts.push_back(line.Text);
    return texts;
}

struct BreakCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;  // every line of the file, in order
};

void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

// The reads' blocks are 1 MiB: a CR as a block's last byte must wait for the
// next block to tell CR LF from a lone CR.
constexpr std::size_t kBlock = 1 << 20;
// With one byte less than a block, the break that follows puts its CR at the block's last byte,
// and an LF, if there is one, at the start of the next. It must stay defined above the table,
// which copies it during static initialisation.
const std::string kToBlockEnd(kBlock - 1, 'x');

// A break ends a line and does not open another: "a\n\n" is "a" and one empty line, not two. In
// the mixed row, CR LF ends "a", the lone CR ends an empty line, the first LF ends "b", the second
// ends another empty line, and "c" runs to the end of the file.
const BreakCase kBreakCases[] = {
    {"lf", "a\nb\nc\n", {"a", "b", "c"}},
    {"crlf_no_final_break", "a\r\nb\r\nc", {"a", "b", "c"}},
    {"lone_cr", "a\rb\rc", {"a", "b", "c"}},
    {"mixed_and_empty_lines", "a\r\n\rb\n\nc", {"a", "", "b", "", "c"}},
    {"empty_last_line", "a\n\n", {"a", ""}},
    {"single_line", "<only/>", {"<only/>"}},
    {"crlf_across_blocks", kToBlockEnd + "\r\nnext\r\n", {kToBlockEnd, "next"}},
    {"lone_cr_ends_a_block", kToBlockEnd + "\rnext", {kToBlockEnd, "next"}},
};

class LineBreakTest : public ::testing::TestWithParam<BreakCase> {
protected:
    ScratchDir dir;
};

TEST_P(LineBreakTest, EveryLineComesBackByItsNumber) {
    const BreakCase& c = GetParam();
    LineIndex index(dir.Write("doc.xml", c.content));
    const std::size_t count = c.lines.size();
    // n is unsigned, so the loop must stop on n >= 1: it leaves at 0 before it could wrap round.
    for (std::size_t n = count; n >= 1; --n) {  // backwards: each read a jump
        const auto lines = index.Read(n, 1);
        ASSERT_EQ(lines.First, n);
        ASSERT_EQ(lines.Lines.size(), 1u);
        const std::string& expected = c.lines[n - 1];
        const std::string& text = lines.Lines[0].Text;
        // The expectations cover short and cut lines alike: the text must be a prefix of the real
        // line, as long as the line or the limit, whichever is smaller, and Cut must say which it
        // was.
        EXPECT_EQ(lines.Lines[0].Cut, expected.size() > LineIndex::kMostLineBytes) << n;
        EXPECT_EQ(text, expected.substr(0, text.size())) << n;
        EXPECT_EQ(text.size(), std::min(expected.size(), LineIndex::kMostLineBytes)) << n;
        // Reading exactly up to the last line already counts as reaching the end; no further read
        // is needed to find that out.
        EXPECT_EQ(lines.ReachesEnd, n == count) << n;
    }
    const auto all = index.Read(1, count + 5);
    EXPECT_EQ(all.Lines.size(), count);
    EXPECT_TRUE(all.ReachesEnd);
}

INSTANTIATE_TEST_SUITE_P(Breaks, LineBreakTest, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::string LinesOfNumbers(int count, const char* lineBreak) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + std::string(n % 7, '.') + lineBreak;
    return text;
}

std::string LineText(int n) { return "line " + std::to_string(n) + std::string(n % 7, '.'); }

TEST(LineIndexTest, JumpsInAnyOrderFindTheirLinesAndKeepFewStarts) {
    ScratchDir dir;
    LineIndex index(dir.Write("doc.xml", LinesOfNumbers(25'000, "\r\n")));
    // The first jump goes almost to the end, and the later ones go back and forth, with 1,000,
    // 1,001 and 2,000 testing the places around a kept start.
    for (const int n : {24'999, 3, 12'001, 1'000, 1'001, 2'000, 25'000, 1}) {
        const auto lines = index.Read(static_cast<std::uint64_t>(n), 3);
        ASSERT_EQ(lines.First, static_cast<std::uint64_t>(n));
        EXPECT_EQ(lines.Lines.front().Text, LineText(n));
        // Near the end fewer than three lines are left: from 24,999 the last is 25,000, not
        // 25,001.
        EXPECT_EQ(lines.Lines.back().Text, LineText(std::min(n + 2, 25'000)));
    }
    // 25,000 / 1,000 = 25. Eight reads, some over the same lines, must not add starts.
    EXPECT_EQ(index.KeptStarts(), 25u) << "a start every thousandth line";
}

TEST(LineIndexTest, PastTheEndGivesTheLastLines) {
    ScratchDir dir;
    LineIndex index(dir.Write("doc.xml", LinesOfNumbers(5'000, "\n")));
    const auto lines = index.Read(9'000, 4);
    // A request past the end is moved back so that the full count still fits: 5,000 - 4 + 1 =
    // 4,997.
    EXPECT_EQ(lines.First, 4'997u);
    EXPECT_EQ(Texts(lines),
              (std::vector<std::string>{LineText(4'997), LineText(4'998), LineText(4'999), LineText(5'000)}));
    EXPECT_TRUE(lines.ReachesEnd);
}

TEST(LineIndexTest, EmptyFileHasNoLines) {
    ScratchDir dir;
    LineIndex index(dir.Write("doc.xml", ""));
    const auto lines = index.Read(1, 10);
    EXPECT_TRUE(lines.Lines.empty());
    EXPECT_TRUE(lines.ReachesEnd);
}

TEST(LineIndexTest, LongLineIsCutWithoutBreakingACharacter) {
    ScratchDir dir;
    std::string accents;
    // The line is twice the limit plus one byte long, so it has to be cut. The 'x' in front puts
    // the start of each accent at an odd offset, so a cut at an even limit would fall inside a
    // character.
    for (std::size_t i = 0; i < LineIndex::kMostLineBytes; ++i) accents += "\xC3\xA9";  // é, two bytes
    LineIndex index(dir.Write("doc.xml", "x" + accents + "\nnext"));
    const auto lines = index.Read(1, 2);
    ASSERT_EQ(lines.Lines.size(), 2u);
    const std::string& cut = lines.Lines[0].Text;
    EXPECT_TRUE(lines.Lines[0].Cut);
    EXPECT_LE(cut.size(), LineIndex::kMostLineBytes);
    // One byte for 'x' plus two for each whole accent is always odd; an even size means that half
    // a character was kept.
    EXPECT_EQ(cut.size() % 2, 1u) << "'x' and whole two-byte characters only";
    // The cut shortens only the text given back: the next line still starts after the real line
    // break.
    EXPECT_EQ(lines.Lines[1].Text, "next");
    EXPECT_FALSE(lines.Lines[1].Cut);
}

TEST(LineIndexTest, MissingFileIsRefusedWithItsName) {
    ScratchDir dir;
    const std::string missing = dir.PathOf("gone.xml");
    try {
        LineIndex index(missing);
        // Reached only when the constructor does not throw, so the missing file has to be noticed
        // there and not at the first read.
        FAIL() << "no failure";
    } catch (const std::system_error& failure) {
        EXPECT_NE(std::string(failure.what()).find(missing), std::string::npos) << failure.what();
    }
}

}  // namespace
}  // namespace ostrel::test
