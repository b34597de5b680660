// The program as a whole: what it does without a display, what it prints
// when asked, and what the build puts beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <map>

#include "DisplayCheck.h"
#include "OstrelVersion.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

// Checks HasDisplay against invented environments, then runs the built program as a child process
// and judges its exit code, its output and the schema file beside it. Child processes get the
// test's environment without the three display variables, so a developer's desktop does not change
// the result; one test adds the offscreen platform back. RunWithoutDisplay collects what the
// printing tests compare.
struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool display;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, WindowNeedsADisplayOrAChosenPlatform) {
    const auto& environment = GetParam().environment;
    // Answers as getenv does: null for an absent name, a pointer to "" for one set but empty. The
    // "empty_values" row depends on that difference. The pointers stay valid because the map
    // belongs to the test's parameter.
    const EnvironmentLookup lookup = [&](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(HasDisplay(lookup), GetParam().display);
}

const DisplayCase kDisplays[] = {
    {"nothing", {}, false},
    {"x", {{"DISPLAY", ":0"}}, true},
    {"wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
    {"chosen_platform", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
    {"empty_values", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, false},
    {"unrelated", {{"TERM", "xterm"}}, false},
};

INSTANTIATE_TEST_SUITE_P(Environments, DisplayTest, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from the full environment, not an empty one, so that whatever else the program needs to
// start is kept. The result is a copy; changing it leaves the test's own environment alone.
QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndExits) {
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QStringLiteral(OSTREL_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(20000));
    // Looked at before the exit code, which means something only after a normal exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no display")) << "a clear message on standard error";
}

// An exit code of -1 stays when the program did not start, ran out of time or crashed. No case
// expects -1, so such a run fails its first check.
struct PrintedRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// The program run with `arguments` and no display at all.
PrintedRun RunWithoutDisplay(const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QStringLiteral(OSTREL_PROGRAM), arguments);
    PrintedRun run;
    if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit) {
        // After a timeout the child is still running; it is killed and waited for so that it does
        // not outlive the QProcess. If it has already ended, both calls do nothing.
        program.kill();
        program.waitForFinished(20000);
        return run;
    }
    run.exitCode = program.exitCode();
    run.output = program.readAllStandardOutput();
    run.errors = program.readAllStandardError();
    return run;
}

struct PrintingCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* printed;  // the start of standard output, or a part of standard error when it fails
};

void PrintTo(const PrintingCase& c, std::ostream* out) { *out << c.name; }

const PrintingCase kPrintingCases[] = {
    {"help", {QStringLiteral("--help")}, 0, "Usage: ostrel [OPTION]... [XML-FILE [SCHEMA-FILE]]\n"},
    {"version", {QStringLiteral("--version")}, 0, "ostrel " OSTREL_VERSION "\n"},
    {"unknown_option", {QStringLiteral("--bogus")}, 2, "ostrel: unknown option"},
    {"three_files", {QStringLiteral("a.xml"), QStringLiteral("b.xsd"), QStringLiteral("c.xsd")}, 2, "too many files"},
    // Qt's own options are not Qt's to read: this one would start the window.
    {"qt_option", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, 2, "unknown option '-p'"},
};

class PrintingTest : public ::testing::TestWithParam<PrintingCase> {};

TEST_P(PrintingTest, AnswersWithoutADisplay) {
    const PrintedRun run = RunWithoutDisplay(GetParam().arguments);
    // Stops here on a wrong code, because the branch below picks its checks by that code and would
    // otherwise look for the text in the wrong stream.
    ASSERT_EQ(run.exitCode, GetParam().exitCode) << run.errors.toStdString();
    if (run.exitCode == 0) {
        EXPECT_TRUE(run.output.startsWith(GetParam().printed)) << run.output.toStdString();
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    } else {
        // A refused command line leaves standard output empty, so a script reading it never takes
        // a complaint for an answer.
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_TRUE(run.errors.contains(GetParam().printed)) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains("Try 'ostrel --help'"));
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, PrintingTest, ::testing::ValuesIn(kPrintingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTest, PrintsTheDefaultSchemaItWouldOffer) {
    const PrintedRun run = RunWithoutDisplay({QStringLiteral("--print-default-schema")});
    // canonicalPath resolves links in the program's path, so the printed path is expected in
    // resolved form too. The comparison is exact: one path, one line break, nothing more.
    const QString beside =
        QFileInfo(QStringLiteral(OSTREL_PROGRAM)).canonicalPath() + QStringLiteral("/FileMapping.xsd");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.output), beside + QLatin1Char('\n'));
}

TEST(ProgramTest, StartsAndStaysUpOnTheOffscreenPlatform) {
    QProcess program;
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSTREL_PROGRAM), QStringList());
    // Needed before the next check: waitForFinished also returns false for a program that never
    // started, and the test would pass.
    ASSERT_TRUE(program.waitForStarted(20000));
    // False is the good result here: the program is still up after 1.5 seconds. A passing test
    // therefore takes at least that long.
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(20000);
}

TEST(ProgramTest, BuildPutsTheDefaultSchemaBesideTheProgram) {
    const QString beside = QFileInfo(QStringLiteral(OSTREL_PROGRAM)).dir().filePath(QStringLiteral("FileMapping.xsd"));
    QFile copied(beside);
    QFile original(QString::fromStdString(Example("FileMapping.xsd")));
    // Both files must open before they are compared. Reading an unopened file gives empty bytes,
    // and two failures would look equal.
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
}

}  // namespace
}  // namespace ostrel::test
