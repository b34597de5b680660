/*
 * Loads schema files into the parser's schema cache and checks what the cache then accepts,
 * refuses or keeps. A test writes its files to a scratch directory, adds a schema by path through
 * the rig, and reads the status and description that come back; parsing a document afterwards
 * shows which schema is in force. Files that a schema includes must be on disk before it is added.
 * The last tests add one path repeatedly, changing the file in between, to follow when the cache
 * loads it again. Each test has its own rig and directory, so its cache starts empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "ParserRig.h"
#include "TestFiles.h"
#include "ErrorCodes.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// Writes `content` over the file at `path` and dates it a second after it
// was last written: the cache tells a changed file by its size and time,
// and a rewrite within the file system's time step would keep the time.
void RewriteLater(const ScratchDir& dir, const std::string& path, std::string_view content) {
    // Read before the write, which replaces the time. The new date is set last for the same
    // reason: a write after it would undo it.
    const auto written = std::filesystem::last_write_time(path);
    // Only the file name is passed on, so the file must lie directly in the scratch directory. One
    // from a subfolder would be written to the wrong place.
    dir.Write(std::filesystem::path(path).filename().string(), content);
    std::filesystem::last_write_time(path, written + std::chrono::seconds(1));
}

// The default namespace is the target namespace, so the plain name Price finds the included type.
// Qualified local elements let a document put shop and price into the namespace with one xmlns on
// the root.
const char kNamespacedMain[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="urn:ostrel:shop"
           targetNamespace="urn:ostrel:shop" elementFormDefault="qualified">
  <xs:include schemaLocation="parts/types.xsd"/>
  <xs:element name="shop"><xs:complexType><xs:sequence>
    <xs:element name="price" type="Price" maxOccurs="unbounded"/>
  </xs:sequence></xs:complexType></xs:element>
</xs:schema>
)";

// Price must be at least 0 with at most two decimals: 1.50 passes, while -1.555 is both negative
// and one digit too long.
const char kNamespacedTypes[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:ostrel:shop">
  <xs:simpleType name="Price"><xs:restriction base="xs:decimal">
    <xs:minInclusive value="0"/><xs:fractionDigits value="2"/>
  </xs:restriction></xs:simpleType>
</xs:schema>
)";

TEST(SchemaCacheTest, NamespacedSchemaWithIncludeValidatesItsDocuments) {
    ScratchDir dir;
    // The include is resolved against the folder of shop.xsd, so the types go into its parts
    // subfolder.
    dir.Write("parts/types.xsd", kNamespacedTypes);
    ParserRig rig;
    ASSERT_EQ(rig.AddSchema(dir.Write("shop.xsd", kNamespacedMain)).status, S_OK);
    const auto good = dir.Write("good.xml", "<shop xmlns='urn:ostrel:shop'><price>1.50</price></shop>");
    EXPECT_EQ(rig.Parse(good).status, S_OK);
    const auto bad = dir.Write("bad.xml", "<shop xmlns='urn:ostrel:shop'><price>-1.555</price></shop>");
    EXPECT_TRUE(FAILED(rig.Parse(bad).status));
    // The value breaks two facets, yet exactly one report is expected for it.
    ASSERT_EQ(rig.errors->reports.size(), 1u);
    EXPECT_THAT(rig.errors->reports[0].message, HasSubstr("-1.555"));
}

TEST(SchemaCacheTest, NamespaceGivenMustMatchTheSchemas) {
    ScratchDir dir;
    dir.Write("parts/types.xsd", kNamespacedTypes);
    const auto path = dir.Write("shop.xsd", kNamespacedMain);
    ParserRig rig;
    EXPECT_EQ(rig.AddSchema(path, u"urn:ostrel:shop").status, S_OK);
    // The same unchanged file has just been accepted under its own namespace. Its being in the
    // cache must not let a different namespace through.
    const ParseResult wrong = rig.AddSchema(path, u"urn:other");
    EXPECT_TRUE(FAILED(wrong.status));
    EXPECT_THAT(wrong.description, HasSubstr("urn:other"));
}

struct BrokenSchema {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* text;      // null: no file is written
    const char* expected;  // a part of the description
};

class BrokenSchemaTest : public ::testing::TestWithParam<BrokenSchema> {};

TEST_P(BrokenSchemaTest, AddFailsAndNothingIsKept) {
    ScratchDir dir;
    // A null text yields the path of a file that does not exist; an empty text still writes a
    // file, which is how missing_file and empty_file differ.
    const std::string path = GetParam().text ? dir.Write("s.xsd", GetParam().text) : dir.PathOf("s.xsd");
    ParserRig rig;
    const ParseResult result = rig.AddSchema(path);
    EXPECT_TRUE(FAILED(result.status));
    EXPECT_THAT(result.description, HasSubstr(GetParam().expected));
    // Starts at -1 so that a call which leaves the value untouched cannot pass for an empty cache.
    std::int32_t length = -1;
    rig.cache->get_length(&length);
    EXPECT_EQ(length, 0);
}

// A macro and not a constant, because the compiler joins it with the literal that follows, which
// works only between string literals.
#define XS_OPEN R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
// Where a problem has a name, such as an unknown type or an absent file, the row expects that name
// in the description; the others expect only the general wording.
INSTANTIATE_TEST_SUITE_P(
    Schemas, BrokenSchemaTest,
    ::testing::Values(
        BrokenSchema{"missing_file", nullptr, "No such file"}, BrokenSchema{"empty_file", "", "cannot be loaded"},
        BrokenSchema{"not_xml", "this is not xml", "cannot be loaded"},
        BrokenSchema{"not_a_schema", "<root><child/></root>", "cannot be loaded"},
        BrokenSchema{"unknown_type", XS_OPEN R"(<xs:element name="a" type="Nope"/></xs:schema>)", "Nope"},
        BrokenSchema{
            "bad_facet",
            XS_OPEN
            R"(<xs:simpleType name="t"><xs:restriction base="xs:string"><xs:maxLength value="-3"/></xs:restriction></xs:simpleType></xs:schema>)",
            "cannot be loaded"},
        // Left out, and then missed.
        BrokenSchema{"missing_include",
                     XS_OPEN R"(<xs:include schemaLocation="gone.xsd"/><xs:element name="a" type="T"/></xs:schema>)",
                     "gone.xsd"},
        BrokenSchema{
            "missing_import",
            XS_OPEN
            R"(<xs:import namespace="urn:x" schemaLocation="gone.xsd"/><xs:element name="a" type="x:T" xmlns:x="urn:x"/></xs:schema>)",
            "gone.xsd"}),
    [](const auto& info) { return info.param.name; });
#undef XS_OPEN

TEST(SchemaCacheTest, ErrorDescriptionNamesPosition) {
    ScratchDir dir;
    ParserRig rig;
    const ParseResult result = rig.AddSchema(dir.Write(
        "s.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>\n<xs:element name='a' type='Nope'/>\n</xs:schema>"));
    EXPECT_THAT(result.description, HasSubstr("line 2"));
}

TEST(SchemaCacheTest, FailedAddKeepsTheEarlierSchema) {
    ScratchDir dir;
    ParserRig rig;
    ASSERT_EQ(
        rig.AddSchema(
               dir.Write("good.xsd",
                         "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>"))
            .status,
        S_OK);
    EXPECT_TRUE(FAILED(rig.AddSchema(dir.Write("bad.xsd", "<nope/>")).status));
    // An element declared without a type accepts any content, so <a/> is valid as long as the
    // first schema is still in the cache after the failed add.
    EXPECT_EQ(rig.Parse(dir.Write("a.xml", "<a/>")).status, S_OK);
}

TEST(SchemaCacheTest, AddingAnUnchangedSchemaAgainSkipsTheLoadAndAChangedOneReloads) {
    ScratchDir dir;
    const auto path =
        dir.Write("s.xsd", "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>");
    ParserRig rig;
    ASSERT_EQ(rig.AddSchema(path).status, S_OK);
    ASSERT_EQ(rig.AddSchema(path).status, S_OK);
    std::int32_t length = 0;
    rig.cache->get_length(&length);
    // Adding the same path twice leaves one entry, not two.
    EXPECT_EQ(length, 1);
    RewriteLater(dir, path,
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='b'/></xs:schema>");
    ASSERT_EQ(rig.AddSchema(path).status, S_OK);
    // The old text declares only a and the new one only b, so accepting <b/> shows that the
    // changed file was loaded.
    EXPECT_EQ(rig.Parse(dir.Write("b.xml", "<b/>")).status, S_OK);
}

TEST(SchemaCacheTest, AFailedSchemaFailsAgainUntilItChanges) {
    ScratchDir dir;
    const auto path = dir.Write(
        "s.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a' type='Nope'/></xs:schema>");
    ParserRig rig;
    const ParseResult first = rig.AddSchema(path);
    const ParseResult again = rig.AddSchema(path);
    EXPECT_TRUE(FAILED(again.status));
    // The second add must give the full reason again, word for word, and not just a bare failure.
    EXPECT_EQ(again.description, first.description);
    RewriteLater(dir, path,
                 "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a'/></xs:schema>");
    // The rewritten file differs in size and time, so the earlier failure no longer stands for it
    // and the corrected schema loads.
    EXPECT_EQ(rig.AddSchema(path).status, S_OK);
}

}  // namespace
}  // namespace ostrel::test
