// The window's command line: what each form of it asks for, and how named
// files become the full paths the boxes show.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StartRequest.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

// Checks how a command line is turned into a request: one action, up to two files and, for a
// refusal, the reason. The helper puts a program name before the given words and hands them over
// in the form main receives them. One table covers the choice of the action, and the tests after
// it cover the files: their order, the "--" that ends the options, and relative names, which
// depend on the process's current folder at the moment of the call.
StartRequest Read(std::vector<std::string> words) {
    words.insert(words.begin(), "ostrel");
    // Filled only after the insert above, which can move the strings and would leave earlier
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // C ends argv with a null pointer that argc does not count, which is why the count below is
    // taken from words.
    argv.push_back(nullptr);
    return ReadStartRequest(static_cast<int>(words.size()), argv.data());
}

struct ActionCase {
    const char* name;
    std::vector<std::string> words;
    StartAction action;
    std::string problem;  // a part of the refusal, for UsageError
};

// GoogleTest finds this overload by the argument's type and prints the name where it would
// otherwise dump the struct's bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

// The cases also fix which word wins. Help beats version even when it comes second, and a wrong
// word or a third file beats both. In "-hq" only the unknown letter is quoted. A long option may
// be shortened, as "--vers" shows. An empty word counts as a file name and is refused, unlike no
// word at all.
const ActionCase kActionCases[] = {
    {"nothing", {}, StartAction::OpenWindow, ""},
    {"xml_file", {"/d/a.xml"}, StartAction::OpenWindow, ""},
    {"both_files", {"/d/a.xml", "/d/s.xsd"}, StartAction::OpenWindow, ""},
    {"help", {"--help"}, StartAction::ShowHelp, ""},
    {"short_help", {"-h"}, StartAction::ShowHelp, ""},
    {"help_after_a_file", {"/d/a.xml", "--help"}, StartAction::ShowHelp, ""},
    {"help_before_version", {"--version", "-h"}, StartAction::ShowHelp, ""},
    {"version", {"--version"}, StartAction::ShowVersion, ""},
    {"abbreviated_version", {"--vers"}, StartAction::ShowVersion, ""},
    {"default_schema", {"--print-default-schema"}, StartAction::PrintDefaultSchema, ""},
    {"unknown_long", {"--bogus"}, StartAction::UsageError, "'--bogus'"},
    {"unknown_short", {"-x"}, StartAction::UsageError, "'-x'"},
    {"non_ascii_short", {"-\xc3\xa9"}, StartAction::UsageError, "is no option"},
    {"unknown_in_a_bundle", {"--version", "-hq"}, StartAction::UsageError, "'-q'"},
    {"value_for_help", {"--help=yes"}, StartAction::UsageError, "'--help=yes'"},
    {"three_files", {"a.xml", "s.xsd", "t.xsd"}, StartAction::UsageError, "too many files"},
    {"help_with_three_files", {"--help", "a.xml", "s.xsd", "t.xsd"}, StartAction::UsageError, "too many files"},
    {"standard_input", {"-"}, StartAction::UsageError, "standard input"},
    {"empty_name", {""}, StartAction::UsageError, "empty file name"},
};

class StartActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(StartActionTest, CommandLineAsksForOneThing) {
    const StartRequest request = Read(GetParam().words);
    EXPECT_EQ(request.Action, GetParam().action);
    // The refusal is matched by a part only, so its wording can change around the quoted word; for
    // the other actions the reason must be empty.
    if (GetParam().action == StartAction::UsageError)
        EXPECT_NE(request.Problem.find(GetParam().problem), std::string::npos) << request.Problem;
    else EXPECT_TRUE(request.Problem.empty());
}

// GoogleTest builds the test names from these, so a case's name must be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Words, StartActionTest, ::testing::ValuesIn(kActionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartFileWordsTest, FirstFileIsTheXMLFileAndTheSecondTheSchema) {
    const StartRequest both = Read({"/d/a.xml", "/d/s.xsd"});
    EXPECT_EQ(both.Files.XMLFile, "/d/a.xml");
    EXPECT_EQ(both.Files.SchemaFile, "/d/s.xsd");
    EXPECT_TRUE(both.Files.Both());

    const StartRequest one = Read({"/d/a.xml"});
    EXPECT_EQ(one.Files.XMLFile, "/d/a.xml");
    EXPECT_TRUE(one.Files.SchemaFile.empty());
    EXPECT_FALSE(one.Files.Both());
}

TEST(StartFileWordsTest, DoubleDashLetsAFileNameBeginWithADash) {
    // After "--" even "--help" is a file name: it becomes the second file, and the action stays
    // OpenWindow.
    const StartRequest request = Read({"--", "-x.xml", "--help"});
    const fs::path here = fs::current_path();
    EXPECT_EQ(request.Action, StartAction::OpenWindow);
    EXPECT_EQ(request.Files.XMLFile, (here / "-x.xml").string());
    EXPECT_EQ(request.Files.SchemaFile, (here / "--help").string());
}

struct PathCase {
    const char* typed;
    const char* shown;  // relative to the starting folder; absolute when it begins with '/'
};

TEST(StartFileWordsTest, RelativePathsAreTakenFromTheStartingFolder) {
    const ScratchDir dir;
    // Declared after the scratch folder and therefore ended before it, so the process is out of
    // the folder when the folder's own end comes.
    const InFolder inside(dir.path());
    // Asked of the system rather than taken from dir, because the current folder is reported with
    // links resolved and the two texts may differ.
    const std::string here = fs::current_path().string();
    // A "." step is dropped but ".." is kept: when a folder is a link, removing the step and the
    // name before it could lead to another file.
    const PathCase cases[] = {
        {"a.xml", "a.xml"},
        {"./a.xml", "a.xml"},
        {"sub/./a.xml", "sub/a.xml"},
        {"../a.xml", "../a.xml"},
        {"/etc/x/./a.xml", "/etc/x/a.xml"},
    };
    for (const PathCase& c : cases) {
        // In a starting folder /tmp/t, "../a.xml" is expected as /tmp/t/../a.xml, while
        // "/etc/x/a.xml" is taken as it stands.
        const std::string expected = c.shown[0] == '/' ? c.shown : here + "/" + c.shown;
        EXPECT_EQ(FullPathFromHere(c.typed), expected) << c.typed;
        EXPECT_EQ(Read({c.typed}).Files.XMLFile, expected) << c.typed;
    }
}

}  // namespace
}  // namespace ostrel::test
