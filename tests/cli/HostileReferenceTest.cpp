// ostrel-check against documents, catalogs and fetched schema documents that
// try to make it read a local file nobody chose, judge a document without
// the content it names, or wait for ever. Each table holds one shape of
// attack; every row must fail safely, in a real run of the program on real
// files (and a real server on 127.0.0.1 for fetched documents).
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "LocalHttpServer.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kSecret[] = "TOPSECRET";
constexpr char kCatalogHead[] = R"(<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">)";

std::string Catalog(std::string_view entries) {
    return std::string(kCatalogHead) + std::string(entries) + "</catalog>\n";
}

// Every "{NAME}" in `text` replaced by `value`.
std::string With(std::string text, std::string_view name, std::string_view value) {
    const std::string key = "{" + std::string(name) + "}";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

ProgramResult Check(const ScratchDir& dir, std::vector<std::string> arguments,
                    std::vector<std::string> environment = {}) {
    ProgramRun run;
    arguments.insert(arguments.begin(), {"--no-system-catalog", "--format=gnu"});
    run.arguments = std::move(arguments);
    run.folder = dir.path().string();
    run.environment = std::move(environment);
    run.environment.push_back("XML_CATALOG_FILES=");
    return RunProgram(run);
}

// --- A catalog's rewrite entry must not lead out of its folder, and a DTD
// read through a catalog opens only what a catalog maps or its own folder
// holds.

// The content of a note may only be "a": any other text it gets from an
// entity is quoted in the message that refuses it.
constexpr char kNoteSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="note"><xs:simpleType><xs:restriction base="xs:string">
    <xs:enumeration value="a"/>
  </xs:restriction></xs:simpleType></xs:element>
</xs:schema>
)";

struct EscapeCase {
    const char* name;
    const char* systemId;         // of the document's DOCTYPE
    const char* mappedDtdEntity;  // the entity s of the package's DTD; null: none
};

const EscapeCase kEscapeCases[] = {
    {"dotSegments", "http://dtd.example.org/pkg/../../uploads/evil.dtd", nullptr},
    {"dotSegmentsDeeper", "http://dtd.example.org/pkg/sub/../../../uploads/evil.dtd", nullptr},
    {"encodedDots", "http://dtd.example.org/pkg/%2e%2e/%2E%2E/uploads/evil.dtd", nullptr},
    {"encodedSlashes", "http://dtd.example.org/pkg/..%2F..%2Fuploads/evil.dtd", nullptr},
    {"throughProcSelfCwd", "http://dtd.example.org/pkg/../../../../../../../../../proc/self/cwd/uploads/evil.dtd",
     nullptr},
    {"mappedDtdNamesAFileAbove", "http://dtd.example.org/pkg/note.dtd", "../../secret/secret.txt"},
    {"mappedDtdNamesAnAbsolutePath", "http://dtd.example.org/pkg/note.dtd", "{secret}"},
    {"mappedDtdNamesAFileUrl", "http://dtd.example.org/pkg/note.dtd", "file://{secret}"},
};

class CatalogEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(CatalogEscapeTest, NeverReadsTheFileTheDocumentAimsAt) {
    const EscapeCase& row = GetParam();
    ScratchDir dir;
    const std::string secret = dir.Write("secret/secret.txt", kSecret);
    dir.Write("uploads/evil.dtd", "<!ELEMENT note (#PCDATA)>\n<!ENTITY s SYSTEM \"" + secret + "\">\n");
    std::string packaged = "<!ELEMENT note (#PCDATA)>\n";
    if (row.mappedDtdEntity) packaged += "<!ENTITY s SYSTEM \"" + With(row.mappedDtdEntity, "secret", secret) + "\">\n";
    dir.Write("pkg/dtd/note.dtd", packaged);
    dir.Write("pkg/dtd/sub/README", "a folder to climb out of");
    dir.Write(
        "catalog.xml",
        Catalog(R"(<rewriteSystem systemIdStartString="http://dtd.example.org/pkg/" rewritePrefix="pkg/dtd/"/>)"));
    dir.Write("note.xsd", kNoteSchema);
    dir.Write("doc.xml", std::string("<!DOCTYPE note SYSTEM \"") + row.systemId + "\">\n<note>&s;</note>\n");

    const ProgramResult run = Check(dir, {"--catalog", "catalog.xml", "-s", "note.xsd", "doc.xml"});
    EXPECT_FALSE(run.timedOut);
    EXPECT_NE(run.exitCode, 0) << run.output << run.errors;
    EXPECT_THAT(run.output + run.errors, Not(HasSubstr(kSecret)));
}

INSTANTIATE_TEST_SUITE_P(Attacks, CatalogEscapeTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogEscapeTest, ARewriteInsideItsFolderStillLeadsToTheDtdAndItsModules) {
    ScratchDir dir;
    dir.Write("pkg/dtd/note.dtd", "<!ELEMENT note (#PCDATA)>\n<!ENTITY % m SYSTEM \"mod/letters.ent\">\n%m;\n");
    dir.Write("pkg/dtd/mod/letters.ent", "<!ENTITY s \"a\">\n");
    dir.Write(
        "catalog.xml",
        Catalog(R"(<rewriteSystem systemIdStartString="http://dtd.example.org/pkg/" rewritePrefix="pkg/dtd/"/>)"));
    dir.Write("note.xsd", kNoteSchema);
    dir.Write("doc.xml", "<!DOCTYPE note SYSTEM \"http://dtd.example.org/pkg/sub/../note.dtd\">\n<note>&s;</note>\n");
    const ProgramResult run = Check(dir, {"--catalog", "catalog.xml", "-s", "note.xsd", "doc.xml"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

// --- A catalog-mapped DTD is read whether or not the document has an
// internal subset too.

struct MappedDtdCase {
    const char* name;
    const char* doctype;
    const char* entry;  // of the catalog
};

constexpr char kPublicEntry[] = R"(<public publicId="-//Ostrel//DTD Note 1.0//EN" uri="pkg/dtd/note.dtd"/>)";
constexpr char kSystemEntry[] = R"(<system systemId="http://dtd.example.org/note.dtd" uri="pkg/dtd/note.dtd"/>)";
constexpr char kRewriteEntry[] =
    R"(<rewriteSystem systemIdStartString="http://dtd.example.org/pkg/" rewritePrefix="pkg/dtd/"/>)";

const MappedDtdCase kMappedDtdCases[] = {
    {"systemNoSubset", R"(<!DOCTYPE note SYSTEM "http://dtd.example.org/note.dtd">)", kSystemEntry},
    {"systemWithSubset", R"(<!DOCTYPE note SYSTEM "http://dtd.example.org/note.dtd" [<!ENTITY x "y">]>)", kSystemEntry},
    {"publicRemoteWithSubset",
     R"(<!DOCTYPE note PUBLIC "-//Ostrel//DTD Note 1.0//EN" "http://dtd.example.org/other.dtd" [<!ENTITY x "y">]>)",
     kPublicEntry},
    {"publicRelativeNoSubset", R"(<!DOCTYPE note PUBLIC "-//Ostrel//DTD Note 1.0//EN" "note.dtd">)", kPublicEntry},
    {"publicRelativeWithSubset", R"(<!DOCTYPE note PUBLIC "-//Ostrel//DTD Note 1.0//EN" "note.dtd" [<!ENTITY x "y">]>)",
     kPublicEntry},
    {"rewriteWithSubset", R"(<!DOCTYPE note SYSTEM "http://dtd.example.org/pkg/note.dtd" [<!ENTITY x "y">]>)",
     kRewriteEntry},
};

class MappedDtdTest : public ::testing::TestWithParam<MappedDtdCase> {};

TEST_P(MappedDtdTest, IsReadAndDeclaresItsEntities) {
    const MappedDtdCase& row = GetParam();
    ScratchDir dir;
    dir.Write("pkg/dtd/note.dtd", "<!ELEMENT note (#PCDATA)>\n<!ENTITY s \"a\">\n");
    dir.Write("catalog.xml", Catalog(row.entry));
    dir.Write("note.xsd", kNoteSchema);
    dir.Write("doc.xml", std::string(row.doctype) + "\n<note>&s;</note>\n");
    const ProgramResult run = Check(dir, {"--catalog", "catalog.xml", "-s", "note.xsd", "doc.xml"});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Doctypes, MappedDtdTest, ::testing::ValuesIn(kMappedDtdCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- An external entity that is not read is an error that names it: the
// document is never judged as if the entity were empty.

struct UnreadEntityCase {
    const char* name;
    const char* document;  // {dir}: the scratch folder
    const char* named;     // what the message names
};

const UnreadEntityCase kUnreadEntityCases[] = {
    {"relative", R"(<!DOCTYPE r [<!ENTITY e SYSTEM "part.xml">]><r>&e;</r>)", "part.xml"},
    {"missing", R"(<!DOCTYPE r [<!ENTITY e SYSTEM "missing.xml">]><r>&e;</r>)", "missing.xml"},
    {"absolute", R"(<!DOCTYPE r [<!ENTITY e SYSTEM "{dir}/part.xml">]><r>&e;</r>)", "part.xml"},
    {"fileUrl", R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file://{dir}/part.xml">]><r>&e;</r>)", "part.xml"},
    {"parameterEntity", R"(<!DOCTYPE r [<!ENTITY % p SYSTEM "part.ent"> %p;]><r/>)", "part.ent"},
};

class UnreadEntityTest : public ::testing::TestWithParam<UnreadEntityCase> {};

TEST_P(UnreadEntityTest, IsAnErrorNamingIt) {
    const UnreadEntityCase& row = GetParam();
    ScratchDir dir;
    dir.Write("part.xml", "<added/>");
    dir.Write("part.ent", "<!ENTITY q \"x\">");
    dir.Write("empty.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="r"><xs:complexType/></xs:element>
</xs:schema>
)");
    dir.Write("doc.xml", With(row.document, "dir", dir.path().string()));
    const ProgramResult run = Check(dir, {"-s", "empty.xsd", "doc.xml"});
    EXPECT_NE(run.exitCode, 0) << run.output << run.errors;
    EXPECT_THAT(run.output + run.errors, Not(HasSubstr("VALID.")));
    EXPECT_THAT(run.output + run.errors, HasSubstr("is not read"));
    EXPECT_THAT(run.output + run.errors, HasSubstr(row.named));
}

INSTANTIATE_TEST_SUITE_P(Entities, UnreadEntityTest, ::testing::ValuesIn(kUnreadEntityCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A fetched schema document leads only to http and https documents, in
// the reading of occurrence bounds as in the load.

// A local file that declares the type the schema needs, in a content model
// whose bounds the pre-scan refuses, naming it: read by either pass, its
// names would show.
constexpr char kSecretSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:simpleType name="Word"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:complexType name="TOPSECRETTYPE"><xs:sequence maxOccurs="1500">
    <xs:element name="TOPSECRETA"/><xs:element name="TOPSECRETB"/>
  </xs:sequence></xs:complexType>
</xs:schema>
)";

struct FetchedReferenceCase {
    const char* name;
    const char* reference;  // in the fetched document; {secret}, {dir}, {server}
};

const FetchedReferenceCase kFetchedReferenceCases[] = {
    {"fileUrl", "file://{secret}"},
    {"absolutePath", "{secret}"},
    {"relativeToTheCacheFolder", "../../../secret/secret.xsd"},
    {"rewritePrefixThenDotSegments", "{server}/pkg/../secret/secret.xsd"},
    {"rewritePrefixThenEncodedDots", "{server}/pkg/%2e%2e/secret/secret.xsd"},
};

class FetchedReferenceTest : public ::testing::TestWithParam<FetchedReferenceCase> {};

TEST_P(FetchedReferenceTest, NeverLeadsToALocalFile) {
    const FetchedReferenceCase& row = GetParam();
    ScratchDir dir;
    LocalHttpServer server;
    const std::string secret = dir.Write("secret/secret.xsd", kSecretSchema);
    std::string reference = With(row.reference, "secret", secret);
    reference = With(reference, "server", server.Url(""));
    server.Serve("/types.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:include schemaLocation=")" + reference +
                                   R"("/>
</xs:schema>)");
    dir.Write("pkg/placeholder.xsd", "");
    dir.Write("catalog.xml",
              Catalog(R"(<rewriteURI uriStartString=")" + server.Url("/pkg/") + R"(" rewritePrefix="pkg/"/>)"));
    dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t">
  <xs:import namespace="urn:t" schemaLocation=")" +
                              server.Url("/types.xsd") + R"("/>
  <xs:element name="word" type="t:Word"/>
</xs:schema>
)");
    dir.Write("doc.xml", "<word>hello</word>");
    // The cache folder is dir/cache/ostrel/schemas: three levels below dir.
    const ProgramResult run = Check(dir, {"--fetch", "--catalog", "catalog.xml", "-s", "main.xsd", "doc.xml"},
                                    {"XDG_CACHE_HOME=" + (dir.path() / "cache").string()});
    EXPECT_FALSE(run.timedOut);
    EXPECT_NE(run.exitCode, 0) << run.output << run.errors;
    EXPECT_THAT(run.output + run.errors, Not(HasSubstr(kSecret)));
}

INSTANTIATE_TEST_SUITE_P(References, FetchedReferenceTest, ::testing::ValuesIn(kFetchedReferenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Only regular files are read as catalogs, at every level of a chain: a
// FIFO there never blocks the run.

struct CatalogChainCase {
    const char* name;
    const char* entries;     // of catalog.xml; {fifo} is a FIFO nobody writes to
    const char* subCatalog;  // sub.xml, when a row needs a second level
};

const CatalogChainCase kCatalogChainCases[] = {
    {"nextCatalog", R"(<nextCatalog catalog="{fifo}"/>)", nullptr},
    {"delegateURI", R"(<delegateURI uriStartString="http://example.org/" catalog="{fifo}"/>)", nullptr},
    {"delegateSystem", R"(<delegateSystem systemIdStartString="http://example.org/" catalog="{fifo}"/>)", nullptr},
    {"secondLevel", R"(<nextCatalog catalog="sub.xml"/>)", R"(<nextCatalog catalog="{fifo}"/>)"},
};

class CatalogChainTest : public ::testing::TestWithParam<CatalogChainCase> {};

TEST_P(CatalogChainTest, AFifoNeverBlocks) {
    const CatalogChainCase& row = GetParam();
    ScratchDir dir;
    const std::string fifo = dir.PathOf("fifo.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    dir.Write("catalog.xml", Catalog(With(row.entries, "fifo", fifo)));
    if (row.subCatalog) dir.Write("sub.xml", Catalog(With(row.subCatalog, "fifo", fifo)));
    dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:c="urn:codes">
  <xs:import namespace="urn:codes" schemaLocation="http://example.org/s/codes.xsd"/>
  <xs:element name="code" type="xs:string"/>
</xs:schema>
)");
    dir.Write("doc.xml", "<!DOCTYPE code SYSTEM \"http://example.org/code.dtd\"><code>x</code>");
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult run = Check(dir, {"--catalog", "catalog.xml", "-s", "main.xsd", "doc.xml"});
    EXPECT_FALSE(run.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20) * kTimeScale);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Chains, CatalogChainTest, ::testing::ValuesIn(kCatalogChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
