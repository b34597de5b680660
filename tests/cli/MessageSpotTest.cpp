// The common mistakes in a document, each checked through ostrel-check: the
// line, column, path and wording of every message, at the spot the path
// names (a rejected child at its own start tag, not at its parent's end
// tag), saying what would have been accepted there; and the same spot in
// every output format.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ProgramRun.h"
#include "TestFiles.h"

namespace ostrel::test {
namespace {

using nlohmann::json;

const std::string kSchema = std::string(OSTREL_FIXTURES_DIR) + "/message-spot/spots.xsd";

struct SpotCase {
    const char* name;
    const char* document;            // after the XML declaration's line
    std::vector<std::string> lines;  // every gnu line, without the file name
};

void PrintTo(const SpotCase& row, std::ostream* out) { *out << row.name; }

// The gnu lines of a run on `document`, each without "doc.xml:".
std::vector<std::string> SpotsOf(const ScratchDir& dir, const std::string& document) {
    const std::string path = dir.Write("doc.xml", "<?xml version=\"1.0\"?>\n" + std::string(document));
    const ProgramResult result = RunCheck({"--format=gnu", "-s", kSchema, path});
    std::vector<std::string> lines;
    for (const std::string& line : LinesOf(result.output))
        lines.push_back(line.starts_with(path + ":") ? line.substr(path.size() + 1) : line);
    return lines;
}

class MessageSpotTest : public ::testing::TestWithParam<SpotCase> {};

TEST_P(MessageSpotTest, NamesTheSpotAndWhatWasExpected) {
    OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    EXPECT_EQ(SpotsOf(dir, GetParam().document), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, MessageSpotTest,
    ::testing::Values(
        // A child without a declaration that its parent's model rejects: one
        // message, at the child, saying what would have fitted.
        SpotCase{"unexpected_child",
                 "<seq>\n  <a/>\n  <bogus/>\n  <c/>\n</seq>\n",
                 {"4:11: error: /seq/bogus: element 'bogus' is not allowed for content model '(a,b?,c)'; "
                  "expected one of: b, c"}},
        // Content that ends too early: at the end tag, where the rest belongs.
        SpotCase{"missing_child",
                 "<seq>\n  <a/>\n</seq>\n",
                 {"4:7: error: /seq: missing elements in content model '(a,b?,c)'; expected one of: b, c"}},
        SpotCase{"child_in_the_wrong_order",
                 "<seq>\n  <a/>\n  <c/>\n  <b/>\n</seq>\n",
                 {"5:7: error: /seq/b: element 'b' is not allowed for content model '(a,b?,c)'; "
                  "expected no more elements"}},
        // Text where none is allowed: where the text starts, not at the next tag.
        SpotCase{"text_in_element_only_content",
                 "<seq>\n  <a/>\n  some words\n  <c/>\n</seq>\n",
                 {"4:3: error: /seq: no character data is allowed by content model"}},
        SpotCase{"choice",
                 "<pick>\n  <z/>\n</pick>\n",
                 {"3:7: error: /pick/z: element 'z' is not allowed for content model '(x|y)'; expected one of: x, y"}},
        SpotCase{"all_group_repeated_member",
                 "<every>\n  <q/>\n  <q/>\n</every>\n",
                 {"4:7: error: /every/q[2]: element 'q' is not allowed for content model 'All(p,q?)'; expected p"}},
        SpotCase{"all_group_missing_member",
                 "<every>\n  <q/>\n</every>\n",
                 {"4:9: error: /every: missing elements in content model 'All(p,q?)'; expected p"}},
        // The members of a substitution group stand for its abstract head.
        SpotCase{"substitution_group",
                 "<shapes>\n  <circle/>\n  <triangle/>\n</shapes>\n",
                 {"4:14: error: /shapes/triangle: element 'triangle' is not allowed for content model '(shape+)'; "
                  "expected one of: circle, square, or no more elements"}},
        // Occurrence bounds: too few, then too many.
        SpotCase{"below_min_occurs",
                 "<counted>\n  <n/>\n  <end/>\n</counted>\n",
                 {"4:9: error: /counted/end: element 'end' is not allowed for content model '(n{2,3},end)'; expected n"}},
        SpotCase{"above_max_occurs",
                 "<counted>\n  <n/><n/><n/>\n  <n/>\n</counted>\n",
                 {"4:7: error: /counted/n[4]: element 'n' is not allowed for content model '(n{2,3},end)'; expected end"}},
        // A lax wildcard takes one element of another namespace; the second is
        // named as the document wrote it, though it declared its own prefix.
        SpotCase{"lax_wildcard_taken_once",
                 "<lax>\n  <a/>\n  <f:x xmlns:f=\"urn:f\"/>\n  <f:y xmlns:f=\"urn:f\"/>\n</lax>\n",
                 {"5:25: error: /lax/f:y: element 'f:y' is not allowed for content model '(a,any element in a namespace?,z?)'; "
                  "expected z or no more elements"}},
        // An element with an xsi:type is checked against that type's model,
        // and the message quotes that model: for a declared element, not its
        // declaration's; for one a lax wildcard took, the type's too.
        SpotCase{"xsi_type_model_of_a_declared_element",
                 "<typed xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"longerType\">\n"
                 "  <v>1</v>\n  <bogus/>\n</typed>\n",
                 {"4:11: error: /typed/bogus: element 'bogus' is not allowed for content model '((v?),(w+))'; "
                  "expected w"}},
        SpotCase{"xsi_type_model_too_few_children",
                 "<typed xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"longerType\">\n"
                 "  <v>1</v>\n</typed>\n",
                 {"4:9: error: /typed: missing elements in content model '((v?),(w+))'; expected w"}},
        SpotCase{"xsi_type_model_under_a_lax_wildcard",
                 "<lax xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <a/>\n"
                 "  <f:x xmlns:f=\"urn:f\" xsi:type=\"longerType\">\n    <bogus/>\n  </f:x>\n</lax>\n",
                 {"5:13: error: /lax/f:x/bogus: element 'bogus' is not allowed for content model '((v?),(w+))'; "
                  "expected one of: v, w"}},
        // Below an undeclared element under a lax wildcard, an element with
        // an xsi:type is validated by it, as the wildcard's own element
        // would be: one that does not resolve is told at that element, and
        // is not carried on to a later one.
        SpotCase{"lax_wildcard_with_unresolvable_xsi_type",
                 "<lax xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <a/>\n"
                 "  <f:x xmlns:f=\"urn:f\">\n    <f:in xsi:type=\"f:nosuch\"/>\n  </f:x>\n  <z>1</z>\n</lax>\n",
                 {"5:32: error: /lax/f:x/f:in/@xsi:type: type 'f:nosuch' specified in 'xsi:type' cannot be "
                  "resolved"}},
        // Deeper, and again for a name already met there.
        SpotCase{"lax_wildcard_with_unresolvable_xsi_types_deeper",
                 "<lax xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <a/>\n"
                 "  <f:x xmlns:f=\"urn:f\">\n    <f:in xsi:type=\"nosuch\"/>\n"
                 "    <f:y><f:in xsi:type=\"nosuch\"/></f:y>\n  </f:x>\n</lax>\n",
                 {"5:30: error: /lax/f:x/f:in/@xsi:type: type 'nosuch' specified in 'xsi:type' cannot be resolved",
                  "6:35: error: /lax/f:x/f:y/f:in/@xsi:type: type 'nosuch' specified in 'xsi:type' cannot be "
                  "resolved"}},
        SpotCase{"lax_wildcard_with_xsi_type_that_resolves",
                 "<lax xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n  <a/>\n"
                 "  <f:x xmlns:f=\"urn:f\">\n    <f:in xsi:type=\"baseType\"><v>x</v></f:in>\n  </f:x>\n</lax>\n",
                 {"5:39: error: /lax/f:x/f:in/v: value 'x' does not match regular expression facet "
                  "'[+\\-]?[0-9]+'"}},
        // Below an undeclared element under a lax wildcard, an element with a
        // global declaration is validated by it, however deep, and its
        // children as that declaration says; an undeclared one (f:y, other)
        // is still assessed laxly, and what it holds in turn.
        SpotCase{"lax_wildcard_with_declared_elements_deeper",
                 "<lax>\n  <a/>\n  <f:x xmlns:f=\"urn:f\">\n    <typed><v>7</v></typed>\n"
                 "    <f:y><level>13</level></f:y>\n    <typed><v>x</v><w/></typed>\n  </f:x>\n</lax>\n",
                 {"6:27: error: /lax/f:x/f:y/level: value '13' not in enumeration; allowed values: '1', '2', '3', "
                  "'4', '5', '6', '7', '8', '9', '10', and 2 more",
                  "7:20: error: /lax/f:x/typed[2]/v: value 'x' does not match regular expression facet "
                  "'[+\\-]?[0-9]+'",
                  "7:24: error: /lax/f:x/typed[2]/w: element 'w' is not allowed for content model '(v?)'; "
                  "expected no more elements"}},
        SpotCase{"lax_wildcard_with_valid_declared_elements_deeper",
                 "<lax>\n  <a/>\n  <f:x xmlns:f=\"urn:f\">\n    <typed><v>7</v></typed>\n"
                 "    <f:y><level>12</level><other><level>1</level><w/></other></f:y>\n  </f:x>\n  <z/>\n</lax>\n",
                 {}},
        // Below a skip wildcard a declared element is not validated either.
        SpotCase{"skip_wildcard_with_declared_elements_deeper",
                 "<skip>\n  <f:x xmlns:f=\"urn:f\">\n    <f:y><level>13</level></f:y>\n"
                 "    <typed><v>x</v><w/></typed>\n  </f:x>\n</skip>\n",
                 {}},
        // Below a skip wildcard nothing is assessed, an xsi:type neither, and
        // it is not carried on to a later element.
        SpotCase{"skip_wildcard_with_unresolvable_xsi_type",
                 "<skip xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                 "  <f:x xmlns:f=\"urn:f\">\n    <f:in xsi:type=\"f:nosuch\"/>\n  </f:x>\n  <z>1</z>\n</skip>\n",
                 {}},
        SpotCase{"strict_wildcard",
                 "<strict>\n  <zzz/>\n</strict>\n",
                 {"3:9: error: /strict/zzz: no declaration found for element 'zzz'"}},
        SpotCase{"child_of_an_empty_element",
                 "<empty><a/></empty>\n",
                 {"2:12: error: /empty/a: element 'a' is not allowed for content model 'EMPTY'; "
                  "expected no more elements"}},
        // A prefix the document declared names the expected element.
        SpotCase{"expected_names_with_the_documents_prefix",
                 "<seq xmlns:o=\"urn:other\">\n  <a/>\n  <o:thing><o:inner/></o:thing>\n  <c/>\n</seq>\n",
                 {"4:12: error: /seq/o:thing: element 'o:thing' is not allowed for content model '(a,b?,c)'; "
                  "expected one of: b, c"}},
        // An element of a namespace without a grammar: one message for it and
        // none for what is inside it; the rejected child's report, held to
        // its parent's end tag, comes after it.
        SpotCase{"namespace_without_a_grammar",
                 "<seq>\n  <bogus/>\n  <a/>\n  <c/>\n  <f:q xmlns:f=\"urn:f\">\n    <f:w/>\n  </f:q>\n</seq>\n",
                 {"6:24: error: /seq/f:q: grammar not found for namespace 'urn:f'",
                  "3:11: error: /seq/bogus: element 'bogus' is not allowed for content model '(a,b?,c)'; expected a"}},
        // An element without a declaration is not also told that each of its
        // attributes has none (an xi:include in a document whose schema does
        // not know XInclude).
        SpotCase{"undeclared_element_with_attributes",
                 "<seq>\n  <a/>\n  <bogus kind=\"1\" href=\"x\"/>\n  <c/>\n</seq>\n",
                 {"4:29: error: /seq/bogus: element 'bogus' is not allowed for content model '(a,b?,c)'; "
                  "expected one of: b, c"}},
        // An xi:include where the schema does not know XInclude: its
        // namespace has no grammar and its attributes no declaration, but
        // the one problem is that the parent does not take it there.
        SpotCase{"xinclude_in_a_schema_without_xinclude",
                 "<seq xmlns:xi=\"http://www.w3.org/2001/XInclude\">\n  <a/>\n"
                 "  <xi:include href=\"b.xml\" parse=\"xml\" xpointer=\"x\"/>\n  <c/>\n</seq>\n",
                 {"4:54: error: /seq/xi:include: element 'xi:include' is not allowed for content model '(a,b?,c)'; "
                  "expected one of: b, c"}},
        SpotCase{"bad_enumeration_and_pattern",
                 "<codes\n  color=\"purple\"\n  sku=\"abc\"/>\n",
                 {"4:14: error: /codes/@color: value 'purple' not in enumeration; allowed values: 'red', 'green', "
                  "'blue'",
                  "4:14: error: /codes/@sku: value 'abc' does not match regular expression facet "
                  "'[A-Z]{3}-[0-9]{4}'"}},
        SpotCase{"undeclared_and_missing_attribute",
                 "<codes\n  colour=\"red\"/>\n",
                 {"3:17: error: /codes/@colour: attribute 'colour' is not declared for element 'codes'; declared "
                  "attributes: color, sku",
                  "3:17: error: /codes/@color: missing required attribute 'color'"}},
        SpotCase{"attribute_on_an_element_without_attributes",
                 "<empty a=\"1\"/>\n",
                 {"2:15: error: /empty/@a: attribute 'a' is not declared for element 'empty'; it declares no "
                  "attributes"}},
        // Past ten values, the rest are counted.
        SpotCase{"long_enumeration",
                 "<level>13</level>\n",
                 {"2:18: error: /level: value '13' not in enumeration; allowed values: '1', '2', '3', '4', '5', "
                  "'6', '7', '8', '9', '10', and 2 more"}},
        SpotCase{"unresolvable_xsi_type",
                 "<typed xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n  xsi:type=\"nosuch\"/>\n",
                 {"3:22: error: /typed/@xsi:type: type 'nosuch' specified in 'xsi:type' cannot be resolved"}},
        // A type of a namespace the schema set has no grammar for does not
        // resolve either: the xsi:type is what fails, not the element.
        SpotCase{"xsi_type_of_a_namespace_without_a_grammar",
                 "<typed xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:o=\"urn:other\"\n"
                 "  xsi:type=\"o:nosuch\"/>\n",
                 {"3:24: error: /typed/@xsi:type: type 'o:nosuch' specified in 'xsi:type' cannot be resolved"}},
        // Identity and ID errors at the duplicate; a dangling reference, known
        // only at the end, at the attribute that made it.
        SpotCase{"identity_and_id",
                 "<ids>\n  <item id=\"i1\" code=\"k\"/>\n  <item id=\"i1\" code=\"k\"/>\n  <item "
                 "ref=\"nowhere\"/>\n</ids>\n",
                 {"4:27: error: /ids/item[2]/@id: ID value 'i1' is not unique",
                  "4:27: error: /ids/item[2]: element 'ids' declares duplicate identity constraint unique values",
                  "5:24: error: /ids/item[3]/@ref: ID attribute 'nowhere' is referenced but was never declared"}},
        // Each value never declared once, where it was first referenced, in
        // the order of those references: in an attribute (a list's item, not
        // another attribute holding the same word) or in an element's value,
        // read at its end tag. A value declared later, even in the same tag,
        // is not reported.
        SpotCase{"dangling_references",
                 "<ids>\n  <item ref=\"z\"/>\n  <item title=\"m\" refs=\"m  b\"/>\n"
                 "  <item ref=\"z\"><see>a</see></item>\n  <item id=\"b\"/>\n  <item ref=\"c\" id=\"c\"/>\n</ids>\n",
                 {"3:18: error: /ids/item/@ref: ID attribute 'z' is referenced but was never declared",
                  "4:32: error: /ids/item[2]/@refs: ID attribute 'm' is referenced but was never declared",
                  "5:29: error: /ids/item[3]/see: ID attribute 'a' is referenced but was never declared"}}),
    [](const ::testing::TestParamInfo<SpotCase>& info) { return std::string(info.param.name); });

// A generated document of 12,000 lines: the rejected child on line 3,603
// is reported there, not at the root's end tag on the last line.
TEST(MessageSpotTest, StaysAtTheChildInALongDocument) {
    OSTREL_NEEDS_OWN_PARSER();
    std::string document = "<shapes>\n";
    for (int line = 3; line < 3603; ++line) document += "  <circle/>\n";
    document += "  <bogus/>\n";
    for (int line = 3604; line < 12000; ++line) document += "  <square/>\n";
    document += "</shapes>\n";
    ScratchDir dir;
    EXPECT_THAT(SpotsOf(dir, document),
                ::testing::ElementsAre("3603:11: error: /shapes/bogus: element 'bogus' is not allowed for content "
                                       "model '(shape+)'; expected one of: circle, square, or no more elements"));
}

// The report text, JSON and gnu put each message at the same line and
// column, with the same path.
TEST(MessageSpotTest, EveryFormatShowsTheSameSpot) {
    OSTREL_NEEDS_OWN_PARSER();
    ScratchDir dir;
    const std::string path =
        dir.Write("doc.xml", "<?xml version=\"1.0\"?>\n<seq>\n  <a/>\n  words\n  <bogus/>\n  <c/>\n</seq>\n");
    const json run = json::parse(RunCheck({"--format=json", "-s", kSchema, path}).output);
    const json& messages = run["files"][0]["messages"];
    ASSERT_EQ(messages.size(), 2u) << run.dump();
    const std::vector<std::string> gnu = LinesOf(RunCheck({"--format=gnu", "-s", kSchema, path}).output);
    const std::string report = RunCheck({"-s", kSchema, path}).output;
    ASSERT_EQ(gnu.size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const json& message = messages[i];
        const std::string spot = std::to_string(message["line"].get<int>()) + ":" +
                                 std::to_string(message["column"].get<int>()) +
                                 ": error: " + message["text"].get<std::string>();
        EXPECT_EQ(gnu[i], path + ":" + spot);
        EXPECT_THAT(report, ::testing::HasSubstr("(Line: " + std::to_string(message["line"].get<int>()) + ") - " +
                                                 message["elementPath"].get<std::string>() + ": "));
    }
    EXPECT_EQ(messages[0]["elementPath"], "/seq");
    EXPECT_EQ(messages[0]["line"], 4);
    EXPECT_EQ(messages[1]["elementPath"], "/seq/bogus");
    EXPECT_EQ(messages[1]["line"], 5);
}

}  // namespace
}  // namespace ostrel::test
