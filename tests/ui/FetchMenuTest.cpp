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

// Sets an environment variable until the end of the scope.
class TEnvironmentSetting {
public:
    TEnvironmentSetting(const char* name, const std::string& value) : name_(name) {
        if (const char* was = std::getenv(name)) before_ = was;
        ::setenv(name, value.c_str(), 1);
    }
    ~TEnvironmentSetting() {
        if (before_) ::setenv(name_, before_->c_str(), 1);
        else ::unsetenv(name_);
    }
    TEnvironmentSetting(const TEnvironmentSetting&) = delete;
    TEnvironmentSetting& operator=(const TEnvironmentSetting&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

using FetchMenuTest = WindowTest;

TEST_F(FetchMenuTest, OffAtStartAndTurnsFetchingOnForTheNextRun) {
    const TEnvironmentSetting cacheHome("XDG_CACHE_HOME", (dir.path() / "cache-home").string());
    LocalHttpServer server;
    server.Serve("/types.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:t">
  <xs:simpleType name="Word"><xs:restriction base="xs:string"><xs:maxLength value="5"/></xs:restriction></xs:simpleType>
</xs:schema>)");
    const std::string schema = dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:t="urn:t">
  <xs:import namespace="urn:t" schemaLocation=")" + server.Url("/types.xsd") + R"("/>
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
