// A run that a bound stops (nesting depth, entity expansion, the largest
// block of memory, the memory limit) has no verdict: it fails, naming the
// bound, in every format; it is never INVALID, whatever was read before.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kAnything[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="r">
    <xs:complexType mixed="true">
      <xs:sequence><xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
      <xs:anyAttribute processContents="skip"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct BoundRow {
    const char* name;
    std::string document;
    std::string options;  // one option, or none
    const char* bound;    // what the failure names
};

std::vector<BoundRow> Rows() {
    const std::string big = "<!DOCTYPE r [<!ENTITY big '" + std::string(500000, 'x') + "'>]>";
    return {
        {"depth", Repeat("<r>", 20000) + Repeat("</r>", 20000), "", "more than 10000 levels deep"},
        {"expansion", big + "<r>" + Repeat("&big;", 1000) + "</r>", "", "expand to more than 16000000 characters"},
        {"block", big + "<r a='" + Repeat("&big;", 1000) + "'/>", "", "a block of more than 128 MiB"},
        {"memory limit", "<r>" + Repeat("<r/>", 200000) + "</r>", "--max-memory=2M", "the limit is 2 MiB"},
    };
}

// How each format says that a file failed.
const std::pair<const char*, const char*> kFailedIn[] = {
    {"report", "\nNo XML document was read: "},
    {"brief", "doc.xml: FAILED: "},
    {"gnu", "doc.xml: error: No XML document was read: "},
    {"json", "\"verdict\": \"failed\""},
    {"junit", "type=\"failed\""},
    {"sarif", "\"executionSuccessful\": false"},
};

TEST(BoundStopTest, ARunStoppedByABoundFailsInEveryFormat) {
    for (const BoundRow& row : Rows()) {
        const CheckFixtures files;
        files.Write("any.xsd", kAnything);
        files.Write("doc.xml", row.document);
        for (const auto& [format, failed] : kFailedIn) {
            std::vector<std::string> arguments{std::string("--format=") + format, "-s", "any.xsd", "doc.xml"};
            if (!row.options.empty()) arguments.insert(arguments.begin(), row.options);
            const ProgramResult result = RunCheck(arguments, files.Folder());
            const std::string all = result.output + result.errors;
            EXPECT_EQ(result.exitCode, 2) << row.name << ", " << format << "\n" << all.substr(0, 2000);
            EXPECT_THAT(all, HasSubstr(row.bound)) << row.name << ", " << format;
            EXPECT_THAT(all, HasSubstr(failed)) << row.name << ", " << format;
            EXPECT_THAT(all, Not(HasSubstr("INVALID"))) << row.name << ", " << format;
        }
    }
}

}  // namespace
}  // namespace ostrel::test
