// The published schema for schema documents (XMLSchema.xsd, whose target is
// the XSD namespace itself) loads and tells correct schema documents from
// wrong ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kFolder = std::string(OSTREL_FIXTURES_DIR) + "/schema-for-schemas";
const std::string kSchemaForSchemas = kFolder + "/XMLSchema.xsd";

// The fixture's catalog serves xml.xsd and the schema documents' DTD; no
// catalog of this machine or of the caller's environment takes part.
ProgramResult RunWithSchemaForSchemas(std::vector<std::string> files) {
    ProgramRun run;
    run.arguments = {"--no-system-catalog", "--catalog",   kFolder + "/catalog.xml", "-s",
                     kSchemaForSchemas,     "--format=gnu"};
    run.arguments.insert(run.arguments.end(), files.begin(), files.end());
    run.environment = {"XML_CATALOG_FILES="};
    return RunProgram(run);
}

TEST(SchemaForSchemasTest, LoadsWithoutErrors) {
    OSTREL_NEEDS_OWN_PARSER();
    const ProgramResult result = RunWithSchemaForSchemas({});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_THAT(result.output, Not(HasSubstr("error")));
}

struct SchemaDocumentCase {
    const char* name;
    const char* content;  // the schema document to check
    const char* error;    // the expected message; nullptr: VALID
};

void PrintTo(const SchemaDocumentCase& row, std::ostream* out) { *out << row.name; }

class SchemaDocumentTest : public ::testing::TestWithParam<SchemaDocumentCase> {};

constexpr char kCorrect[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:example:orders"
    xmlns="urn:example:orders" elementFormDefault="qualified">
  <xs:element name="order" type="orderType"/>
  <xs:complexType name="orderType" final="extension">
    <xs:sequence>
      <xs:element name="item" type="xs:string" maxOccurs="unbounded"/>
    </xs:sequence>
    <xs:attribute name="id" type="xs:ID" use="required"/>
  </xs:complexType>
</xs:schema>
)";

// Each wrong document breaks a rule that a type of the schema for schemas
// makes, most of them types it defines in the XSD namespace itself.
const SchemaDocumentCase kSchemaDocuments[] = {
    {"Correct", kCorrect, nullptr},
    {"MaxOccursNotANumber",  // xs:allNNI, a union
     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="a"><xs:complexType><xs:sequence>
    <xs:element name="b" maxOccurs="many"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>)",
     "value 'many' does not match any member types of the union"},
    {"UnknownForm",  // xs:formChoice
     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" elementFormDefault="both">
  <xs:element name="a" type="xs:string"/>
</xs:schema>)",
     "value 'both' not in enumeration"},
    {"UnknownDerivation",  // xs:derivationSet, a union of a list
     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:complexType name="t" final="sideways"/>
</xs:schema>)",
     "value 'sideways' does not match any member types of the union"},
    {"IdUsedTwice",  // xs:ID stays the built-in ID type
     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="a" type="xs:string" id="twice"/>
  <xs:element name="b" type="xs:string" id="twice"/>
</xs:schema>)",
     "ID value 'twice' is not unique"},
    {"ChildOutOfPlace",  // the content model of xs:element
     R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="a" type="xs:string"><xs:sequence/></xs:element>
</xs:schema>)",
     "element 'sequence' is not allowed"},
};

TEST_P(SchemaDocumentTest, GetsItsVerdict) {
    OSTREL_NEEDS_OWN_PARSER();
    const SchemaDocumentCase& row = GetParam();
    const ScratchDir dir;
    const ProgramResult result = RunWithSchemaForSchemas({dir.Write("checked.xsd", row.content)});
    if (row.error == nullptr) {
        EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
        EXPECT_EQ(result.output, "");
    } else {
        EXPECT_EQ(result.exitCode, 1) << result.output << result.errors;
        EXPECT_THAT(result.output, HasSubstr("error: /")) << result.output;
        EXPECT_THAT(result.output, HasSubstr(row.error));
        EXPECT_EQ(LinesOf(result.output).size(), 1u) << result.output;
    }
}

INSTANTIATE_TEST_SUITE_P(SchemaForSchemas, SchemaDocumentTest, ::testing::ValuesIn(kSchemaDocuments),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest schema document at hand: the schema for schemas itself.
TEST(SchemaForSchemasTest, ValidatesItself) {
    OSTREL_NEEDS_OWN_PARSER();
    const ProgramResult result = RunWithSchemaForSchemas({kSchemaForSchemas, kFolder + "/xml.xsd"});
    EXPECT_EQ(result.exitCode, 0) << result.output << result.errors;
    EXPECT_THAT(result.output, Not(HasSubstr("error:")));
}

}  // namespace
}  // namespace ostrel::test
