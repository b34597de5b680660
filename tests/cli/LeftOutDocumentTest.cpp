// A schema document left out of the schema set, local or remote, whatever
// the reason, is named as a warning in the run's outcome, in every format:
// a document that its lax wildcard lets through is VALID with WARNINGS,
// never plainly VALID. The remote ones come from a server on 127.0.0.1.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LocalHttpServer.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// The sound document among those served: in the cache case nothing in it can be what keeps it out,
// so the cache folder must be.
constexpr char kTypes[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:element name="x" type="xs:int"/>
</xs:schema>
)";

// Imports urn:t from `location`; its content falls under a lax wildcard, so
// the document is valid whether the import was read or not.
std::string MainSchema(std::string_view location) {
    // The location goes into the attribute as it is, unescaped, so it may hold no quote, ampersand
    // or angle bracket. The wildcard has to stay lax: under strict, t:x without a declaration
    // would be an error, and a left-out import would make the document invalid.
    return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="urn:t" schemaLocation=")" +
           std::string(location) + R"("/>
  <xs:element name="root"><xs:complexType><xs:sequence>
    <xs:any namespace="urn:t" processContents="lax"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";
}

// 7 is a valid xs:int, so the content passes with the declaration of x from kTypes as well as
// without it.
constexpr char kDocument[] = R"(<root><t:x xmlns:t="urn:t">7</t:x></root>)";

// A chain of documents of urn:t, each including the next: one more than a
// schema may fetch.
void ServeChain(LocalHttpServer& server, int length) {
    for (int i = 0; i < length; ++i) {
        // The last document includes nothing, which ends the chain: a length of 201 gives d0.xsd
        // to d200.xsd, with d200.xsd the one past 200. A link is a relative name, resolved against
        // the URL of the document that holds it.
        const std::string next =
            i + 1 < length ? R"(<xs:include schemaLocation="d)" + std::to_string(i + 1) + R"(.xsd"/>)" : "";
        // The element is named after its document, e0, e1 and so on, as all of them declare into
        // urn:t and a repeated name would be an error of its own.
        server.Serve("/d" + std::to_string(i) + ".xsd",
                     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">)" + next +
                         R"(<xs:element name="e)" + std::to_string(i) + R"(" type="xs:int"/></xs:schema>)");
    }
}

struct LeftOutCase {
    // Becomes the last part of the test's name, so GoogleTest accepts only letters, digits and
    // underscores in it.
    const char* name;
    std::string location;  // the import's, a server path when it begins with '/'
    // Left empty when the server has nothing to offer for the case.
    std::function<void(LocalHttpServer&)> serve;
    bool cacheIsAFile;  // XDG_CACHE_HOME names a file: nothing can be kept
    std::string told;   // in the warning's text
};

class LeftOutDocumentTest : public ::testing::TestWithParam<LeftOutCase> {
protected:
    // GoogleTest makes a new fixture for each case, so neither files, served paths nor cache pass
    // from one case to another.
    ScratchDir dir;
    LocalHttpServer server;

    // Runs the program over the files SetUp wrote, varying just the format. A test that calls it
    // twice gives both runs the same cache folder, so the second may find what the first one kept,
    // and the outcome must not differ for it.
    ProgramResult Check(std::string_view format) {
        const LeftOutCase& c = GetParam();
        ProgramRun run;
        run.arguments = {
            "--no-system-catalog", "--fetch", "--format=" + std::string(format), "-s", "main.xsd", "doc.xml"};
        run.folder = dir.path().string();
        // No folder can be made beneath an ordinary file, whoever runs the test; refused
        // permissions would not stop root.
        const std::string cacheHome = c.cacheIsAFile ? dir.Write("not-a-folder", "") : dir.PathOf("cache-home");
        run.environment = {"XML_CATALOG_FILES=", "XDG_CACHE_HOME=" + cacheHome};
        return RunProgram(run);
    }

    void SetUp() override {
        const LeftOutCase& c = GetParam();
        // Calling an empty std::function throws, hence the check. For "not_found" it is skipped,
        // and the path nobody served is what yields the 404.
        if (c.serve) c.serve(server);
        // A path such as "/missing.xsd" becomes a full URL on the test's server; "gone.xsd" stays
        // a relative name, looked for beside main.xsd.
        dir.Write("main.xsd", MainSchema(c.location.starts_with('/') ? server.Url(c.location) : c.location));
        dir.Write("doc.xml", kDocument);
    }
};

TEST_P(LeftOutDocumentTest, IsAWarningOfAValidRun) {
    const LeftOutCase& c = GetParam();
    const ProgramResult brief = Check("brief");
    EXPECT_EQ(brief.exitCode, 0) << brief.output << brief.errors;
    // The whole output is compared, so a second warning or any other line fails the test as surely
    // as a missing one.
    EXPECT_EQ(brief.output, "doc.xml: VALID with 1 warning\n") << brief.errors;

    const ProgramResult machine = Check("json");
    ASSERT_EQ(machine.exitCode, 0) << machine.output << machine.errors;
    // Taken as a copy: the parsed document is a temporary that ends with this statement, and a
    // reference into it would dangle.
    const json file = json::parse(machine.output)["files"][0];
    EXPECT_EQ(file["verdict"], "valid-with-warnings");
    // Must stop the test when it fails, since indexing a const json array past its end is
    // undefined.
    ASSERT_EQ(file["messages"].size(), 1u) << machine.output;
    EXPECT_EQ(file["messages"][0]["kind"], "warning");
    EXPECT_THAT(file["messages"][0]["text"].get<std::string>(), HasSubstr(c.told));
}

// The limits are passed by the least amount: (16 << 20) + 1 is 16777217, one more than 16 MiB, and
// 201 chained documents are one more than 200.
INSTANTIATE_TEST_SUITE_P(
    Reasons, LeftOutDocumentTest,
    ::testing::Values(
        LeftOutCase{"missing_local_file", "gone.xsd", {}, false, "'gone.xsd' was not read"},
        LeftOutCase{"not_found", "/missing.xsd", {}, false, "HTTP status 404"},
        LeftOutCase{"redirect_to_a_local_file", "/moved.xsd",
                    [](LocalHttpServer& s) { s.Redirect("/moved.xsd", "file:///etc/passwd"); }, false,
                    "could not be fetched"},
        LeftOutCase{"over_the_size_limit", "/big.xsd",
                    [](LocalHttpServer& s) { s.ServeLarge("/big.xsd", (std::uint64_t{16} << 20) + 1, true); }, false,
                    "larger than the limit"},
        LeftOutCase{"cache_cannot_be_written", "/types.xsd", [](LocalHttpServer& s) { s.Serve("/types.xsd", kTypes); },
                    true, "could not be fetched: the cache folder"},
        LeftOutCase{"refused_by_the_occurrence_check", "/copies.xsd",
                    [](LocalHttpServer& s) {
                        // This document can be fetched and is well formed; its maxOccurs is what
                        // rules it out, so the warning speaks of use and not of fetching.
                        s.Serve("/copies.xsd",
                                R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:element name="y"><xs:complexType><xs:choice maxOccurs="99999999999"><xs:element name="p"/><xs:element name="q"/></xs:choice></xs:complexType></xs:element>
</xs:schema>)");
                    },
                    false, "is not used"},
        LeftOutCase{"beyond_the_document_limit", "/d0.xsd", [](LocalHttpServer& s) { ServeChain(s, 201); }, false,
                    "more than 200 remote documents"}),
    [](const auto& info) { return info.param.name; });

// The same warning in each format, the window's report included.
struct FormatCase {
    const char* format;
    std::string shown;
};

class LeftOutInEveryFormatTest : public ::testing::TestWithParam<FormatCase> {};

// A missing local file is enough here, so no server is started and --fetch is not given.
TEST_P(LeftOutInEveryFormatTest, NamesTheDocumentAsAWarning) {
    ScratchDir dir;
    dir.Write("main.xsd", MainSchema("gone.xsd"));
    dir.Write("doc.xml", kDocument);
    const ProgramResult result =
        RunCheck({"--no-system-catalog", std::string("--format=") + GetParam().format, "-s", "main.xsd", "doc.xml"},
                 dir.path().string());
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_THAT(result.output, HasSubstr(GetParam().shown));
}

// These are pieces of the output as printed, not parsed: the JSON and SARIF ones depend on the
// single space after the colon, and a change of layout alone would fail them.
INSTANTIATE_TEST_SUITE_P(
    Formats, LeftOutInEveryFormatTest,
    ::testing::Values(FormatCase{"report",
                                 "The XML File, doc.xml, is VALID, but contains WARNINGS.\n\nXML Validation Error "
                                 "(-1072938991) - The schema document 'gone.xsd' was not read"},
                      FormatCase{"brief", "doc.xml: VALID with 1 warning\n"},
                      FormatCase{"gnu", "doc.xml: warning: The schema document 'gone.xsd' was not read"},
                      FormatCase{"json", "\"kind\": \"warning\""}, FormatCase{"sarif", "\"level\": \"warning\""},
                      FormatCase{"junit", "<system-out>doc.xml: warning: The schema document "}),
    [](const auto& info) { return std::string(info.param.format); });

}  // namespace
}  // namespace ostrel::test
