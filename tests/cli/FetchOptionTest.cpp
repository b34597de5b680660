// ostrel-check --fetch, --refresh and --cache-info against a real server on
// 127.0.0.1, each run with its own cache folder (XDG_CACHE_HOME).
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// Runs the checker as a separate program against a schema whose import lives on an HTTP server,
// and judges it by exit code, printed text and the number of requests the server counted. SetUp
// publishes this imported schema and writes a main schema that points at it, and Check then starts
// one run in the scratch folder. All runs inside one test share a cache folder, so what an earlier
// run fetched is there for a later one and the order of the runs matters. Stopping the server
// midway leaves the cache as the only source for the import.
constexpr char kTypes[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:simpleType name="Word"><xs:restriction base="xs:string"><xs:maxLength value="5"/></xs:restriction></xs:simpleType>
</xs:schema>
)";

// GoogleTest builds a new fixture for each test, so every test starts with its own folder, server
// and request count.
class FetchOptionTest : public ::testing::Test {
protected:
    ScratchDir dir;
    LocalHttpServer server;

    void SetUp() override {
        server.Serve("/types.xsd", kTypes);
        // The import address comes from the running server, so this schema is put together at run
        // time instead of being a constant like kTypes.
        dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t">
  <xs:import namespace="urn:t" schemaLocation=")" +
                                  server.Url("/types.xsd") + R"("/>
  <xs:element name="word" type="t:Word"/>
</xs:schema>
)");
        // "hello" has exactly the 5 characters that maxLength allows, so it is valid only once the
        // imported type is available.
        dir.Write("valid.xml", "<word>hello</word>");
    }

    ProgramResult Check(std::vector<std::string> arguments) {
        ProgramRun run;
        arguments.insert(arguments.begin(), "--no-system-catalog");
        run.arguments = std::move(arguments);
        run.folder = dir.path().string();
        run.environment = {"XML_CATALOG_FILES=", "XDG_CACHE_HOME=" + CacheHome()};
        return RunProgram(run);
    }

    // Lies inside the scratch folder and stays the same for the whole test, which lets one Check
    // call find what another one cached.
    std::string CacheHome() const { return (dir.path() / "cache-home").string(); }
};

TEST_F(FetchOptionTest, FetchValidatesWhereARunWithoutItFails) {
    const ProgramResult offline = Check({"-s", "main.xsd", "valid.xml"});
    EXPECT_EQ(offline.exitCode, 2);
    EXPECT_THAT(offline.output + offline.errors, HasSubstr("is not fetched: only local files are read"));
    // Checked before the second run because the server's count adds up over the test: 0 here, then
    // 1 after the fetch.
    EXPECT_EQ(server.Requests(), 0);

    const ProgramResult fetched = Check({"--fetch", "-s", "main.xsd", "valid.xml"});
    EXPECT_EQ(fetched.exitCode, 0) << fetched.output << fetched.errors;
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(FetchOptionTest, TheCacheServesTheNextRunAndRefreshFetchesAgain) {
    ASSERT_EQ(Check({"--fetch", "-s", "main.xsd", "valid.xml"}).exitCode, 0);
    // Several workers, one fetch per run.
    ASSERT_EQ(Check({"--refresh", "-j", "2", "-s", "main.xsd", "valid.xml", "valid.xml"}).exitCode, 0);
    // One request from the first run and one from the refresh, although the latter has two workers
    // and two documents.
    EXPECT_EQ(server.Requests(), 2);
    // With the server gone, the next run can succeed only from the cached copy.
    server.Stop();
    const ProgramResult cached = Check({"--fetch", "-s", "main.xsd", "valid.xml"});
    EXPECT_EQ(cached.exitCode, 0) << cached.output << cached.errors;
}

TEST_F(FetchOptionTest, TwoProgramsFillingOneCacheAtOnceLeaveOneWholeCopy) {
    ProgramResult results[2];
    {
        // Each thread writes its own array element, so no lock is needed. Both join at the end of
        // this block, before the results are read.
        std::jthread first([&] { results[0] = Check({"--fetch", "-s", "main.xsd", "valid.xml"}); });
        std::jthread second([&] { results[1] = Check({"--fetch", "-s", "main.xsd", "valid.xml"}); });
    }
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output << results[0].errors;
    EXPECT_EQ(results[1].exitCode, 0) << results[1].output << results[1].errors;
    server.Stop();
    const ProgramResult listed = Check({"--cache-info"});
    // The tabs on both sides make the size match as a whole field, so a partly written copy would
    // not pass.
    EXPECT_THAT(listed.output, HasSubstr("\t" + std::to_string(std::string(kTypes).size()) + "\t"));
    EXPECT_THAT(listed.output, HasSubstr("1 document(s) cached"));
    EXPECT_EQ(Check({"--fetch", "-s", "main.xsd", "valid.xml"}).exitCode, 0);
}

TEST_F(FetchOptionTest, CacheInfoListsWhatIsKept) {
    // Has to come before any fetch: a cache with nothing in it is reported as 0 documents and is
    // not an error.
    const ProgramResult empty = Check({"--cache-info"});
    EXPECT_EQ(empty.exitCode, 0) << empty.errors;
    EXPECT_THAT(empty.output, HasSubstr("0 document(s) cached"));

    ASSERT_EQ(Check({"--fetch", "-s", "main.xsd"}).exitCode, 0);
    const ProgramResult listed = Check({"--cache-info"});
    EXPECT_EQ(listed.exitCode, 0) << listed.errors;
    EXPECT_THAT(listed.output, HasSubstr("Cache folder: " + CacheHome() + "/ostrel/schemas\n"));
    EXPECT_THAT(listed.output, HasSubstr(server.Url("/types.xsd") + "\t"));
    EXPECT_THAT(listed.output, HasSubstr("\t" + std::to_string(std::string(kTypes).size()) + "\t" + CacheHome()));
    EXPECT_THAT(listed.output, HasSubstr("1 document(s) cached"));
}

// However slow each server, the fetches of one schema together end within
// the run's bound, and what could not be fetched in time is named.
TEST_F(FetchOptionTest, AllTheFetchesOfASchemaShareOneTimeBound) {
    std::string imports;
    std::string wildcards;
    for (const char* name : {"a", "b", "c"}) {
        server.NeverAnswer(std::string("/slow-") + name + ".xsd");
        imports += std::string(R"(<xs:import namespace="urn:)") + name + R"(" schemaLocation=")" +
                   server.Url(std::string("/slow-") + name + ".xsd") + R"("/>)";
        // With lax processing an element without a declaration is accepted, so slow.xml stays
        // valid and the run can exit with 0 even though none of the three imports arrives.
        wildcards += std::string(R"(<xs:any namespace="urn:)") + name + R"(" processContents="lax"/>)";
    }
    dir.Write("slow.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)" + imports +
                              R"(<xs:element name="root"><xs:complexType><xs:sequence>)" + wildcards +
                              R"(</xs:sequence></xs:complexType></xs:element></xs:schema>)");
    dir.Write("slow.xml", R"(<root><a xmlns="urn:a"/><b xmlns="urn:b"/><c xmlns="urn:c"/></root>)");
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult result = Check({"--fetch", "--max-fetch-time=2", "--format=gnu", "-s", "slow.xsd", "slow.xml"});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    // Far above the 2 s given to the run, which leaves room for program start and slow machines
    // while still catching a run that waits on the silent server.
    EXPECT_LT(took, std::chrono::seconds(20) * kTimeScale);
    for (const char* name : {"a", "b", "c"})
        EXPECT_THAT(result.output, HasSubstr(std::string("slow.xml: warning: The remote schema document '") +
                                             server.Url(std::string("/slow-") + name + ".xsd") + "'"));
    EXPECT_THAT(result.output, HasSubstr("fetching took the 2 s that all the fetches of one schema may take together"));
}

}  // namespace
}  // namespace ostrel::test
