/*
 * Loads schemas with large or nested minOccurs and maxOccurs bounds and checks that each gets a
 * usable content model or a refusal that says why, within a time limit. The table-driven cases
 * wrap a model in a one-element schema, add it through a ParserRig and then either parse a valid
 * and an invalid document or search the refusal message. Two further tests spread the model over
 * several documents, joined by an include or by an import that a catalog maps to a local file.
 * Each test writes its files to a ScratchDir first, since the rig is given paths.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "ParserRig.h"
#include "TestFiles.h"
#include "CatalogSet.h"
#include "ErrorCodes.h"
#include "SchemaCache.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

std::string SchemaOf(std::string_view model) {
    return std::string(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
<xs:element name="root"><xs:complexType>
)") + std::string(model) +
           R"(
</xs:complexType></xs:element>
</xs:schema>
)";
}

// One row of the table. The members with defaults come last, so a row that loads under either
// parser can stop after its two documents.
struct BoundsCase {
    const char* name;
    const char* model;
    // Either both instances are checked, or the schema is refused with a
    // message holding every one of `refusal`.
    const char* valid = nullptr;
    // Must be set, like `valid`, whenever `refusal` is empty, because both are then written to
    // files and parsed. Rows that expect a refusal leave both null, and they are not read.
    const char* invalid = nullptr;
    // Also selects the branch of the test: empty means the schema has to load, anything else means
    // it has to fail.
    std::vector<const char*> refusal = {};
    // Whether only the parser built from its source gives this answer.
    bool ownParser = false;
};

// Several rows are neighbours on either side of a limit. The two wildcard rows differ only in
// minOccurs="0" on the enclosing sequence, which turns a counted model into a refused one. A
// repeated sequence of two elements loads at 500 copies and is refused at 2000. Bounds also
// multiply through nesting: 300 times 400 asks for 120000 copies of a choice, though neither
// number is large alone. Where a row loads, its invalid document often misses by one, such as a
// fourth c under maxOccurs="3".
const BoundsCase kBoundsCases[] = {
    {"GroupBeyondCountingInsideAGroup",
     R"(<xs:sequence><xs:sequence maxOccurs="99999999999">
          <xs:element name="a"/><xs:element name="b"/>
        </xs:sequence></xs:sequence>)",
     nullptr,
     nullptr,
     {R"(maxOccurs="99999999999")", "xs:sequence", "2147483647", "line 3"}},
    {"LoneWildcardIsCounted", R"(<xs:sequence><xs:any processContents="skip" maxOccurs="1000000"/></xs:sequence>)",
     "<root><x/><y/><x/></root>", "<root>text</root>"},
    {"WildcardInAnOptionalGroupTooLargeToBuild",
     R"(<xs:sequence minOccurs="0"><xs:any processContents="skip" maxOccurs="1000000"/></xs:sequence>)",
     nullptr,
     nullptr,
     {"content model of an anonymous type is too large", "268435456 steps"},
     true},
    {"ElementsInTheMillionsAndThousandsAreCounted",
     R"(<xs:sequence><xs:element name="a" maxOccurs="6545657"/><xs:element name="b" maxOccurs="5000"/>
          <xs:element name="c" minOccurs="0" maxOccurs="3000"/></xs:sequence>)",
     "<root><a/><a/><a/><b/><c/><c/></root>", "<root><a/><b/><a/></root>"},
    {"ElementNextToARepeatedGroupTooLargeToBuild",
     R"(<xs:sequence><xs:sequence minOccurs="0" maxOccurs="2"><xs:element name="x"/><xs:element name="y"/></xs:sequence>
          <xs:element name="a" maxOccurs="6545657"/></xs:sequence>)",
     nullptr,
     nullptr,
     {"too large to check"},
     true},
    {"NestedGroupsMultiplyTheirBounds",
     R"(<xs:sequence maxOccurs="300"><xs:choice maxOccurs="400">
          <xs:element name="a"/><xs:element name="b"/></xs:choice></xs:sequence>)",
     nullptr,
     nullptr,
     {"too large to check"},
     true},
    {"OrdinaryBoundsStayExact",
     R"(<xs:sequence><xs:element name="a" maxOccurs="100000"/><xs:element name="b" minOccurs="2" maxOccurs="9999"/>
          <xs:sequence maxOccurs="3"><xs:element name="c"/></xs:sequence></xs:sequence>)",
     "<root><a/><b/><b/><c/><c/><c/></root>", "<root><a/><b/><b/><c/><c/><c/><c/></root>"},
    {"SmallGroupBoundsAreCopiedAsBefore",
     R"(<xs:sequence><xs:sequence maxOccurs="200"><xs:element name="a"/><xs:element name="b"/></xs:sequence></xs:sequence>)",
     "<root><a/><b/><a/><b/></root>", "<root><a/><b/><a/></root>"},
    // Bounds the parser folds or builds at once load, whatever copies they
    // would take written out (the W3C suite's mgJ014, elemZ020, addB099).
    {"HugeBoundOnAGroupAroundOneElementIsFolded",
     R"(<xs:choice minOccurs="0" maxOccurs="999999999"><xs:element name="a"/></xs:choice>)",
     "<root><a/><a/><a/></root>",
     "<root><a/><b/></root>",
     {},
     true},
    {"GroupOfAThousandCopiesLoads",
     R"(<xs:choice maxOccurs="1000"><xs:element name="a"/><xs:element name="b"/></xs:choice>)",
     "<root><a/><b/><b/><a/></root>",
     "<root/>",
     {},
     true},
    {"SequenceOfFiveHundredCopiesLoads",
     R"(<xs:sequence maxOccurs="500"><xs:element name="a"/><xs:element name="b"/></xs:sequence>)",
     "<root><a/><b/><a/><b/></root>",
     "<root><a/><b/><b/></root>",
     {},
     true},
    // Written out, each copy of the group may be followed by any later one:
    // the automaton's construction grows with the cube of the copies.
    {"SequenceOfTwoThousandCopiesIsRefusedAtOnce",
     R"(<xs:sequence maxOccurs="2000"><xs:element name="a"/><xs:element name="b"/></xs:sequence>)",
     nullptr,
     nullptr,
     {"content model of an anonymous type is too large to check"},
     true},
};

class OccurrenceBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(OccurrenceBoundsTest, GivesAVerdictOrAClearRefusalQuickly) {
    const BoundsCase& bounds = GetParam();
    if (bounds.ownParser) OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    // Started before the rig exists, so the limit at the end covers its construction, the schema
    // load and, for schemas that load, both parses.
    const auto started = std::chrono::steady_clock::now();
    ParserRig rig;
    const ParseResult added = rig.AddSchema(dir.Write("bounds.xsd", SchemaOf(bounds.model)));
    if (!bounds.refusal.empty()) {
        EXPECT_TRUE(FAILED(added.status));
        // Each part is looked for separately, so the wording between the parts and their order may
        // change without failing the test.
        for (const char* part : bounds.refusal) EXPECT_THAT(added.description, HasSubstr(part));
    } else {
        // Stops here on failure, since verdicts on the two documents mean nothing without the
        // schema.
        ASSERT_EQ(added.status, S_OK) << added.description;
        EXPECT_EQ(rig.Parse(dir.Write("valid.xml", bounds.valid)).status, S_OK);
        EXPECT_TRUE(FAILED(rig.Parse(dir.Write("invalid.xml", bounds.invalid)).status));
        // A failing status is not enough: the error handler must have received a report too.
        EXPECT_FALSE(rig.errors->reports.empty());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(2.0 * kTimeScale));
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Schemas, OccurrenceBoundsTest, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Groups and types defined apart from where they are used, and in an
// included document, count where they are used: the derived type's model
// holds the base's repeated group and the extension's repeated element.
TEST(OccurrenceBoundsSetTest, ReferencedGroupsAndBaseTypesCountWhereTheyAreUsed) {
    OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    dir.Write("parts/pair.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:group name="pair"><xs:sequence><xs:element name="a"/><xs:element name="b"/></xs:sequence></xs:group>
  <xs:complexType name="base"><xs:sequence><xs:group ref="pair" maxOccurs="2"/></xs:sequence></xs:complexType>
</xs:schema>)");
    // Here `derived` repeats a single element 5000 times after the base's model, while `wider`
    // repeats a group of two optional elements as often. The message has to name `wider`, even
    // though `derived` is declared first.
    const auto main = dir.Write("main.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="parts/pair.xsd"/>
  <xs:complexType name="derived"><xs:complexContent><xs:extension base="base">
    <xs:sequence><xs:element name="c" maxOccurs="5000"/></xs:sequence>
  </xs:extension></xs:complexContent></xs:complexType>
  <xs:complexType name="wider"><xs:complexContent><xs:extension base="base">
    <xs:sequence maxOccurs="5000"><xs:element name="c" minOccurs="0"/><xs:element name="d" minOccurs="0"/></xs:sequence>
  </xs:extension></xs:complexContent></xs:complexType>
  <xs:element name="root" type="derived"/>
  <xs:element name="other" type="wider"/>
</xs:schema>)");
    const auto started = std::chrono::steady_clock::now();
    ParserRig rig;
    const ParseResult added = rig.AddSchema(main);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(2.0 * kTimeScale));
    EXPECT_TRUE(FAILED(added.status));
    EXPECT_THAT(added.description, HasSubstr("content model of type 'wider' is too large"));

    // The second half needs its own directory with its own copy of the included file, because the
    // include's location is relative to the main schema. This schema drops `wider` and lowers the
    // bound on c to 500, so it has to load.
    ScratchDir fitting;
    fitting.Write("parts/pair.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:group name="pair"><xs:sequence><xs:element name="a"/><xs:element name="b"/></xs:sequence></xs:group>
  <xs:complexType name="base"><xs:sequence><xs:group ref="pair" maxOccurs="2"/></xs:sequence></xs:complexType>
</xs:schema>)");
    std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:include schemaLocation="parts/pair.xsd"/>
  <xs:complexType name="derived"><xs:complexContent><xs:extension base="base">
    <xs:sequence><xs:element name="c" maxOccurs="500"/></xs:sequence>
  </xs:extension></xs:complexContent></xs:complexType>
  <xs:element name="root" type="derived"/>
</xs:schema>)";
    // A new rig keeps the refused schema out of this load.
    ParserRig loads;
    ASSERT_EQ(loads.AddSchema(fitting.Write("main.xsd", schema)).status, S_OK);
    EXPECT_EQ(loads.Parse(fitting.Write("valid.xml", "<root><a/><b/><a/><b/><c/><c/></root>")).status, S_OK);
    // The third a, b pair exceeds the group's maxOccurs="2", so the bound set in the included
    // document must still hold in the derived type.
    EXPECT_TRUE(FAILED(loads.Parse(fitting.Write("invalid.xml", "<root><a/><b/><a/><b/><a/><b/><c/></root>")).status));
}

// A document the catalogs lead to is loaded, and its models bounded, like
// one named by a local path: mapped by its location, or, for an import, by
// its namespace.
struct CatalogCase {
    const char* name;
    // Spliced into the xs:import after its namespace. When empty, the import has no schemaLocation
    // and only the namespace can lead to the document.
    const char* importAttributes;
    // The single entry of the catalog. Its relative uri is resolved against the catalog's own
    // directory, which is where local/big.xsd is written.
    const char* entry;
};

class CatalogMappedBoundsTest : public ::testing::TestWithParam<CatalogCase> {};

TEST_P(CatalogMappedBoundsTest, IsRefusedBeforeTheParserBuildsIt) {
    OSTREL_NEEDS_OWN_PARSER();
    const CatalogCase& c = GetParam();
    ScratchDir dir;
    // The target namespace has to equal the one main.xsd imports and binds to the prefix b, or
    // root's type b:many would not resolve.
    dir.Write("local/big.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:big">
  <xs:complexType name="many"><xs:sequence maxOccurs="5000"><xs:element name="a"/><xs:element name="b"/></xs:sequence>
  </xs:complexType>
</xs:schema>)");
    const auto catalog =
        dir.Write("catalog.xml", std::string(R"(<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog">)") +
                                     c.entry + "</catalog>");
    const auto main =
        dir.Write("main.xsd", std::string(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:b="urn:big">
  <xs:import namespace="urn:big" )") +
                                  c.importAttributes + R"(/>
  <xs:element name="root" type="b:many"/>
</xs:schema>)");
    ParserRig rig;
    // Catalogs have to be in place before the schema is added, because the import is followed
    // during that load. The environment's and the system's catalogs are switched off so that the
    // machine's setup cannot change the result.
    binding::XMLSchemaCache60::From(rig.cache.get())
        ->UseCatalogs(CatalogSet::Load({.files = {catalog}, .useEnvironment = false, .useSystemCatalog = false}));
    const auto started = std::chrono::steady_clock::now();
    const ParseResult added = rig.AddSchema(main);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5) * kTimeScale);
    EXPECT_TRUE(FAILED(added.status)) << added.description;
    // The type `many` is declared only in the mapped file, so finding its name in the message also
    // shows that the catalog entry was followed.
    EXPECT_THAT(added.description, HasSubstr("content model of type 'many' is too large"));
}

// Both rows end at the same local file: the first maps the import's schemaLocation, the second
// gives no location and maps the namespace name.
INSTANTIATE_TEST_SUITE_P(
    Mappings, CatalogMappedBoundsTest,
    ::testing::Values(CatalogCase{"ByLocation", R"(schemaLocation="http://example.org/big.xsd")",
                                  R"(<uri name="http://example.org/big.xsd" uri="local/big.xsd"/>)"},
                      CatalogCase{"ByNamespace", "", R"(<uri name="urn:big" uri="local/big.xsd"/>)"}),
    [](const ::testing::TestParamInfo<CatalogCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
