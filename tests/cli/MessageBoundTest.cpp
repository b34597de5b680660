// The messages of a run are bounded: in number (past the bound the run
// stays INVALID, says how many more errors it found and records no more)
// and, with the report made of them, by the run's memory limit.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// Elements "a" nest in any number; any attribute is an error.
constexpr char kSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="a"><xs:complexType><xs:sequence>
  <xs:element ref="a" minOccurs="0" maxOccurs="unbounded"/>
</xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";

std::string Repeated(std::string_view text, int times) {
    std::string all;
    all.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// `errors` bad attributes in elements `depth` levels down: each message
// carries a path of that depth.
std::string ErrorsAtDepth(int depth, int errors) {
    return Repeated("<a>", depth) + Repeated(R"(<a z=""/>)", errors) + Repeated("</a>", depth);
}

// A few hundred bytes whose entities expand to some 900,000 errors.
std::string ExpandingErrors() {
    std::string doc =
        "<!DOCTYPE a [\n<!ENTITY e0 '<a b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" j=\"\" k=\"\"/>'>\n";
    for (int i = 1; i < 5; ++i)
        doc += "<!ENTITY e" + std::to_string(i) + " \"" + Repeated("&e" + std::to_string(i - 1) + ";", 10) + "\">\n";
    return doc + "]>\n<a>" + Repeated("&e4;", 29) + "</a>";
}

struct BoundCase {
    const char* name;
    std::function<std::string()> document;
    std::vector<std::string> options;
    int exitCode;
    std::string shown;  // in the report
};

class MessageBoundTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(MessageBoundTest, KeepsTheRunWithinItsBounds) {
    const BoundCase& c = GetParam();
    ScratchDir dir;
    dir.Write("a.xsd", kSchema);
    dir.Write("doc.xml", c.document());
    std::vector<std::string> arguments = {"--no-system-catalog", "-s", "a.xsd", "doc.xml"};
    arguments.insert(arguments.begin(), c.options.begin(), c.options.end());
    const ProgramResult result = RunCheck(arguments, dir.path().string());
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    EXPECT_THAT(result.output, HasSubstr(c.shown))
        << result.output.substr(result.output.size() > 400 ? result.output.size() - 400 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, MessageBoundTest,
    ::testing::Values(
        // Some 800 MB of paths, once kept, once in the report.
        BoundCase{"deep_paths_beyond_the_memory_limit",
                  [] { return ErrorsAtDepth(9'990, 20'000); },
                  {"--max-memory=100M"},
                  2,
                  "No XML document was read: The document needs more than 100 MiB of memory to check; the limit is "
                  "100 MiB (--max-memory)"},
        BoundCase{"errors_beyond_the_recorded_number",
                  [] { return ErrorsAtDepth(1, 250'000); },
                  {},
                  1,
                  "50000 more errors were found and not recorded: a run records at most 200000 messages\n\n\n"
                  "Num of errors: 250000\n"},
        BoundCase{"errors_from_expanding_entities",
                  ExpandingErrors,
                  {},
                  1,
                  "more errors were found and not recorded: a run records at most 200000 messages"}),
    [](const auto& info) { return info.param.name; });

// Items that reference IDs, which none declares.
// A run under --max-memory=64M that stopped at its limit, and a program
// that stayed near it but for its own code and data.
void ExpectStoppedAt64MiB(const ProgramResult& result) {
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2) << result.errors;
    EXPECT_THAT(result.output,
                HasSubstr("The document needs more than 64 MiB of memory to check; the limit is 64 MiB"));
    // The sanitizers' own bookkeeping is not the program's.
    if (kTimeScale == 1) {
        EXPECT_LT(result.peakResidentKiB, (64 + 32) * 1024) << result.peakResidentKiB;
    }
}

constexpr char kReferenceSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="ids"><xs:complexType><xs:sequence>
  <xs:element name="item" maxOccurs="unbounded"><xs:complexType>
    <xs:attribute name="ref" type="xs:IDREF"/>
  </xs:complexType></xs:element>
</xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";

// Where each value referenced before its ID is declared was referenced is
// kept to the end of the document, for the report if the ID never comes:
// a million such values, each with its place, are held to the memory
// limit, and so is the whole program, but for its own code and data.
TEST(DanglingReferenceBoundTest, KeepsTheirPlacesWithinTheMemoryLimit) {
    ScratchDir dir;
    dir.Write("ids.xsd", kReferenceSchema);
    std::string document = "<ids>";
    for (int i = 0; i < 1'000'000; ++i) document += "<item ref=\"r" + std::to_string(i) + "\"/>\n";
    dir.Write("doc.xml", document + "</ids>\n");
    const ProgramResult result = RunCheck(
        {"--no-system-catalog", "--format=brief", "--max-memory=64M", "-s", "ids.xsd", "doc.xml"}, dir.path().string());
    ExpectStoppedAt64MiB(result);
}

// A child without a declaration that its parent's model rejects is told at
// the parent's end tag: until then its report waits with its path, which is
// as deep as the document. Thousands of them, nested, wait at once, each
// with a longer path, and are held to the memory limit too.
constexpr char kClosedTypeSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="lax"><xs:complexType><xs:sequence>
  <xs:any processContents="lax" namespace="##other"/>
</xs:sequence></xs:complexType></xs:element>
<xs:complexType name="closed"><xs:sequence><xs:element name="v" minOccurs="0"/></xs:sequence></xs:complexType>
</xs:schema>
)";

TEST(WaitingReportBoundTest, NestedRejectedChildrenWaitWithinTheMemoryLimit) {
    OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    dir.Write("closed.xsd", kClosedTypeSchema);
    constexpr int kPairs = 4'500;
    std::string document = "<lax xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n<f:x xmlns:f=\"urn:f\">";
    for (int i = 0; i < kPairs; ++i) document += "<f:u><typed xsi:type=\"closed\">";
    for (int i = 0; i < kPairs; ++i) document += "</typed></f:u>";
    dir.Write("doc.xml", document + "</f:x>\n</lax>\n");
    const ProgramResult result = RunCheck(
        {"--no-system-catalog", "--format=brief", "--max-memory=64M", "-s", "closed.xsd", "doc.xml"},
        dir.path().string());
    ExpectStoppedAt64MiB(result);
}

// What is past the bound is told in every format.
struct FormatCase {
    const char* format;
    std::string shown;
};

class UnrecordedErrorsTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(UnrecordedErrorsTest, AreCountedInEveryFormat) {
    ScratchDir dir;
    dir.Write("a.xsd", kSchema);
    dir.Write("doc.xml", ErrorsAtDepth(1, 200'003));
    const ProgramResult result =
        RunCheck({"--no-system-catalog", std::string("--format=") + GetParam().format, "-s", "a.xsd", "doc.xml"},
                 dir.path().string());
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_THAT(result.output, HasSubstr(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Formats, UnrecordedErrorsTest,
                         ::testing::Values(FormatCase{"brief", "doc.xml: INVALID (200003 errors)\n"},
                                           FormatCase{"gnu",
                                                      "doc.xml: error: 3 more errors were found and not recorded"},
                                           FormatCase{"json", "\"unrecordedErrors\": 3"},
                                           FormatCase{"sarif", "\"text\": \"3 more errors were found and not recorded"},
                                           FormatCase{"junit", "INVALID (200003 errors)"}),
                         [](const auto& info) { return std::string(info.param.format); });

}  // namespace
}  // namespace ostrel::test
