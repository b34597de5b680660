// Inputs on which the parser's own algorithms grew with the square or the
// cube of a schema's size (identity constraints of many fields or nested
// scopes, long enumerations, large content models) get their verdict, or a
// refusal that names the bound, at once, and the verdicts stay right.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CpuTime.h"
#include "ParserRig.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kSchemaStart = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)";

std::string Repeat(int count, const std::function<std::string(int)>& item) {
    std::string text;
    for (int i = 0; i < count; ++i) text += item(i);
    return text;
}

// A unique constraint of `fields` attribute fields on ten selected elements;
// with `duplicate`, the last element repeats the first one's values.
std::string ManyFieldsSchema(int fields) {
    return std::string(kSchemaStart) +
           R"(<xs:element name="root"><xs:complexType><xs:sequence><xs:element name="e" maxOccurs="unbounded">)"
           "<xs:complexType>" +
           Repeat(fields, [](int i) { return "<xs:attribute name=\"a" + std::to_string(i) + "\"/>"; }) +
           R"(</xs:complexType></xs:element></xs:sequence></xs:complexType><xs:unique name="u"><xs:selector xpath="e"/>)" +
           Repeat(fields, [](int i) { return "<xs:field xpath=\"@a" + std::to_string(i) + "\"/>"; }) +
           "</xs:unique></xs:element></xs:schema>";
}

std::string ManyFieldsDocument(int fields, bool duplicate) {
    return "<root>" +
           Repeat(10,
                  [&](int k) {
                      const int row = duplicate && k == 9 ? 0 : k;
                      return "<e " +
                             Repeat(
                                 fields,
                                 [&](int i) { return "a" + std::to_string(i) + "=\"" + std::to_string(row) + "\" "; }) +
                             "/>";
                  }) +
           "</root>";
}

// An element r whose every occurrence is the scope of a unique constraint
// on the ids of the r below it (.//r), nested `depth` deep.
std::string NestedScopesSchema() {
    return std::string(kSchemaStart) +
           R"(<xs:element name="r"><xs:complexType><xs:sequence><xs:element ref="r" minOccurs="0"/></xs:sequence>)"
           R"(<xs:attribute name="id"/></xs:complexType>)"
           R"(<xs:unique name="u"><xs:selector xpath=".//r"/><xs:field xpath="@id"/></xs:unique></xs:element></xs:schema>)";
}

std::string NestedScopesDocument(int depth, bool duplicate) {
    return Repeat(depth,
                  [&](int i) {
                      return "<r id=\"" + std::to_string(duplicate && i == depth - 1 ? depth / 2 : i) + "\">";
                  }) +
           Repeat(depth, [](int) { return std::string("</r>"); });
}

std::string EnumerationSchema(int values) {
    return std::string(kSchemaStart) + R"(<xs:simpleType name="t"><xs:restriction base="xs:token">)" +
           Repeat(values, [](int i) { return "<xs:enumeration value=\"v" + std::to_string(i) + "\"/>"; }) +
           R"(</xs:restriction></xs:simpleType><xs:element name="root"><xs:complexType><xs:sequence>)"
           R"(<xs:element name="v" type="t" maxOccurs="unbounded"/></xs:sequence></xs:complexType></xs:element></xs:schema>)";
}

// Values from the end of the list, where a scan of the list finds them
// last; with `stray`, one value that is not in it.
std::string EnumerationDocument(int values, int elements, bool stray) {
    return "<root>" +
           Repeat(elements, [&](int i) { return "<v> v" + std::to_string(values - 1 - i % 100) + " </v>"; }) +
           (stray ? "<v>v" + std::to_string(values) + "</v>" : "") + "</root>";
}

std::string ModelSchema(const std::string& group, int names, const char* occurs) {
    return std::string(kSchemaStart) + "<xs:element name=\"root\"><xs:complexType><xs:" + group + ">" +
           Repeat(names, [&](int i) { return "<xs:element name=\"e" + std::to_string(i) + "\"" + occurs + "/>"; }) +
           "</xs:" + group + "></xs:complexType></xs:element></xs:schema>";
}

struct ScaleCase {
    const char* name;
    std::function<std::string()> schema;
    std::function<std::string()> valid;    // null: the schema is refused
    std::function<std::string()> invalid;  // gets an error holding `message`
    std::string message;
};

const std::vector<ScaleCase>& ScaleCases() {
    static const std::vector<ScaleCase> cases = {
        {"UniqueOfAThousandFields", [] { return ManyFieldsSchema(1000); },
         [] { return ManyFieldsDocument(1000, false); }, [] { return ManyFieldsDocument(1000, true); },
         "declares duplicate identity constraint unique values"},
        {"NestedScopesBelowTheBoundStillFindDuplicates", NestedScopesSchema,
         [] { return NestedScopesDocument(60, false); }, [] { return NestedScopesDocument(60, true); },
         "declares duplicate identity constraint unique values"},
        {"NestedScopesBeyondTheBoundGetAnErrorNamingIt", NestedScopesSchema,
         [] { return NestedScopesDocument(20, false); }, [] { return NestedScopesDocument(1000, false); },
         "more than 10000 selections and fields are open at once"},
        {"EnumerationOfThirtyThousandValues", [] { return EnumerationSchema(30000); },
         [] { return EnumerationDocument(30000, 30000, false); },
         [] { return EnumerationDocument(30000, 30000, true); }, "not in enumeration"},
        {"ChoiceOfTenThousandNames", [] { return ModelSchema("choice", 10000, ""); },
         [] { return std::string("<root><e9999/></root>"); }, [] { return std::string("<root><e10000/></root>"); },
         "e10000"},
        {"SequenceOfSixThousandOptionalElementsIsRefused",
         [] { return ModelSchema("sequence", 6000, " minOccurs=\"0\""); }, nullptr, nullptr,
         "the content model of an anonymous type is too large to check: building its automaton takes more than "
         "268435456 steps"},
    };
    return cases;
}

class ParserScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ParserScaleTest, AnswersAtOnce) {
    OSTREL_NEEDS_OWN_PARSER();
    const ScaleCase& c = GetParam();
    ScratchDir dir;
    const std::string schema = dir.Write("scale.xsd", c.schema());
    const std::string valid = c.valid ? dir.Write("valid.xml", c.valid()) : "";
    const std::string invalid = c.invalid ? dir.Write("invalid.xml", c.invalid()) : "";

    // Processor time: the slowest of these takes a tenth of the bound on an
    // idle machine and a quarter in wall time beside a build, which a slower
    // and busier one would stretch past it; the blow-ups this guards against
    // take seconds of processor time whatever else runs.
    const double started = CpuSeconds();
    ParserRig rig;
    const ParseResult added = rig.AddSchema(schema);
    if (!c.valid) {
        EXPECT_TRUE(FAILED(added.status));
        EXPECT_THAT(added.description, HasSubstr(c.message));
    } else {
        ASSERT_EQ(added.status, S_OK) << added.description;
        EXPECT_EQ(rig.Parse(valid).status, S_OK);
        EXPECT_TRUE(rig.errors->reports.empty());
        EXPECT_TRUE(FAILED(rig.Parse(invalid).status));
        ASSERT_FALSE(rig.errors->reports.empty());
        EXPECT_THAT(rig.errors->reports.back().message, HasSubstr(c.message));
    }
    EXPECT_LT(CpuSeconds() - started, 2.0 * kTimeScale);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ParserScaleTest, ::testing::ValuesIn(ScaleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::test
