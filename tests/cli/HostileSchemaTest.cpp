// ostrel-check on schema sets made to take its time or its memory: each is
// refused quickly, with the limit it went beyond, or checked as usual.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "LocalHttpServer.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

constexpr char kSchemaStart[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema")";

std::string Repeated(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Entities in the schema's own DTD, each ten times the one before, the last
// used once.
std::string NestedEntities() {
    std::string text = "<!DOCTYPE xs:schema [\n<!ENTITY e0 \"0123456789\">\n";
    for (int i = 1; i <= 7; ++i)
        text += "<!ENTITY e" + std::to_string(i) + " \"" + Repeated("&e" + std::to_string(i - 1) + ";", 10) + "\">\n";
    return text + "]>\n" + kSchemaStart + R"(>
  <xs:annotation><xs:documentation>&e7;</xs:documentation></xs:annotation>
  <xs:element name="root"/>
</xs:schema>
)";
}

// One entity within its own limit, used until all uses together are not.
std::string ManyEntityUses() {
    return "<!DOCTYPE xs:schema [\n<!ENTITY big \"" + std::string(900'000, 'x') + "\">\n]>\n" + kSchemaStart + R"(>
  <xs:annotation><xs:documentation>)" +
           Repeated("&big;", 20) + R"(</xs:documentation></xs:annotation>
  <xs:element name="root"/>
</xs:schema>
)";
}

// A small entity, used more times than references are expanded.
std::string EntityUsedOften() {
    return std::string("<!DOCTYPE xs:schema [\n<!ENTITY e \"x\">\n]>\n") + kSchemaStart + R"(>
  <xs:annotation><xs:documentation>)" +
           Repeated("&e;", 100'001) + R"(</xs:documentation></xs:annotation>
  <xs:element name="root"/>
</xs:schema>
)";
}

std::string RootOf(std::string_view model) {
    return std::string(kSchemaStart) + R"(>
  <xs:element name="root"><xs:complexType>)" +
           std::string(model) + R"(</xs:complexType></xs:element>
</xs:schema>
)";
}

std::string NestedGroups(int depth) {
    return RootOf(Repeated("<xs:sequence>", depth) + "<xs:element name=\"a\"/>" + Repeated("</xs:sequence>", depth));
}

std::string NestedAnonymousTypes(int depth) {
    return RootOf(Repeated(R"(<xs:sequence><xs:element name="a"><xs:complexType>)", depth) +
                  Repeated("</xs:complexType></xs:element></xs:sequence>", depth));
}

// Groups of one local name in two namespaces; the small one is read last.
std::vector<std::pair<std::string, std::string>> GroupsOfOneName() {
    return {{"main.xsd", std::string(kSchemaStart) + R"( xmlns:b="urn:b" xmlns:c="urn:c">
  <xs:import namespace="urn:c" schemaLocation="c.xsd"/>
  <xs:import namespace="urn:b" schemaLocation="b.xsd"/>
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:group ref="b:g" maxOccurs="400"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)"},
            {"b.xsd", std::string(kSchemaStart) + R"( targetNamespace="urn:b">
  <xs:group name="g"><xs:sequence><xs:element name="x"/><xs:element name="y"/><xs:element name="z"/></xs:sequence></xs:group>
</xs:schema>
)"},
            {"c.xsd", std::string(kSchemaStart) + R"( targetNamespace="urn:c">
  <xs:group name="g"><xs:sequence><xs:element name="x"/></xs:sequence></xs:group>
</xs:schema>
)"}};
}

std::string ManyTypes(int count) {
    std::string text = std::string(kSchemaStart) + ">\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "<xs:complexType name=\"t" + n + "\"><xs:sequence><xs:element name=\"a" + n +
                "\" type=\"xs:string\"/><xs:element name=\"b" + n + "\" type=\"xs:int\" minOccurs=\"0\"/>" +
                "</xs:sequence><xs:attribute name=\"c" + n + "\" type=\"xs:date\"/></xs:complexType>\n";
    }
    return text + "<xs:element name=\"root\" type=\"t0\"/>\n</xs:schema>\n";
}

struct HostileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the first is the schema checked
    std::vector<std::string> options;
    int exitCode;
    std::vector<std::string> said;  // each in what it prints
    // Refused by a bound built into the parser from third_party/xerces-c:
    // the system's library works it through.
    bool boundOfOurParser = false;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

const std::vector<HostileCase>& HostileCases() {
    static const std::vector<HostileCase> cases = {
        {"EntitiesNestedInASchemaDocument",
         {{"main.xsd", NestedEntities()}},
         {},
         2,
         {"would expand to more than 16000000 characters; the limit is 16000000 characters\n"}},
        {"EntityUsesBeyondTheirTotal",
         {{"main.xsd", ManyEntityUses()}},
         {},
         2,
         {"expand to more than 16000000 characters"}},
        // Each use counts one character against the total, not a bound on
        // the number of uses.
        {"EntityUsedOftenWithinTheTotalLoads", {{"main.xsd", EntityUsedOften()}}, {}, 0, {"schema OK"}},
        {"ModelGroupsNestedTooDeep",
         {{"main.xsd", NestedGroups(10'000)}},
         {},
         2,
         {"more than 10000 levels deep", "is 10000 levels\n"}},
        {"AnonymousTypesNestedTooDeep",
         {{"main.xsd", NestedAnonymousTypes(3'400)}},
         {},
         2,
         {"more than 10000 levels deep"}},
        {"NestingWithinTheLimitLoads", {{"main.xsd", NestedGroups(2'000)}}, {}, 0, {"schema OK"}},
        // Groups of one local name in two namespaces: the one referred to
        // is built, 400 copies of three elements, at once.
        {"GroupOfOneLocalNameInAnotherNamespace", GroupsOfOneName(), {}, 0, {"schema OK"}},
        // A wildcard listing namespaces is a choice of wildcards: repeated
        // a million times, it would be written out a million times.
        {"WildcardListingNamespacesRepeated",
         {{"main.xsd",
           RootOf(
               R"(<xs:sequence><xs:any namespace="urn:a urn:b" processContents="skip" maxOccurs="1000000"/></xs:sequence>)")}},
         {},
         2,
         {"content model of an anonymous type is too large to check", "268435456 steps"},
         true},
        {"WildcardListingNamespacesUnbounded",
         {{"main.xsd",
           RootOf(
               R"(<xs:sequence><xs:any namespace="urn:a urn:b" processContents="skip" maxOccurs="unbounded"/></xs:sequence>)")}},
         {},
         0,
         {"schema OK"}},
        {"GrammarBeyondTheMemoryLimit",
         {{"main.xsd", ManyTypes(3'000)}},
         {"--max-memory=8M"},
         2,
         {"of memory to load; the limit is 8 MiB"}},
        {"GrammarWithinTheMemoryLimit", {{"main.xsd", ManyTypes(3'000)}}, {"--max-memory=256M"}, 0, {"schema OK"}},
    };
    return cases;
}

class HostileSchemaTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileSchemaTest, IsRefusedQuicklyWithItsLimitOrLoads) {
    const HostileCase& hostile = GetParam();
    if (hostile.boundOfOurParser && !kOwnParser) GTEST_SKIP() << "a bound of the parser built from its source";
    ScratchDir dir;
    for (const auto& [name, content] : hostile.files) dir.Write(name, content);
    ProgramRun run;
    run.arguments = {"--no-system-catalog"};
    run.arguments.insert(run.arguments.end(), hostile.options.begin(), hostile.options.end());
    run.arguments.insert(run.arguments.end(), {"-s", hostile.files.front().first});
    run.folder = dir.path().string();
    run.environment = {"XML_CATALOG_FILES="};
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result = RunProgram(run);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(10.0 * kTimeScale));
    EXPECT_EQ(result.exitCode, hostile.exitCode) << result.output << result.errors;
    for (const std::string& part : hostile.said) EXPECT_THAT(result.output + result.errors, HasSubstr(part));
}

INSTANTIATE_TEST_SUITE_P(Schemas, HostileSchemaTest, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A document included through a symbolic link names others from the
// folder it really is in, as the loader reads them: the group used is the
// one of three elements beside the link's target.
TEST(HostileLinkedSchemaTest, AnIncludedLinkIsReadWhereItLeads) {
    ScratchDir dir;
    dir.Write("set/main.xsd", std::string(kSchemaStart) + R"(>
  <xs:include schemaLocation="part.xsd"/>
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:group ref="g" maxOccurs="400"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)");
    dir.Write("set/groups.xsd", std::string(kSchemaStart) + R"(>
  <xs:group name="g"><xs:sequence><xs:element name="x"/></xs:sequence></xs:group>
</xs:schema>
)");
    dir.Write("elsewhere/part.xsd",
              std::string(kSchemaStart) + R"(><xs:include schemaLocation="groups.xsd"/></xs:schema>)");
    dir.Write("elsewhere/groups.xsd", std::string(kSchemaStart) + R"(>
  <xs:group name="g"><xs:sequence><xs:element name="x"/><xs:element name="y"/><xs:element name="z"/></xs:sequence></xs:group>
</xs:schema>
)");
    dir.Write("set/three.xml", "<root><x/><y/><z/><x/><y/><z/></root>");
    dir.Write("set/one.xml", "<root><x/><x/></root>");
    std::filesystem::create_symlink("../elsewhere/part.xsd", dir.path() / "set" / "part.xsd");
    ProgramRun run;
    run.arguments = {"--no-system-catalog", "--format=brief", "-s", "main.xsd", "three.xml", "one.xml"};
    run.folder = (dir.path() / "set").string();
    run.environment = {"XML_CATALOG_FILES="};
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 1) << result.output << result.errors;
    EXPECT_THAT(result.output, HasSubstr("three.xml: VALID"));
    EXPECT_THAT(result.output, HasSubstr("one.xml: INVALID"));
}

// A fetched document joins the documents that use it: the group it
// defines is the one a local document repeats.
TEST(HostileFetchedSchemaTest, AGroupFetchedIsUsedWhereItIsRepeated) {
    LocalHttpServer server;
    server.Serve("/g.xsd", std::string(kSchemaStart) + R"( targetNamespace="urn:r">
  <xs:group name="g"><xs:sequence><xs:element name="x"/><xs:element name="y"/><xs:element name="z"/></xs:sequence></xs:group>
</xs:schema>
)");
    ScratchDir dir;
    dir.Write("main.xsd", std::string(kSchemaStart) + R"( xmlns:r="urn:r">
  <xs:import namespace="urn:r" schemaLocation=")" +
                              server.Url("/g.xsd") + R"("/>
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:group ref="r:g" maxOccurs="400"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)");
    dir.Write("three.xml", "<root><x/><y/><z/></root>");
    ProgramRun run;
    run.arguments = {"--no-system-catalog", "--fetch", "--format=brief", "-s", "main.xsd", "three.xml"};
    run.folder = dir.path().string();
    run.environment = {"XML_CATALOG_FILES=", "XDG_CACHE_HOME=" + (dir.path() / "cache-home").string()};
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_THAT(result.output, HasSubstr("three.xml: VALID"));
}

}  // namespace
}  // namespace ostrel::test
