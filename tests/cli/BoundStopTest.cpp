// A run that a bound stops (nesting depth, entity expansion, the memory
// limit) has no verdict: it fails, naming the bound and the option that
// moves it, in every format; it is never INVALID, whatever was read before.
// A document within the bounds, however large, has its verdict.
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

// Ten references to the next, down to an empty entity: no character, but
// 10^8 references at the top.
std::string EmptyLaughs() {
    std::string dtd = "<!DOCTYPE r [<!ENTITY e9 ''>";
    for (int level = 8; level >= 1; --level)
        dtd += "<!ENTITY e" + std::to_string(level) + " '" + Repeat("&e" + std::to_string(level + 1) + ";", 10) + "'>";
    return dtd + "]><r>&e1;</r>";
}

struct BoundRow {
    const char* name;
    std::string document;
    std::string options;  // one option, or none
    const char* bound;    // what the failure names, with the option that moves the bound
};

std::vector<BoundRow> Rows() {
    const std::string big = "<!DOCTYPE r [<!ENTITY big '" + std::string(500000, 'x') + "'>]>";
    return {
        {"depth", Repeat("<r>", 20000) + Repeat("</r>", 20000), "",
         "more than 10000 levels deep; the limit is 10000 levels (--max-depth)"},
        {"depth moved", Repeat("<r>", 300) + Repeat("</r>", 300), "--max-depth=200",
         "more than 200 levels deep; the limit is 200 levels (--max-depth)"},
        {"expansion in content", big + "<r>" + Repeat("&big;", 1000) + "</r>", "",
         "expand to more than 16000000 characters; the limit is 16000000 characters (--max-expansion)"},
        {"expansion in an attribute", big + "<r a='" + Repeat("&big;", 1000) + "'/>", "",
         "expand to more than 16000000 characters; the limit is 16000000 characters (--max-expansion)"},
        {"expansion moved", big + "<r a='&big;&big;&big;'/>", "--max-expansion=1200000",
         "expand to more than 1200000 characters; the limit is 1200000 characters (--max-expansion)"},
        {"entity declared too large", EmptyLaughs(), "",
         "would expand to more than 16000000 characters; the limit is 16000000 characters (--max-expansion)"},
        {"memory limit", "<r>" + Repeat("<r/>", 200000) + "</r>", "--max-memory=2M",
         "the limit is 2 MiB (--max-memory)"},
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

// Within the bounds, moved or not, the same documents have their verdict.
TEST(BoundStopTest, ADocumentWithinTheBoundsIsJudged) {
    const std::string big = "<!DOCTYPE r [<!ENTITY big '" + std::string(500000, 'x') + "'>]>";
    const std::pair<std::string, std::string> kWithin[] = {
        {Repeat("<r>", 20000) + Repeat("</r>", 20000), "--max-depth=20000"},
        {big + "<r a='" + Repeat("&big;", 40) + "'>" + Repeat("&big;", 40) + "</r>", "--max-expansion=40000000"},
        // 100,000 references to a short entity: once refused by their number.
        {"<!DOCTYPE r [<!ENTITY e 'ab'>]><r>" + Repeat("&e;", 100001) + "</r>", ""},
    };
    for (const auto& [document, option] : kWithin) {
        const CheckFixtures files;
        files.Write("any.xsd", kAnything);
        files.Write("doc.xml", document);
        std::vector<std::string> arguments{"--format=brief", "-s", "any.xsd", "doc.xml"};
        if (!option.empty()) arguments.insert(arguments.begin(), option);
        const ProgramResult result = RunCheck(arguments, files.Folder());
        EXPECT_EQ(result.output, "doc.xml: VALID\n") << option << "\n" << result.errors;
    }
}

}  // namespace
}  // namespace ostrel::test
