// A schema document's own DTD and external entities: read from the local
// file beside it, as its includes are; one that cannot be read, or one of a
// fetched schema document, fails the load with its name. Never an entity
// taken as empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// Its enumeration's one value comes from an entity that codes.dtd declares.
constexpr char kCodes[] = R"(<!DOCTYPE xs:schema [<!ENTITY % codes SYSTEM "codes.dtd"> %codes;]>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:c" xmlns="urn:c">
  <xs:element name="code">
    <xs:simpleType><xs:restriction base="xs:string"><xs:enumeration value="&code;"/></xs:restriction></xs:simpleType>
  </xs:element>
</xs:schema>
)";

class SchemaEntityTest : public ::testing::Test {
protected:
    ScratchDir dir;

    void SetUp() override {
        dir.Write("codes.xsd", kCodes);
        dir.Write("abc.xml", "<code xmlns='urn:c'>ABC</code>");
        dir.Write("empty.xml", "<code xmlns='urn:c'/>");
    }

    ProgramResult Check(std::vector<std::string> arguments) {
        ProgramRun run;
        arguments.insert(arguments.begin(), "--no-system-catalog");
        run.arguments = std::move(arguments);
        run.folder = dir.path().string();
        run.environment = {"XML_CATALOG_FILES=", "XDG_CACHE_HOME=" + (dir.path() / "cache").string()};
        return RunProgram(run);
    }
};

TEST_F(SchemaEntityTest, AnEntityFromTheSchemasOwnLocalDtdHasItsText) {
    dir.Write("codes.dtd", "<!ENTITY code 'ABC'>");
    const ProgramResult result = Check({"--format=brief", "-s", "codes.xsd", "abc.xml", "empty.xml"});
    EXPECT_EQ(result.exitCode, 1) << result.output << result.errors;
    EXPECT_EQ(result.output, "abc.xml: VALID\nempty.xml: INVALID (1 error)\n1 valid, 1 invalid, 0 failed\n");
}

TEST_F(SchemaEntityTest, AMissingDtdFailsTheLoadNamingIt) {
    const ProgramResult result = Check({"--format=brief", "-s", "codes.xsd", "abc.xml"});
    EXPECT_EQ(result.exitCode, 2) << result.output << result.errors;
    EXPECT_THAT(result.output + result.errors, HasSubstr("The external entity 'codes.dtd' of the schema document"));
    EXPECT_THAT(result.output + result.errors, HasSubstr("could not be read"));
}

TEST_F(SchemaEntityTest, AFetchedSchemasEntitiesAreNeverRead) {
    LocalHttpServer server;
    server.Serve("/codes.xsd", kCodes);
    server.Serve("/codes.dtd", "<!ENTITY code 'ABC'>");
    dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:import namespace="urn:c" schemaLocation=")" + server.Url("/codes.xsd") + R"("/>
</xs:schema>
)");
    const ProgramResult result = Check({"--fetch", "--format=brief", "-s", "main.xsd", "abc.xml"});
    EXPECT_EQ(result.exitCode, 2) << result.output << result.errors;
    EXPECT_THAT(result.output + result.errors, HasSubstr("the entities of a fetched schema document are never read"));
    EXPECT_EQ(server.Requests(), 1);  // the schema document, not its DTD
}

}  // namespace
}  // namespace ostrel::test
