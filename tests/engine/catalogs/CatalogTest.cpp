// XML catalogs: each kind of entry leads a schema document's import to a
// local copy; where catalogs come from; catalogs that cannot be used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ParserRig.h"
#include "TestFiles.h"
#include "CatalogSet.h"
#include "Locations.h"
#include "ReadableFile.h"
#include "SchemaCache.h"

namespace ostrel::test {
namespace {

using ostrel::CatalogChoice;
using ostrel::CatalogError;
using ostrel::CatalogSet;
using ::testing::HasSubstr;

// Stops before the closing ">" of the root's start tag, so that Catalog can still put attributes
// into it.
constexpr char kCatalogHead[] = R"(<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog")";

std::string Catalog(std::string_view entries, std::string_view rootAttributes = "") {
    return std::string(kCatalogHead) + " " + std::string(rootAttributes) + ">\n" + std::string(entries) +
           "\n</catalog>\n";
}

// A schema whose element needs a type from the namespace urn:codes, and the
// local copy of the schema that declares it.
std::string MainSchema(std::string_view importAttributes) {
    // There is no targetNamespace, so the element is in no namespace and the test documents can
    // write a plain <code>. The type c:Code exists only if the import really loaded something,
    // which makes a successful AddSchema the proof that the look-up worked.
    return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:c="urn:codes">
  <xs:import namespace="urn:codes" )" +
           std::string(importAttributes) + R"(/>
  <xs:element name="code" type="c:Code"/>
</xs:schema>
)";
}

// The pattern takes exactly three capital letters: "ABC" is valid and "abc" is not. That
// difference shows later whether this copy is the one in force.
constexpr char kCodes[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:codes">
  <xs:simpleType name="Code"><xs:restriction base="xs:string">
    <xs:pattern value="[A-Z]{3}"/>
  </xs:restriction></xs:simpleType>
</xs:schema>
)";

// Both other sources are switched off, so the catalogs installed or configured on the machine that
// runs the tests cannot change a result.
CatalogChoice Only(std::vector<std::string> files) {
    return {.files = std::move(files), .useEnvironment = false, .useSystemCatalog = false};
}

// A rig whose schema cache looks things up in `catalogs`.
struct CatalogRig : ParserRig {
    // The base class has already made the cache when this body runs, and the catalogs are in place
    // before a test can add its first schema.
    explicit CatalogRig(std::shared_ptr<const CatalogSet> catalogs) {
        OstrelSide(*cache.get())->useCatalogs(std::move(catalogs));
    }
    binding::XMLSchemaCache60& Cache() { return *binding::XMLSchemaCache60::From(cache.get()); }
};

// A relative uri counts from the catalog that holds it, or from an xml:base around it. Entries in
// catalog.xml therefore say local/codes.xsd, while those in local/sub.xml say only codes.xsd.
struct EntryCase {
    const char* name;
    const char* importAttributes;
    const char* entries;     // of catalog.xml, beside the folder local/
    const char* subCatalog;  // local/sub.xml, when a case needs a second catalog
};

const EntryCase kEntryCases[] = {
    {"system", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<system systemId="http://example.org/s/codes.xsd" uri="local/codes.xsd"/>)", nullptr},
    {"uri", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<uri name="http://example.org/s/codes.xsd" uri="local/codes.xsd"/>)", nullptr},
    {"rewriteSystem", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<rewriteSystem systemIdStartString="http://example.org/s/" rewritePrefix="local/"/>)", nullptr},
    {"rewriteURI", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<rewriteURI uriStartString="http://example.org/s/" rewritePrefix="local/"/>)", nullptr},
    {"systemSuffix", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<systemSuffix systemIdSuffix="/s/codes.xsd" uri="local/codes.xsd"/><systemSuffix systemIdSuffix=".xsd" uri="nowhere.xsd"/>)",
     nullptr},
    {"uriSuffix", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<group xml:base="local/"><uriSuffix uriSuffix="codes.xsd" uri="codes.xsd"/></group>)", nullptr},
    {"delegateSystem", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<delegateSystem systemIdStartString="http://example.org/" catalog="local/sub.xml"/>)",
     R"(<system systemId="http://example.org/s/codes.xsd" uri="codes.xsd"/>)"},
    {"delegateURI", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<delegateURI uriStartString="http://example.org/" catalog="local/sub.xml"/>)",
     R"(<uri name="http://example.org/s/codes.xsd" uri="codes.xsd"/>)"},
    {"nextCatalog", R"(schemaLocation="http://example.org/s/codes.xsd")", R"(<nextCatalog catalog="local/sub.xml"/>)",
     R"(<uri name="http://example.org/s/codes.xsd" uri="codes.xsd"/>)"},
    {"groupWithBase", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<group xml:base="local/"><uri name="http://example.org/s/codes.xsd" uri="codes.xsd"/></group>)", nullptr},
    {"entryBase", R"(schemaLocation="http://example.org/s/codes.xsd")",
     R"(<uri xml:base="local/" name="http://example.org/s/codes.xsd" uri="codes.xsd"/>)", nullptr},
    {"namespaceOnlyAsUri", "", R"(<uri name="urn:codes" uri="local/codes.xsd"/>)", nullptr},
    {"namespaceOnlyAsSystem", "", R"(<system systemId="urn:codes" uri="local/codes.xsd"/>)", nullptr},
    // As Debian's xmltooling catalog maps the namespaces that SAML imports
    // by a URL on the web.
    {"unmappedLocationMappedNamespace", R"(schemaLocation="http://example.org/elsewhere.xsd")",
     R"(<system systemId="urn:codes" uri="local/codes.xsd"/>)", nullptr},
};

class CatalogEntryTest : public ::testing::TestWithParam<EntryCase> {};

// The import's location is never reachable as written, so the schema can be added only by way of
// the catalog.
TEST_P(CatalogEntryTest, LeadsTheImportToTheLocalCopy) {
    const EntryCase& entry = GetParam();
    ScratchDir dir;
    dir.Write("local/codes.xsd", kCodes);
    if (entry.subCatalog) dir.Write("local/sub.xml", Catalog(entry.subCatalog));
    // The catalog and what it points to are on disk before Load is called, because Load refuses a
    // named catalog that it cannot read.
    const auto catalog = dir.Write("catalog.xml", Catalog(entry.entries));
    CatalogRig rig(CatalogSet::Load(Only({catalog})));
    const ParseResult added = rig.AddSchema(dir.Write("main.xsd", MainSchema(entry.importAttributes)));
    // The description says why an import failed. Going on after a failure would only add errors
    // about a schema that is not there.
    ASSERT_EQ(added.status, S_OK) << added.description;
    EXPECT_EQ(rig.Parse(dir.Write("good.xml", "<code>ABC</code>")).status, S_OK);
    // Accepting ABC alone would not show that the type was read; refusing abc does, because only
    // the pattern in the local copy forbids it.
    EXPECT_TRUE(FAILED(rig.Parse(dir.Write("bad.xml", "<code>abc</code>")).status));
}

// An instantiation covers every TEST_P of its suite, including the one that stands below it, so
// each entry kind runs through both tests.
INSTANTIATE_TEST_SUITE_P(EntryKinds, CatalogEntryTest, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// libxml2 takes a catalog's path as a URI where it can and escapes it where
// it cannot; either way the copies beside the catalog are the ones read.
TEST_P(CatalogEntryTest, LeadsTheImportToTheLocalCopyBesideACatalogInAFolderWithAnyName) {
    const EntryCase& entry = GetParam();
    ScratchDir dir;
    // In a URI, "#" and "?" would start a fragment and a query. "100%25" and "a%41" are the
    // folders' literal names; decoding them once too often would look for "100%" and "aA". The
    // last name has a "%" that begins no escape and the byte E9, which is not valid UTF-8 there.
    for (const std::string folder : {"my schemas #1?/", "100%25/", "a%41/", "100% caf\xE9/"}) {
        dir.Write(folder + "local/codes.xsd", kCodes);
        if (entry.subCatalog) dir.Write(folder + "local/sub.xml", Catalog(entry.subCatalog));
        const auto catalog = dir.Write(folder + "catalog.xml", Catalog(entry.entries));
        // Each folder gets a rig of its own, so a schema loaded in an earlier round cannot satisfy
        // the import in this one.
        CatalogRig rig(CatalogSet::Load(Only({catalog})));
        // The main schema lies outside the catalog's folder. A target taken relative to the
        // importing document instead of the catalog would find no local/codes.xsd here.
        const ParseResult added = rig.AddSchema(dir.Write("main.xsd", MainSchema(entry.importAttributes)));
        ASSERT_EQ(added.status, S_OK) << folder << ": " << added.description;
        EXPECT_TRUE(FAILED(rig.Parse(dir.Write("bad.xml", "<code>abc</code>")).status)) << folder;
    }
}

TEST(CatalogTest, WithoutACatalogTheRefusalNamesTheUrlAndTheWayPast) {
    ScratchDir dir;
    // This rig is given no catalog set, so the http location stands as it is. The message has to
    // carry three things: the URL that was refused, the catalog as the remedy, and the type that
    // is missing as a result.
    ParserRig rig;
    const ParseResult added =
        rig.AddSchema(dir.Write("main.xsd", MainSchema(R"(schemaLocation="http://example.org/s/codes.xsd")")));
    ASSERT_TRUE(FAILED(added.status));
    EXPECT_THAT(added.description, HasSubstr("cannot be loaded: The remote schema document "
                                             "'http://example.org/s/codes.xsd' is not fetched"));
    EXPECT_THAT(added.description, HasSubstr("XML catalog"));
    EXPECT_THAT(added.description, HasSubstr("Code"));  // the missing type, after the cause
}

TEST(CatalogTest, AnEntryLeadingToTheWebIsRefusedLikeAnyRemoteReference) {
    ScratchDir dir;
    // The import names only its namespace, so the web address can come from nowhere but the
    // catalog. The message must show that target, not the urn the import gave.
    const auto catalog =
        dir.Write("catalog.xml", Catalog(R"(<uri name="urn:codes" uri="http://mirror.example.org/codes.xsd"/>)"));
    CatalogRig rig(CatalogSet::Load(Only({catalog})));
    const ParseResult added = rig.AddSchema(dir.Write("main.xsd", MainSchema("")));
    ASSERT_TRUE(FAILED(added.status));
    EXPECT_THAT(added.description, HasSubstr("'http://mirror.example.org/codes.xsd', which is not fetched"));
}

// A listening socket on the loopback: a catalog that names it must never
// make a connection.
class Listener {
public:
    // Non-blocking, because WasContacted calls accept when normally nobody has connected; a
    // blocking socket would hang the test there.
    Listener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // bind reads this as the address's size; getsockname takes it as the room available and
        // writes the size used back into it.
        socklen_t length = sizeof address;
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(socket_, 4);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        // The port was zero at bind, which lets the kernel choose a free one, so tests running
        // side by side do not collide. It can be read only after bind, and comes in network byte
        // order.
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(socket_); }
    int Port() const { return port_; }
    // The kernel completes connections into the listen queue by itself, so one made during a
    // look-up is still found afterwards. Each call takes one connection off the queue and closes
    // it.
    bool WasContacted() const {
        const int peer = ::accept(socket_, nullptr, nullptr);
        if (peer >= 0) ::close(peer);
        return peer >= 0;
    }

private:
    int socket_;
    int port_ = 0;
};

TEST(CatalogTest, ARemoteNextCatalogIsNeverFetched) {
    Listener server;
    ScratchDir dir;
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.Port()) + "/catalog.xml";
    // The remote catalog is offered by two routes: nextCatalog for whatever the entries here do
    // not map, and delegateURI for URIs that start with "urn:".
    const auto catalog =
        dir.Write("catalog.xml", Catalog("<nextCatalog catalog=\"" + remote + "\"/>" +
                                         "<delegateURI uriStartString=\"urn:\" catalog=\"" + remote + "\"/>"));
    const auto catalogs = CatalogSet::Load(Only({catalog}));
    // "urn:codes" matches the delegate entry. The system identifier below matches no entry, which
    // leaves it the nextCatalog route, so the two look-ups try both.
    EXPECT_FALSE(catalogs->ResolveUri("urn:codes"));
    EXPECT_FALSE(catalogs->ResolveSystem("", "http://example.org/x.xsd"));
    // Asked last, once both look-ups have had their chance to connect.
    EXPECT_FALSE(server.WasContacted());
}

// Whatever follows a rewrite prefix, the file a target names stays in the
// prefix's folder, or there is no mapping at all.
TEST(CatalogTest, ARewriteNeverLeadsOutOfItsFolder) {
    ScratchDir dir;
    const auto catalog = dir.Write(
        "catalog.xml", Catalog(R"(<rewriteSystem systemIdStartString="http://example.org/pkg/" rewritePrefix="pkg/"/>)"
                               R"(<rewriteURI uriStartString="http://example.org/pkg/" rewritePrefix="pkg/"/>)"));
    const auto catalogs = CatalogSet::Load(Only({catalog}));
    // The closing slash matters to starts_with below: without it, a sibling such as pkg-other
    // would pass as being inside pkg.
    const std::string folder = (dir.path() / "pkg").string() + "/";
    // Normalising works on the text alone, so ".." is resolved although none of these files exist.
    // No mapping gives an empty string.
    const auto fileOf = [](const std::optional<std::string>& target) {
        return target ? std::filesystem::path(LocalPathOf(*target)).lexically_normal().string() : "";
    };
    // A ".." that stays inside is allowed: pkg/sub/../x.dtd becomes pkg/x.dtd.
    EXPECT_EQ(fileOf(catalogs->ResolveSystem("", "http://example.org/pkg/sub/../x.dtd")), folder + "x.dtd");
    EXPECT_EQ(fileOf(catalogs->ResolveUri("http://example.org/pkg/sub/../x.xsd")), folder + "x.xsd");
    // The ids climb out openly, with the dots written as %2E, and with the slash written as %2F.
    // The last one decodes to sub/../../secret.txt, one level above pkg. Either having no mapping
    // or staying in the folder is accepted, for system identifiers and URIs alike.
    for (const char* id :
         {"http://example.org/pkg/../secret.txt", "http://example.org/pkg/../../../../../proc/self/cwd/secret.txt",
          "http://example.org/pkg/%2E%2E/secret.txt", "http://example.org/pkg/..%2Fsecret.txt",
          "http://example.org/pkg/sub%2F..%2F..%2Fsecret.txt"}) {
        for (const std::string& file : {fileOf(catalogs->ResolveSystem("", id)), fileOf(catalogs->ResolveUri(id))})
            EXPECT_TRUE(file.empty() || file.starts_with(folder)) << id << " -> " << file;
    }
}

TEST(CatalogTest, CommandLineCatalogsComeFirstThenTheVariableThenTheSystemCatalog) {
    ScratchDir dir;
    // The names overlap in pairs: urn:a is in the first two catalogs, urn:b in the last two, urn:c
    // in the system catalog alone. Each look-up thus settles one step of the order.
    const auto first = dir.Write("first.xml", Catalog(R"(<uri name="urn:a" uri="from-first.xsd"/>)"));
    const auto fromVariable =
        dir.Write("variable.xml",
                  Catalog(R"(<uri name="urn:a" uri="from-variable.xsd"/><uri name="urn:b" uri="b-variable.xsd"/>)"));
    const auto system = dir.Write(
        "system.xml", Catalog(R"(<uri name="urn:b" uri="b-system.xsd"/><uri name="urn:c" uri="c-system.xsd"/>)"));
    // The variable holds a file: URL here and a plain path in BadCatalogTest; both forms have to
    // work.
    EnvironmentSetting variable("XML_CATALOG_FILES", "file://" + fromVariable);
    EnvironmentSetting systemPath("OSTREL_SYSTEM_CATALOG", system);

    // Only the files are given, so the environment and the system catalog are used by default.
    const auto all = CatalogSet::Load({.files = {first}});
    // A target comes back resolved against its catalog, so only its end is compared. value_or
    // turns a missing mapping into an ordinary failed check.
    EXPECT_THAT(all->ResolveUri("urn:a").value_or(""), HasSubstr("from-first.xsd"));
    EXPECT_THAT(all->ResolveUri("urn:b").value_or(""), HasSubstr("b-variable.xsd"));
    EXPECT_THAT(all->ResolveUri("urn:c").value_or(""), HasSubstr("c-system.xsd"));

    // The environment is still the same, so urn:c can disappear only because the system catalog is
    // switched off.
    const auto noSystem = CatalogSet::Load({.files = {first}, .useSystemCatalog = false});
    EXPECT_FALSE(noSystem->ResolveUri("urn:c"));
}

TEST(CatalogTest, AMissingSystemCatalogIsLeftOut) {
    EnvironmentSetting systemPath("OSTREL_SYSTEM_CATALOG", "/nonexistent/catalog");
    // Set here as well, so that a value from the machine's own environment cannot bring in a
    // catalog.
    EnvironmentSetting variable("XML_CATALOG_FILES", "");
    EXPECT_TRUE(CatalogSet::Load({})->Empty());
}

TEST(CatalogTest, ABrokenSystemCatalogIsLeftOutAtTheFirstLookUp) {
    ScratchDir dir;
    EnvironmentSetting systemPath("OSTREL_SYSTEM_CATALOG", dir.Write("system.xml", "<catalog"));
    EnvironmentSetting variable("XML_CATALOG_FILES", "");
    // Load does not throw, although the file is cut off inside its root tag. A catalog named by
    // the user is treated differently: BadCatalogTest expects Load itself to fail.
    const auto catalogs = CatalogSet::Load({});
    EXPECT_FALSE(catalogs->ResolveUri("urn:a"));
    EXPECT_FALSE(catalogs->ResolveSystem("", "http://example.org/a.dtd"));
}

struct BadCatalogCase {
    const char* name;
    const char* text;  // null: no file
    const char* expected;
};

const BadCatalogCase kBadCatalogs[] = {
    {"missing", nullptr, "cannot be read"},
    {"notWellFormed", "<catalog xmlns='urn:oasis:names:tc:entity:xmlns:xml:catalog'><uri", "is not well-formed XML"},
    {"notACatalog", "<schema/>", "is not an XML catalog"},
};

class BadCatalogTest : public ::testing::TestWithParam<BadCatalogCase> {};

TEST_P(BadCatalogTest, IsAnErrorNamingTheFile) {
    ScratchDir dir;
    // The missing case only forms the path and writes nothing.
    const std::string path = GetParam().text ? dir.Write("bad.xml", GetParam().text) : dir.PathOf("bad.xml");
    // A bad catalog is an error by either route. Each round uses just one: the list is empty when
    // the variable names the file, and the variable does not name it when the list does.
    for (const bool fromVariable : {false, true}) {
        EnvironmentSetting variable("XML_CATALOG_FILES", fromVariable ? path : "");
        const CatalogChoice choice{.files = fromVariable ? std::vector<std::string>{} : std::vector{path},
                                   .useSystemCatalog = false};
        try {
            CatalogSet::Load(choice);
            // Records the failure without leaving the function, so the second route is still
            // tried. An exception of another type is not caught here and fails the test.
            ADD_FAILURE() << "no error for " << path;
        } catch (const CatalogError& error) {
            EXPECT_THAT(error.what(), HasSubstr("'" + path + "'"));
            EXPECT_THAT(error.what(), HasSubstr(GetParam().expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, BadCatalogTest, ::testing::ValuesIn(kBadCatalogs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
