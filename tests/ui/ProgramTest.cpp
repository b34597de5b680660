// The program as a whole: what it does without a display, and what the
// build puts beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <map>

#include "DisplayCheck.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

struct DisplayCase {
    const char* name;
    std::map<std::string, std::string> environment;
    bool display;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class DisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTest, WindowNeedsADisplayOrAChosenPlatform) {
    const auto& environment = GetParam().environment;
    const TEnvironmentLookup lookup = [&](const char* name) -> const char* {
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

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(QString::fromLatin1(name));
    return environment;
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndExits) {
    QProcess program;
    program.setProcessEnvironment(WithoutDisplay());
    program.start(QStringLiteral(OSTREL_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardError().contains("no display")) << "a clear message on standard error";
}

TEST(ProgramTest, StartsAndStaysUpOnTheOffscreenPlatform) {
    QProcess program;
    QProcessEnvironment environment = WithoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSTREL_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForStarted(20000));
    EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().toStdString();
    program.kill();
    program.waitForFinished(20000);
}

TEST(ProgramTest, BuildPutsTheDefaultSchemaBesideTheProgram) {
    const QString beside = QFileInfo(QStringLiteral(OSTREL_PROGRAM)).dir().filePath(QStringLiteral("FileMapping.xsd"));
    QFile copied(beside);
    QFile original(QString::fromStdString(Example("FileMapping.xsd")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
}

}  // namespace
}  // namespace ostrel::test
