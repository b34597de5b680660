// Remote schema documents in whole runs: fetched only when asked for,
// resolved like local ones (relative locations against their URL, the
// catalog first), kept for later runs, and every failure named in the
// report with its URL and reason. The server is a real one on 127.0.0.1.
#include <chrono>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Catalogs.h"
#include "LocalHttpServer.h"
#include "MessageRecorder.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// Word allows at most five characters, so "hello" just fits and "toolong", with seven, breaks the
// limit. The tests rest on this to show that the served type was really applied.
constexpr char kTypes[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:simpleType name="Word"><xs:restriction base="xs:string"><xs:maxLength value="5"/></xs:restriction></xs:simpleType>
</xs:schema>
)";

// The remote namespace urn:t, its type Word kept in a document it includes.
constexpr char kTypesIncluding[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:include schemaLocation="%"/>
</xs:schema>
)";

// Puts the location where the template has its one '%'. Without that mark find would return npos
// and replace would throw. The location goes in unescaped, so it must hold no character that is
// special in an XML attribute.
std::string Including(std::string_view location) {
    std::string text = kTypesIncluding;
    text.replace(text.find('%'), 1, location);
    return text;
}

// The first piece ends just after the opening quote of schemaLocation and the last begins with its
// closing quote, so the location lands between them. An empty location leaves schemaLocation="" in
// the text, which ARemoteCatalogTargetIsFetchedOnlyWhenAskedFor finds and cuts out.
std::string MainImporting(std::string_view location) {
    return R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t">
  <xs:import namespace="urn:t" schemaLocation=")" +
           std::string(location) + R"("/>
  <xs:element name="word" type="t:Word"/>
</xs:schema>
)";
}

// Each test gets its own directory and server, so its cache starts empty and its request count
// owes nothing to other tests.
class RemoteSchemasTest : public ::testing::Test {
protected:
    MessageRecorder boxes;
    ScratchDir dir;
    LocalHttpServer server;

    // Each call names the same cache folder below the test's directory, so the runs of one test
    // share their fetched copies. Tests that need another setting change the returned choice and
    // leave the rest as it is.
    FetchChoice Fetching() const {
        FetchChoice choice;
        choice.enabled = true;
        choice.cacheFolder = (dir.path() / "cache").string();
        return choice;
    }

    // One run on a new reader, as the window makes it.
    RunOutcome Run(const std::string& document, const std::string& schema, const FetchChoice& fetch,
                   LoadedCatalogs catalogs = nullptr) {
        // A reader made for this call holds no schema from an earlier one, so a later run has to
        // get its remote documents again, from the cache folder or the server.
        TXMLFileReader reader;
        reader.Silent = true;
        if (catalogs) reader.UseCatalogs(std::move(catalogs));
        return ValidateAndReport(
            reader, {.DocumentPath = document, .ShownName = {}, .SchemaPaths = {schema}, .Hooks = {}, .Fetch = fetch});
    }

    // Each call writes main.xsd again with the same text, since the server's URL stays the same.
    // Tests where the rewriting itself would matter call it once and keep the path.
    std::string Schema() { return dir.Write("main.xsd", MainImporting(server.Url("/types.xsd"))); }
    std::string Valid() { return dir.Write("valid.xml", "<word>hello</word>"); }
    std::string Invalid() { return dir.Write("invalid.xml", "<word>toolong</word>"); }
};

TEST_F(RemoteSchemasTest, AnImportFromTheServerIsFetchedOnlyWhenAskedFor) {
    server.Serve("/types.xsd", kTypes);
    // An empty choice leaves fetching off. The import is then left out and t:Word stays undefined,
    // so the verdict is Failed, the schema being unusable, and not Invalid, which would be a
    // judgement on the document.
    const RunOutcome unfetched = Run(Valid(), Schema(), {});
    EXPECT_EQ(unfetched.Verdict, RunVerdict::Failed);
    EXPECT_THAT(unfetched.Report,
                HasSubstr("'" + server.Url("/types.xsd") + "' is not fetched: only local files are read"));
    // The refusal comes before any contact: not one request has reached the server.
    EXPECT_EQ(server.Requests(), 0);

    EXPECT_EQ(Run(Valid(), Schema(), Fetching()).Verdict, RunVerdict::Valid);
    // The fetched type is the one applied.
    EXPECT_EQ(Run(Invalid(), Schema(), Fetching()).Verdict, RunVerdict::Invalid);
    // Without fetching, the cached copy is not used either.
    EXPECT_EQ(Run(Valid(), Schema(), {}).Report, unfetched.Report);
}

// A reader kept from run to run loads its schema again when the choice
// changes, in both directions, instead of keeping the last outcome.
TEST_F(RemoteSchemasTest, AKeptReaderFollowsEachRunsChoice) {
    server.Serve("/types.xsd", kTypes);
    // Written once: a schema file that changed would be loaded again anyway.
    const std::string schema = Schema();
    const std::string document = Valid();
    // One reader serves all three runs, unlike in Run, so a schema it holds from the run before
    // could wrongly decide the next one.
    TXMLFileReader reader;
    reader.Silent = true;
    // The document, schema and reader stay the same from call to call, so a different verdict can
    // come only from the fetch choice.
    const auto run = [&](const FetchChoice& fetch) {
        return ValidateAndReport(
                   reader,
                   {.DocumentPath = document, .ShownName = {}, .SchemaPaths = {schema}, .Hooks = {}, .Fetch = fetch})
            .Verdict;
    };
    EXPECT_EQ(run({}), RunVerdict::Failed);
    EXPECT_EQ(run(Fetching()), RunVerdict::Valid);
    // By now the second run has loaded the schema with its remote part. Failed shows that this
    // outcome is dropped once fetching is off again.
    EXPECT_EQ(run({}), RunVerdict::Failed);
}

TEST_F(RemoteSchemasTest, AFetchedDocumentsRelativeIncludeIsFetchedAgainstItsUrl) {
    // The include is relative to the fetched document: parts/word.xsd against /v1/types.xsd gives
    // /v1/parts/word.xsd. Resolved against the local main.xsd or the server's root, it would miss
    // the document served below.
    server.Serve("/v1/types.xsd", Including("parts/word.xsd"));
    server.Serve("/v1/parts/word.xsd", kTypes);
    const std::string schema = dir.Write("main.xsd", MainImporting(server.Url("/v1/types.xsd")));
    const RunOutcome outcome = Run(Valid(), schema, Fetching());
    EXPECT_EQ(outcome.Verdict, RunVerdict::Valid) << outcome.Report;
    // One request for each of the two remote documents; main.xsd is read from disk.
    EXPECT_EQ(server.Requests(), 2);
}

TEST_F(RemoteSchemasTest, TheCacheServesLaterRunsWithoutTheNetworkAndRefreshFetchesAgain) {
    server.Serve("/types.xsd", kTypes);
    const std::string schema = Schema();
    ASSERT_EQ(Run(Valid(), schema, Fetching()).Verdict, RunVerdict::Valid);
    FetchChoice refresh = Fetching();
    // The copy from the first run is still in the folder, so the second request counted below
    // shows that refresh passes it over.
    refresh.refresh = true;
    ASSERT_EQ(Run(Valid(), schema, refresh).Verdict, RunVerdict::Valid);
    EXPECT_EQ(server.Requests(), 2);
    // With the server gone, a Valid verdict can come only from the stored copy.
    server.Stop();
    const RunOutcome cached = Run(Valid(), schema, Fetching());
    EXPECT_EQ(cached.Verdict, RunVerdict::Valid) << cached.Report;
}

TEST_F(RemoteSchemasTest, ACatalogMappingComesBeforeTheNetwork) {
    const std::string local = dir.Write("types.xsd", kTypes);
    const std::string catalog =
        dir.Write("catalog.xml", R"(<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog"><uri name=")" +
                                     server.Url("/types.xsd") + R"(" uri="file://)" + local + R"("/></catalog>)");
    // The environment's and the system's catalogs are left out, so the outcome does not depend on
    // the machine that runs the test.
    const LoadedCatalogs catalogs =
        LoadCatalogs({.files = {catalog}, .useEnvironment = false, .useSystemCatalog = false});
    EXPECT_EQ(Run(Valid(), Schema(), Fetching(), catalogs).Verdict, RunVerdict::Valid);
    // Fetching was on and still nothing was asked of the server, which has no document to serve
    // here.
    EXPECT_EQ(server.Requests(), 0);
}

// An import by namespace alone, which a catalog maps to a URL: fetched only
// when asked for, else named as a remote target.
TEST_F(RemoteSchemasTest, ARemoteCatalogTargetIsFetchedOnlyWhenAskedFor) {
    server.Serve("/types.xsd", kTypes);
    const std::string catalog = dir.Write(
        "catalog.xml", R"(<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog"><uri name="urn:t" uri=")" +
                           server.Url("/types.xsd") + R"("/></catalog>)");
    const LoadedCatalogs catalogs =
        LoadCatalogs({.files = {catalog}, .useEnvironment = false, .useSystemCatalog = false});
    // The cut takes the leading space along with the empty attribute, leaving an import that gives
    // only its namespace. The catalog entry for urn:t is then the one way to a location.
    std::string schema = MainImporting("");
    schema.replace(schema.find(R"( schemaLocation="")"), std::string_view(R"( schemaLocation="")").size(), "");
    const std::string path = dir.Write("by-namespace.xsd", schema);

    const RunOutcome unfetched = Run(Valid(), path, {}, catalogs);
    EXPECT_THAT(unfetched.Report, HasSubstr("The catalog maps 'urn:t' to the remote '" + server.Url("/types.xsd") +
                                            "', which is not fetched"));
    EXPECT_EQ(Run(Valid(), path, Fetching(), catalogs).Verdict, RunVerdict::Valid);
    // The single request belongs to the second run; the first one stopped at the catalog's answer.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(RemoteSchemasTest, AFailedFetchFailsTheLoadNamingTheUrlAndWhy) {
    server.NeverAnswer("/types.xsd");
    FetchChoice quick = Fetching();
    // Short, so that the transfer gives up soon on a server that never answers.
    quick.transferTimeout = 300ms;
    const auto started = std::chrono::steady_clock::now();
    const RunOutcome outcome = Run(Valid(), Schema(), quick);
    // A wide bound, far above the 300 ms: it catches a run that hangs and does not measure the
    // timeout itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s * kTimeScale);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_THAT(outcome.Report, HasSubstr("The remote schema document '" + server.Url("/types.xsd") +
                                          "' could not be fetched: it timed out"));
}

TEST_F(RemoteSchemasTest, ARunCancelledDuringAFetchIsReportedCancelledNotAsABrokenSchema) {
    server.NeverAnswer("/types.xsd");
    const std::string document = Valid();
    TXMLFileReader reader;
    reader.Silent = true;
    RunRequest request{
        .DocumentPath = document, .ShownName = {}, .SchemaPaths = {Schema()}, .Hooks = {}, .Fetch = Fetching()};
    // Ties the cancellation to the server: the run is to be cancelled once its fetch has arrived
    // there. The hook has to be in the request before the run starts.
    CancelAtRequest cancel(server);
    request.Hooks.CancelRequested = cancel.Hook();

    const RunOutcome outcome = ValidateAndReport(reader, request);
    // Has to be an ASSERT, since the next check dereferences the time it tests for.
    ASSERT_TRUE(cancel.CancelledAt()) << "the run ended before its fetch reached the server";
    // Counted from the moment of cancelling and not from the start of the run, so slow preparation
    // does not use up the allowance.
    EXPECT_LT(std::chrono::steady_clock::now() - *cancel.CancelledAt(), 5s * kTimeScale) << "the transfer was stopped";
    EXPECT_TRUE(outcome.Cancelled);
    // A cancelled run has the same verdict as a broken schema here; Cancelled is what tells the
    // two apart.
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    // The document <word>hello</word> has 6 + 5 + 7 = 18 bytes. None are counted as read, because
    // the run was still busy with its schema.
    EXPECT_EQ(outcome.Report, "Validation of the XML File, " + document +
                                  ", was cancelled after 0 of 18 bytes; "
                                  "0 errors found so far:\r\n\r\n");
}

TEST_F(RemoteSchemasTest, ARemoteDocumentCannotNameALocalFile) {
    // The file is a complete definition of Word, so the load would succeed if the include were
    // followed. Failed therefore shows that it was not read.
    const std::string secret = dir.Write("secret.xsd", kTypes);
    server.Serve("/types.xsd", Including("file://" + secret));
    const RunOutcome outcome = Run(Valid(), Schema(), Fetching());
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_THAT(outcome.Report, HasSubstr("may name only http and https documents"));
}

TEST_F(RemoteSchemasTest, AReferenceInAFetchedDocumentThatIsNoUrlIsLeftOutSayingSo) {
    // The port is a word and not a number, so no URL can be made of this reference.
    server.Serve("/types.xsd", Including("//127.0.0.1:port/word.xsd"));
    const RunOutcome outcome = Run(Valid(), Schema(), Fetching());
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_THAT(outcome.Report, HasSubstr("The schema document '//127.0.0.1:port/word.xsd' named by the remote '" +
                                          server.Url("/types.xsd") + "' is not read: its location is not a URL"));
    // The one request is for types.xsd; none is tried for the reference.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(RemoteSchemasTest, AFetchedDocumentWithAModelTooLargeToBuildFailsTheLoadNamingIt) {
    OSTREL_NEEDS_OWN_PARSER();
    // Huge repeats a pair of elements up to a million times. The document does not use it, and
    // Word is sound and without a length limit, so only the size of Huge can fail the load.
    server.Serve("/types.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:complexType name="Huge"><xs:sequence maxOccurs="1000000"><xs:element name="a"/><xs:element name="b"/></xs:sequence></xs:complexType>
  <xs:simpleType name="Word"><xs:restriction base="xs:string"/></xs:simpleType>
</xs:schema>)");
    const auto started = std::chrono::steady_clock::now();
    const RunOutcome outcome = Run(Valid(), Schema(), Fetching());
    // Guards against a load that tries to build the whole model before giving up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s * kTimeScale);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_THAT(outcome.Report, HasSubstr("content model of type 'Huge' is too large to check"));
}

TEST_F(RemoteSchemasTest, ALoadFetchesAtMostTheDocumentLimit) {
    server.Serve("/types.xsd", Including("word.xsd"));
    server.Serve("/word.xsd", kTypes);
    FetchChoice one = Fetching();
    // types.xsd uses up the allowance of one, so word.xsd, which it includes, is one too many. The
    // local main.xsd does not count, or types.xsd itself would have been refused.
    one.maxDocuments = 1;
    const RunOutcome outcome = Run(Valid(), Schema(), one);
    EXPECT_EQ(outcome.Verdict, RunVerdict::Failed);
    EXPECT_THAT(outcome.Report, HasSubstr("'" + server.Url("/word.xsd") +
                                          "' is not fetched: the schema uses "
                                          "more than 1 remote documents"));
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(RemoteSchemasTest, TwoRunsFillingTheCacheAtOnceLeaveOneWholeCopy) {
    server.Serve("/types.xsd", kTypes);
    // The schema and document are written before the threads start, so that neither run rewrites a
    // file the other is reading.
    const std::string schema = Schema();
    const std::string document = Valid();
    // Each thread writes only its own element, so no lock is needed. Both start as Failed, so a
    // run that stores no verdict cannot pass.
    RunVerdict verdicts[2] = {RunVerdict::Failed, RunVerdict::Failed};
    {
        // Both threads are joined at the end of this block, which makes the verdicts ready to read
        // below it.
        std::jthread first([&] { verdicts[0] = Run(document, schema, Fetching()).Verdict; });
        std::jthread second([&] { verdicts[1] = Run(document, schema, Fetching()).Verdict; });
    }
    EXPECT_EQ(verdicts[0], RunVerdict::Valid);
    EXPECT_EQ(verdicts[1], RunVerdict::Valid);
    // Whichever run stored its copy last, one entry may remain, and its size must be that of the
    // served text: neither cut short nor written twice.
    const std::vector<FetchedCopy> cached = ListFetchedCopies(Fetching().cacheFolder);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].size, std::string(kTypes).size());
    // The last run has only the copy left by the two threads to work with, so its content must be
    // usable, not just its size right.
    server.Stop();
    EXPECT_EQ(Run(document, schema, Fetching()).Verdict, RunVerdict::Valid);
}

}  // namespace
}  // namespace ostrel::test
