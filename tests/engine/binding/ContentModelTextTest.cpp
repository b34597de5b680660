// How a message quotes the content model that rejected a child: every kind
// of particle (sequence, choice, all, element, wildcard) with the
// occurrences the schema gives it, through the real parser.
#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "uXMLFileReader.h"
#include "uXMLSAXValidator.h"

namespace ostrel::test {
namespace {

// One content model and its expected wording. SchemaOf and DocumentOf each build a file from the
// same row, so the two agree on the root's name and namespace.
struct ModelCase {
    const char* name;
    const char* targetNamespace;  // empty for none
    const char* content;          // the particle of root 'r''s type
    const char* model;            // as the message quotes it
    // The default lets a row leave this out; the rows that refer to a named group use it to
    // declare that group.
    const char* globals = "";     // the schema's other top-level components
};

void PrintTo(const ModelCase& row, std::ostream* out) { *out << row.name; }

std::string SchemaOf(const ModelCase& row) {
    // The attribute is left out when there is no namespace, because a schema may not give
    // targetNamespace as an empty string.
    const std::string target = *row.targetNamespace ? std::string(" targetNamespace=\"") + row.targetNamespace + "\"" : "";
    // No elementFormDefault is set, so the elements declared inside the type are in no namespace
    // even when the schema has a target namespace. The root is a global element and does belong to
    // it.
    return "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"" + target +
           ">\n<xs:element name=\"r\"><xs:complexType>" + row.content +
           "</xs:complexType></xs:element>\n" + row.globals + "\n</xs:schema>\n";
}

// The root holds one element no model here takes first: 'bad', of no
// namespace, where each model wants something else.
std::string DocumentOf(const ModelCase& row) {
    // The namespace is bound to a prefix and not made the default: a default would also apply to
    // 'bad' and pull it out of no namespace.
    const std::string root = *row.targetNamespace ? std::string("t:r xmlns:t=\"") + row.targetNamespace + "\"" : "r";
    // Kept apart from 'root', which carries the namespace declaration as well; an end tag may hold
    // nothing but the name.
    const std::string end = *row.targetNamespace ? "t:r" : "r";
    return "<?xml version='1.0'?>\n<" + root + "><bad/></" + end + ">\n";
}

class ContentModelTextTest : public ::testing::TestWithParam<ModelCase> {};

// Validates a document with one unwanted child and compares the message from its start up to the
// end of the quoted model. What follows, from the semicolon on, is taken from the message itself
// and so is not judged here.
TEST_P(ContentModelTextTest, QuotesTheModelAsTheSchemaGivesIt) {
    OSTREL_NEEDS_OWN_PARSER();
    const ModelCase& row = GetParam();
    ScratchDir dir;
    const std::string schema = dir.Write("model.xsd", SchemaOf(row));
    TXMLFileReader reader;
    reader.Silent = true;
    // The document goes in through FileName, before the call to Validate, which takes the schema's
    // path.
    reader.FileName = dir.Write("doc.xml", DocumentOf(row));
    EXPECT_FALSE(reader.Validate(schema));
    // Stops the test before the pointer is used. The schema is printed because a mistake in a
    // row's fragment would show up here.
    ASSERT_TRUE(reader.Validator->Messages) << SchemaOf(row);
    const MessageList& messages = *reader.Validator->Messages;
    // Exactly one message: the bad child must not bring on a second one. The text is read only if
    // there is a message to read, so a count of zero fails without touching the list.
    ASSERT_EQ(messages.Count(), 1u) << (messages.Count() ? messages.Detail(0).Message : "");
    // The search for "';" finds the quote that closes the model, and one past it is the semicolon,
    // where the copied tail begins. If the mark is missing, npos + 1 wraps to 0 and the whole
    // message is appended to the expected prefix, so the comparison fails as it should. A new row
    // must not have a quote followed by a semicolon inside its model, since the first match is the
    // one used.
    EXPECT_EQ(messages.Detail(0).Message,
              "/" + std::string(*row.targetNamespace ? "t:r" : "r") +
                  "/bad: element 'bad' is not allowed for content model '" + row.model + "'" +
                  messages.Detail(0).Message.substr(messages.Detail(0).Message.find("';") + 1));
}

// Adjacent string literals are joined by the compiler, so the arguments must be literals
// themselves.
#define E(n) "<xs:element name=\"" n "\"/>"
// The same with occurrence attributes. They are written with single quotes, which XML accepts, so
// the rows need no escaped quotes.
#define EO(n, occurs) "<xs:element name=\"" n "\" " occurs "/>"

INSTANTIATE_TEST_SUITE_P(
    Models, ContentModelTextTest,
    ::testing::Values(
        ModelCase{"sequence", "", "<xs:sequence>" E("a") E("b") "</xs:sequence>", "(a,b)"},
        ModelCase{"element_occurrences", "",
                  "<xs:sequence>" E("a") EO("b", "minOccurs='0'") EO("c", "maxOccurs='unbounded'")
                  EO("d", "minOccurs='0' maxOccurs='unbounded'") EO("e", "minOccurs='2' maxOccurs='3'")
                  EO("f", "minOccurs='2' maxOccurs='unbounded'") EO("g", "minOccurs='0' maxOccurs='5'")
                  EO("h", "minOccurs='3' maxOccurs='3'") EO("i", "maxOccurs='4'") "</xs:sequence>",
                  "(a,b?,c+,d*,e{2,3},f{2,},g{0,5},h{3},i{1,4})"},
        ModelCase{"lone_element_repeated", "", "<xs:sequence>" EO("a", "maxOccurs='unbounded'") "</xs:sequence>",
                  "(a+)"},
        ModelCase{"choice", "", "<xs:choice>" E("x") E("y") E("z") "</xs:choice>", "(x|y|z)"},
        ModelCase{"unbounded_choice", "", "<xs:choice maxOccurs='unbounded'>" E("x") E("y") "</xs:choice>",
                  "(x|y)+"},
        ModelCase{"optional_unbounded_choice", "",
                  "<xs:choice minOccurs='0' maxOccurs='unbounded'>" E("x") E("y") "</xs:choice>", "(x|y)*"},
        ModelCase{"choice_in_a_sequence", "",
                  "<xs:sequence>" E("a") "<xs:choice minOccurs='2' maxOccurs='4'>" E("x") E("y")
                  "</xs:choice></xs:sequence>",
                  "(a,(x|y){2,4})"},
        ModelCase{"sequence_in_a_choice", "",
                  "<xs:choice>" E("x") "<xs:sequence minOccurs='0'>" E("y") E("z") "</xs:sequence></xs:choice>",
                  "(x|(y,z)?)"},
        // A group the schema writes inside one of its own kind keeps its
        // parentheses, with its occurrences or without.
        ModelCase{"repeated_sequence_in_a_sequence", "",
                  "<xs:sequence>" E("a") "<xs:sequence maxOccurs='unbounded'>" E("b") E("c")
                  "</xs:sequence></xs:sequence>",
                  "(a,(b,c)+)"},
        ModelCase{"sequence_in_a_sequence", "",
                  "<xs:sequence>" E("a") "<xs:sequence>" E("b") E("c") "</xs:sequence>" E("d") "</xs:sequence>",
                  "(a,(b,c),d)"},
        ModelCase{"choice_in_a_choice", "",
                  "<xs:choice>" E("x") "<xs:choice maxOccurs='3'>" E("y") E("z") "</xs:choice></xs:choice>",
                  "(x|(y|z){1,3})"},
        ModelCase{"all", "", "<xs:all>" E("p") EO("q", "minOccurs='0'") E("s") "</xs:all>", "All(p,q?,s)"},
        ModelCase{"optional_all", "", "<xs:all minOccurs='0'>" E("p") E("q") "</xs:all>", "All(p,q)?"},
        ModelCase{"all_of_one", "", "<xs:all>" E("p") "</xs:all>", "All(p)"},
        // A named group stands for its particle, with the occurrences of
        // the reference to it.
        ModelCase{"group_reference", "",
                  "<xs:sequence>" E("a") "<xs:group ref='g' minOccurs='0' maxOccurs='unbounded'/></xs:sequence>",
                  "(a,(x|y)*)", "<xs:group name='g'><xs:choice>" E("x") E("y") "</xs:choice></xs:group>"},
        ModelCase{"group_reference_as_the_content", "", "<xs:group ref='g' maxOccurs='2'/>", "(x,y){1,2}",
                  "<xs:group name='g'><xs:sequence>" E("x") E("y") "</xs:sequence></xs:group>"},
        // Wildcards, named as the list of what was expected names them.
        ModelCase{"any_namespace", "",
                  "<xs:sequence>" E("a") "<xs:any processContents='lax'/></xs:sequence>", "(a,any element)"},
        ModelCase{"other_namespace", "urn:t",
                  "<xs:sequence>" E("a") "<xs:any namespace='##other' processContents='lax' minOccurs='0'/>"
                  "</xs:sequence>",
                  "(a,any element in a namespace other than 'urn:t'?)"},
        ModelCase{"other_than_no_namespace", "",
                  "<xs:sequence>" E("a") "<xs:any namespace='##other' processContents='skip' maxOccurs='unbounded'/>"
                  "</xs:sequence>",
                  "(a,any element in a namespace+)"},
        ModelCase{"listed_namespace", "",
                  "<xs:sequence><xs:any namespace='urn:u' maxOccurs='2'/></xs:sequence>",
                  "(any element in namespace 'urn:u'{1,2})"},
        ModelCase{"local_namespace", "",
                  "<xs:sequence>" E("a") "<xs:any namespace='##local' processContents='skip' minOccurs='0'/>"
                  "</xs:sequence>",
                  "(a,any element in no namespace?)"},
        ModelCase{"list_of_namespaces", "urn:t",
                  "<xs:sequence>" E("a") "<xs:any namespace='urn:u ##targetNamespace' processContents='lax' "
                  "minOccurs='0' maxOccurs='unbounded'/></xs:sequence>",
                  "(a,(any element in namespace 'urn:u'|any element in namespace 'urn:t')*)"}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

#undef E
#undef EO

}  // namespace
}  // namespace ostrel::test
