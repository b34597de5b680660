// ostrel-check with several schemas, with XML catalogs, and with schemas
// alone (no document).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// No catalog of this machine or of the caller's environment takes part.
ProgramResult RunAlone(std::vector<std::string> arguments, const std::string& folder = {}) {
    arguments.insert(arguments.begin(), "--no-system-catalog");
    ProgramRun run;
    run.arguments = std::move(arguments);
    run.folder = folder;
    run.environment = {"XML_CATALOG_FILES="};
    return RunProgram(run);
}

// One run gets both schemas and three documents, so each document has to find the declaration for
// its own namespace. The word "four" is no xs:int, and that one invalid document makes the exit
// code 1 although the other two are valid.
TEST(SchemaSetTest, SeveralSchemasServeDocumentsOfEachNamespace) {
    const CheckFixtures files;
    files.Write("a.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:a">
  <xs:element name="count" type="xs:int"/></xs:schema>)");
    files.Write("a.xml", "<count xmlns='urn:a'>4</count>");
    files.Write("bad-a.xml", "<count xmlns='urn:a'>four</count>");
    const ProgramResult result = RunAlone(
        {"--format=brief", "-s", "a.xsd", "-s", "FileMapping.xsd", "a.xml", "valid.xml", "bad-a.xml"}, files.Folder());
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    // The line "bad-a.xml: INVALID" cannot satisfy this by accident, since "INVALID" and not
    // "VALID" follows the colon and space.
    EXPECT_THAT(result.output, HasSubstr("a.xml: VALID"));
    EXPECT_THAT(result.output, HasSubstr("valid.xml: VALID"));
    EXPECT_THAT(result.output, HasSubstr("bad-a.xml: INVALID"));
}

// With no document on the command line the schema itself is the subject: the output is exactly one
// line, with the name as it was given.
TEST(SchemaSetTest, ASchemaAloneThatLoadsIsOk) {
    const CheckFixtures files;
    const ProgramResult result = RunAlone({"-s", "FileMapping.xsd"}, files.Folder());
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, "FileMapping.xsd: schema OK\n");
}

// Errors in the schema itself and in a document it includes.
constexpr char kBrokenMain[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="part.xsd"/>
  <xs:element name="a" type="Missing"/>
  <xs:element name="b" type="AlsoMissing"/>
</xs:schema>
)";
constexpr char kBrokenPart[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="p" type="Nowhere"/>
</xs:schema>
)";

// What a format prints for the broken schema: gnu gives three error lines, report gives the same
// number plus a summary, and brief gives the summary alone.
struct FormatCase {
    const char* format;
    bool listsErrors;
    bool endsWithSummary;
};

class BrokenSchemaAloneTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BrokenSchemaAloneTest, ListsEveryErrorWhereItIs) {
    const CheckFixtures files;
    const std::string part = files.Write("part.xsd", kBrokenPart);
    files.Write("main.xsd", kBrokenMain);
    const ProgramResult result =
        RunAlone({std::string("--format=") + GetParam().format, "-s", "main.xsd"}, files.Folder());
    EXPECT_EQ(result.exitCode, 2);
    const auto lines = LinesOf(result.output);
    if (GetParam().listsErrors) {
        // The included document is named by the full path that Write returned, the main one as on
        // the command line. The line break before "main.xsd" requires its errors to start a line
        // and to come after some other output, here the error of the included part.
        EXPECT_THAT(result.output, HasSubstr(part + ":2:"));
        EXPECT_THAT(result.output, HasSubstr("\nmain.xsd:3:"));
        EXPECT_THAT(result.output, HasSubstr("\nmain.xsd:4:"));
        // For report, 4 lines less the summary leave 3; for gnu, 3 less 0.
        const std::size_t messages = lines.size() - (GetParam().endsWithSummary ? 1 : 0);
        EXPECT_EQ(messages, 3u) << result.output;
        // The second bound matters when the output is empty: 0 - 1 wraps round to a huge unsigned
        // number, and the failed expectation above does not stop the test.
        for (std::size_t i = 0; i < messages && i < lines.size(); ++i) EXPECT_THAT(lines[i], HasSubstr(": error: "));
    } else {
        EXPECT_EQ(lines.size(), 1u) << result.output;
    }
    if (GetParam().endsWithSummary) {
        // An assertion, not an expectation, because back() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty());
        // The count covers the whole set: two errors in the main document and one in the included
        // part.
        EXPECT_EQ(lines.back(), "main.xsd: schema INVALID (3 error(s))");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BrokenSchemaAloneTest,
                         ::testing::Values(FormatCase{"gnu", true, false}, FormatCase{"report", true, true},
                                           FormatCase{"brief", false, true}),
                         [](const auto& info) { return std::string(info.param.format); });

// The file gone.xsd is never written, and element "a" names no type that could have come from it.
// So the schema still loads with exit code 0, and the output must be exactly the warning followed
// by the OK line.
TEST(SchemaSetTest, AMissingIncludeNothingNeedsIsAWarning) {
    const CheckFixtures files;
    const std::string main = files.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="gone.xsd"/><xs:element name="a"/></xs:schema>)");
    const ProgramResult result = RunAlone({"--format=gnu", "-s", main});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_THAT(
        LinesOf(result.output),
        ElementsAre(StartsWith(main + ": warning: The schema document 'gone.xsd' was not read"), main + ": schema OK"));
}

struct BadCatalogCase {
    const char* name;
    // True names the catalog through XML_CATALOG_FILES, false through the --catalog option.
    bool fromVariable;
    const char* text;  // null: no file
};

class BadCatalogTest : public ::testing::TestWithParam<BadCatalogCase> {};

TEST_P(BadCatalogTest, StopsTheRunNamingTheFile) {
    const CheckFixtures files;
    // Without a text only the path is formed, so the program is pointed at a file this test did
    // not create.
    const std::string catalog = GetParam().text ? files.Write("cat.xml", GetParam().text) : files.Path("cat.xml");
    ProgramRun run;
    // The schema and document are ones that other tests here find valid, which leaves the catalog
    // as the reason to stop. Turning off the system catalog must not turn off one named
    // explicitly, in either way.
    run.arguments = {"--no-system-catalog", "-s", "FileMapping.xsd", "valid.xml"};
    run.folder = files.Folder();
    if (GetParam().fromVariable) {
        run.environment = {"XML_CATALOG_FILES=" + catalog};
    } else {
        // Option and value go in as a pair at the front, ahead of the schema and the document.
        run.arguments.insert(run.arguments.begin(), {"--catalog", catalog});
        run.environment = {"XML_CATALOG_FILES="};
    }
    const ProgramResult result = RunProgram(run);
    EXPECT_EQ(result.exitCode, 2);
    // Nothing on standard output means that valid.xml got no verdict: the run ends before any
    // result is printed.
    EXPECT_EQ(result.output, "");
    EXPECT_THAT(result.errors, HasSubstr("'" + catalog + "'"));
}

// The text "<catalog" is a start tag that never ends, so no XML parser can accept it. The case
// names use underscores because GoogleTest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Catalogs, BadCatalogTest,
                         ::testing::Values(BadCatalogCase{"missing_option", false, nullptr},
                                           BadCatalogCase{"unparsable_option", false, "<catalog"},
                                           BadCatalogCase{"missing_variable", true, nullptr},
                                           BadCatalogCase{"unparsable_variable", true, "<catalog"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Debian's packaged SAML 2.0 schemas import XML Signature and XML
// Encryption by their URLs on the web; xmltooling-schemas' catalog maps
// those namespaces to its local copies.
constexpr char kSamlSchema[] = "/usr/share/xml/opensaml/saml-schema-metadata-2.0.xsd";
constexpr char kXmltoolingCatalog[] = "/usr/share/xml/xmltooling/catalog.xml";

TEST(SchemaSetTest, SamlMetadataValidatesAgainstDebiansSchemasThroughTheirCatalog) {
    // Both packages are needed, so the test is skipped, not failed, on a machine that lacks
    // either.
    if (!std::filesystem::exists(kSamlSchema) || !std::filesystem::exists(kXmltoolingCatalog))
        GTEST_SKIP() << "opensaml-schemas and xmltooling-schemas are not installed";
    const std::string metadata = std::string(OSTREL_EXAMPLES_DIR) + "/saml/idp-metadata.xml";

    // The same schema and document run twice, differing only in the catalog. This first run shows
    // that the imports really depend on it; otherwise success in the second would prove nothing
    // about catalogs.
    const ProgramResult without = RunAlone({"-s", kSamlSchema, metadata});
    EXPECT_EQ(without.exitCode, 2);
    // Exit code 2 also stands for other failures, so the message is checked too: it must blame the
    // remote schema document and mention an XML catalog.
    EXPECT_THAT(without.output, HasSubstr("cannot be loaded: The remote schema document 'http://www.w3.org/"));
    EXPECT_THAT(without.output, HasSubstr("XML catalog"));

    const ProgramResult with = RunAlone({"--catalog", kXmltoolingCatalog, "-s", kSamlSchema, metadata});
    EXPECT_EQ(with.exitCode, 0) << with.output << with.errors;
    EXPECT_THAT(with.output, HasSubstr("is VALID."));
}

}  // namespace
}  // namespace ostrel::test
