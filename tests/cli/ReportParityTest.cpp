// The report ostrel-check prints is the window's report: the one the engine
// builds for the same pair of files, with LF line breaks.
#include <gtest/gtest.h>

#include "CheckFixtures.h"
#include "com/OleErrors.h"
#include "ProgramRun.h"
#include "ValidationRun.h"
#include "uValidationReport.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

std::string WithLineFeeds(std::string text) {
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

// As the window makes it: a fresh reader for the pair.
std::string WindowReport(const std::string& xmlPath, const std::string& schemaPath) {
    TXMLFileReader reader;
    reader.Silent = true;
    std::string report = WithLineFeeds(ValidateAndReport(reader, xmlPath, schemaPath).Report);
    if (!report.ends_with('\n')) report += '\n';
    return report;
}

TEST(ReportParityTest, EveryKindOfDocumentGetsTheWindowsReportInArgumentOrder) {
    const CheckFixtures fixtures;
    const std::string schema = fixtures.Path("FileMapping.xsd");
    std::vector<std::string> arguments{"-j", "2", "-s", schema};
    std::string expected;
    for (const char* name : {"invalid.xml", "valid.xml", "malformed.xml", "warned.xml", "invalid.xml"}) {
        arguments.push_back(fixtures.Path(name));
        if (!expected.empty()) expected += '\n';
        expected += WindowReport(fixtures.Path(name), schema);
    }
    expected += "\n2 valid, 3 invalid, 0 failed\n";

    const ProgramResult result = RunCheck(arguments);
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.exitCode, 1);
}

TEST(ReportParityTest, SchemaThatCannotBeLoadedGetsTheWindowsFailureReport) {
    const CheckFixtures fixtures;
    const std::string schema = fixtures.Path("broken.xsd");
    const ProgramResult result = RunCheck({"-s", schema, fixtures.Path("valid.xml")});
    EXPECT_EQ(result.output, WindowReport(fixtures.Path("valid.xml"), schema));
    EXPECT_EQ(result.exitCode, 2);
}

}  // namespace
}  // namespace ostrel::test
