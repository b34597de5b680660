// The window's "Fetch remote schemas" item: off at every start, and when
// checked the next run fetches the schema's remote imports. The cache goes
// to the test's own folder (XDG_CACHE_HOME), the server is on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "LocalHttpServer.h"
#include "WindowFixture.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

using FetchMenuTest = WindowTest;

TEST_F(FetchMenuTest, OffAtStartAndTurnsFetchingOnForTheNextRun) {
    const EnvironmentSetting cacheHome("XDG_CACHE_HOME", (dir.path() / "cache-home").string());
    LocalHttpServer server;
    server.Serve("/types.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:simpleType name="Word"><xs:restriction base="xs:string"><xs:maxLength value="5"/></xs:restriction></xs:simpleType>
</xs:schema>)");
    const std::string schema =
        dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t">
  <xs:import namespace="urn:t" schemaLocation=")" +
                                  server.Url("/types.xsd") + R"("/>
  <xs:element name="word" type="t:Word"/></xs:schema>)");
    const std::string document = dir.Write("valid.xml", "<word>hello</word>");

    EXPECT_TRUE(window.miFetchRemoteSchemas1->isCheckable());
    EXPECT_FALSE(window.miFetchRemoteSchemas1->isChecked());
    EXPECT_THAT(window.RunValidation(document, schema), HasSubstr("is not fetched: only local files are read"));
    EXPECT_EQ(server.Requests(), 0);

    window.miFetchRemoteSchemas1->trigger();
    ASSERT_TRUE(window.miFetchRemoteSchemas1->isChecked());
    EXPECT_THAT(window.RunValidation(document, schema), HasSubstr(", is VALID."));
    EXPECT_EQ(server.Requests(), 1);
}

}  // namespace
}  // namespace ostrel::test
