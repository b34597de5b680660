// Every validation message starts with the path of the element it concerns
// (and the attribute, where the problem is in one), then the parser's text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "uXMLFileReader.h"
#include "uXMLSAXValidator.h"
#include "MessageText.h"

namespace ostrel::test {
namespace {

// Both tests of the location fixture check against this schema, so a change to it can alter the
// expected texts of every row, content models and facets included.
const std::string kSchema = std::string(OSTREL_FIXTURES_DIR) + "/messages/orders.xsd";
// Leaves orders and order open; kEnd closes both. A row puts its items between the two, and writes
// its own start where the customer or an attribute of the order has to be missing or different.
const std::string kOrderStart = R"(<orders><order id="o1" number="1"><customer>Ann</customer>)";
const std::string kItem = R"(<item sku="ABC-0001"><qty>1</qty></item>)";
const std::string kEnd = "</order></orders>";

// Every message the validator kept, in order.
std::vector<std::string> MessagesOf(const TXMLFileReader& reader) {
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < reader.Validator->Messages->Count(); ++i)
        messages.push_back(reader.Validator->Messages->Detail(i).Message);
    return messages;
}

struct LocationCase {
    const char* name;
    // Without an XML declaration: the tests put one in front, and a second would make the document
    // not well-formed.
    std::string document;
    // Where the wording depends on which parser is built in, the row picks its texts by
    // kOwnParser, so the number of messages may differ as well.
    std::vector<std::string> messages;  // every message, whole
};

class MessageLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(MessageLocationTest, NamesTheElementAndTheProblem) {
    ScratchDir dir;
    TXMLFileReader reader;
    reader.Silent = true;
    reader.FileName = dir.Write("doc.xml", "<?xml version='1.0'?>\n" + GetParam().document);
    EXPECT_FALSE(reader.Validate(kSchema));
    // An assertion that ends the test, because MessagesOf goes through this pointer without a
    // check.
    ASSERT_TRUE(reader.Validator->Messages);
    // Comparing whole lists also catches a message too many, one missing, or two in the wrong
    // order.
    EXPECT_EQ(MessagesOf(reader), GetParam().messages);
}

// The same place and the position also come as facts of their own, for
// front ends that show them apart; the error text itself stays without
// the column.
TEST_P(MessageLocationTest, KeepsThePlaceAndTheColumnBesideTheText) {
    ScratchDir dir;
    TXMLFileReader reader;
    reader.Silent = true;
    reader.FileName = dir.Write("doc.xml", "<?xml version='1.0'?>\n" + GetParam().document);
    EXPECT_FALSE(reader.Validate(kSchema));
    ASSERT_TRUE(reader.Validator->Messages);
    const MessageList& messages = *reader.Validator->Messages;
    for (std::size_t i = 0; i < messages.Count(); ++i) {
        const MessageDetail& detail = messages.Detail(i);
        EXPECT_TRUE(detail.ElementPath().starts_with('/')) << detail.ElementPath();
        // ElementPath has to cover everything up to the colon and space, the attribute step
        // included: for a bad sku it is /orders/order/item/@sku. In the nil_misuse row the path
        // itself holds a colon, in @xsi:nil, so cutting the message at its first colon would give
        // @xsi and fail here.
        EXPECT_TRUE(detail.Message.starts_with(std::string(detail.ElementPath()) + ": ")) << detail.Message;
        // Holds for problems found only at the end of the document too, such as a reference to an
        // undeclared ID: they must still carry a position.
        EXPECT_GT(detail.Column, 0) << detail.Message;
        // The line goes into the listed text and the column does not, so a front end that wants
        // the column has to take it from the detail.
        EXPECT_EQ(messages.Strings(i), FormatValidationError(detail.Line, detail.Message));
    }
}

// Each row runs through both tests above. In the paths a position is written only from the second
// element of a name on: the third item is item[3], while a first one is plain item even when
// others follow it, since those have not been read yet. Positions count among siblings of one name
// under one parent. Two orders sharing an id therefore give /orders/order[2]/@id, the place where
// the repeat was met and not where the value first stood.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageLocationTest,
    ::testing::Values(
        // The parser built from our source tells which child was rejected
        // and what would have fitted: the message names the child, once.
        LocationCase{
            "unexpected_element", kOrderStart + kItem + "<surprise/>" + kEnd,
            kOwnParser ? std::vector<std::string>{"/orders/order/surprise: element 'surprise' is not allowed for "
                                                  "content model '(customer,item+,remark?)'; expected one of: "
                                                  "item, remark, or no more elements"}
                       : std::vector<std::string>{"/orders/order/surprise: no declaration found for element 'surprise'",
                                                  "/orders/order: element 'surprise' is not allowed for content "
                                                  "model '(customer,item+,remark?)'"}},
        LocationCase{
            "missing_element",
            R"(<orders><order id="o1" number="1">)" + kItem + kEnd,
            {kOwnParser ? "/orders/order/item: element 'item' is not allowed for content model "
                          "'(customer,item+,remark?)'; expected customer"
                        : "/orders/order: element 'item' is not allowed for content model '(customer,item+,remark?)'"}},
        LocationCase{"bad_simple_value",
                     kOrderStart + R"(<item sku="ABC-0001"><qty>many</qty></item>)" + kEnd,
                     {"/orders/order/item/qty: value 'many' does not match regular expression facet '[+\\-]?[0-9]+'"}},
        LocationCase{
            "facet_violated",
            kOrderStart + R"(<item sku="ABC-0001"><qty>0</qty></item>)" + kEnd,
            {"/orders/order/item/qty: value '0' must be greater than or equal to minInclusive facet value '1'"}},
        LocationCase{
            "bad_attribute_value",
            kOrderStart + R"(<item sku="abc"><qty>1</qty></item>)" + kEnd,
            {"/orders/order/item/@sku: value 'abc' does not match regular expression facet '[A-Z]{3}-[0-9]{4}'"}},
        LocationCase{"missing_required_attribute",
                     kOrderStart + "<item><qty>1</qty></item>" + kEnd,
                     {"/orders/order/item/@sku: missing required attribute 'sku'"}},
        LocationCase{
            "undeclared_attribute",
            kOrderStart + R"(<item sku="ABC-0001" colour="red"><qty>1</qty></item>)" + kEnd,
            {kOwnParser ? "/orders/order/item/@colour: attribute 'colour' is not declared for element 'item'; "
                          "declared attributes: sku, ref"
                        : "/orders/order/item/@colour: attribute 'colour' is not declared for element 'item'"}},
        LocationCase{"duplicate_id",
                     R"(<orders><order id="o1" number="1"><customer>A</customer>)" + kItem +
                         R"(</order><order id="o1" number="2"><customer>B</customer>)" + kItem + kEnd,
                     {"/orders/order[2]/@id: ID value 'o1' is not unique"}},
        LocationCase{"duplicate_key",
                     R"(<orders><order id="o1" number="1"><customer>A</customer>)" + kItem +
                         R"(</order><order id="o2" number="1"><customer>B</customer>)" + kItem + kEnd,
                     {"/orders/order[2]: element 'orders' declares duplicate identity constraint key values"}},
        // Known only at the end; the parser built from our source tells
        // where the reference was made.
        LocationCase{"dangling_idref",
                     kOrderStart + R"(<item sku="ABC-0001" ref="o9"><qty>1</qty></item>)" + kEnd,
                     {"/orders: identity constraint key for element 'orders' not found",
                      std::string(kOwnParser ? "/orders/order/item/@ref" : "/orders") +
                          ": ID attribute 'o9' is referenced but was never declared"}},
        LocationCase{"wrong_root",
                     R"(<order id="o1" number="1"><customer>Ann</customer>)" + kItem + "</order>",
                     // One problem, one message: an element without a declaration is
                     // not also told that each of its attributes has none.
                     {"/order: no declaration found for element 'order'"}},
        LocationCase{
            "nil_misuse",
            R"(<orders xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><order id="o1" number="1"><customer>Ann</customer><item sku="ABC-0001"><qty>1</qty><note xsi:nil="true"/></item>)" +
                kEnd,
            {"/orders/order/item/note/@xsi:nil: 'xsi:nil' specified for non-nillable element 'note'"}},
        LocationCase{"mixed_content_violation",
                     kOrderStart + kItem + "<remark>loose text<b>x</b></remark>" + kEnd,
                     {"/orders/order/remark: no character data is allowed by content model"}},
        LocationCase{
            "positions_count_earlier_siblings_only",
            kOrderStart + kItem + kItem + R"(<item sku="ABC-0001"><qty>-2</qty></item>)" + kEnd,
            {"/orders/order/item[3]/qty: value '-2' must be greater than or equal to minInclusive facet value '1'"}}),
    [](const auto& info) { return info.param.name; });

TEST(MessageLocationTest, PrefixesAsTheDocumentWritesThem) {
    ScratchDir dir;
    // The schema makes its namespace the default one and uses no prefix for it, so the o: in the
    // expected path can come only from the document.
    dir.Write(
        "ns.xsd",
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="urn:o" xmlns="urn:o" elementFormDefault="qualified">
      <xs:element name="list"><xs:complexType><xs:sequence><xs:element name="n" type="xs:int" maxOccurs="unbounded"/></xs:sequence></xs:complexType></xs:element></xs:schema>)");
    TXMLFileReader reader;
    reader.Silent = true;
    // The first o:n is valid and gives no message, yet it counts, which makes the second one
    // o:n[2].
    reader.FileName = dir.Write("doc.xml", R"(<o:list xmlns:o="urn:o"><o:n>1</o:n><o:n>x</o:n></o:list>)");
    EXPECT_FALSE(reader.Validate(dir.PathOf("ns.xsd")));
    // Ends the test unless there is exactly one message, so that reading entry 0 below is within
    // range.
    ASSERT_EQ(reader.Validator->Messages->Count(), 1u);
    EXPECT_EQ(reader.Validator->Messages->Detail(0).Message,
              "/o:list/o:n[2]: value 'x' does not match regular expression facet '[+\\-]?[0-9]+'");
}

// Paths through documents whose shapes make the path's upkeep work hardest.
// Every element is declared open (any content) and <n> as an integer, so
// each <n> holding a letter gives one message, at its own path.
const char kOpenSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="doc"/><xs:element name="a"/><xs:element name="b"/><xs:element name="c"/>
  <xs:element name="d"/><xs:element name="ab"/><xs:element name="ac"/><xs:element name="deliveryAddress"/>
  <xs:element name="n" type="xs:int"/></xs:schema>)";
// The same idea inside a namespace, for the row that binds several prefixes to it. It declares
// just the elements that row needs an entry for: doc, a and n.
const char kOpenSchemaInNamespace[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"
  targetNamespace="urn:o" elementFormDefault="qualified">
  <xs:element name="doc"/><xs:element name="a"/><xs:element name="n" type="xs:int"/></xs:schema>)";

// Builds the whole expected message, so rows state only the path and the value. The value must
// fail the pattern shown, as 'x' does; '12' or '-3' would match and the parser would say nothing.
// The doubled backslash puts a single one in the text.
std::string NotAnInteger(const std::string& path, const std::string& value) {
    return path + ": value '" + value + "' does not match regular expression facet '[+\\-]?[0-9]+'";
}

// <n>x</n> once for each of the values.
std::string Numbers(std::initializer_list<const char*> values) {
    // The values go in unescaped, so they must hold no markup. Numbers({"1", "x"}) gives two n
    // elements and one message, at n[2]: good values are there to move the count along.
    std::string elements;
    for (const char* value : values) elements += std::string("<n>") + value + "</n>";
    return elements;
}

// Empty elements <e1/> to <eCOUNT/>: more names under one parent than the path keeps for reuse.
std::string ManyNames(int count) {
    // ManyNames(2) gives e1 and e2. The open schema does not declare these names, yet the rows
    // expect no message for them: an element declared without a type takes any content, and
    // undeclared children are let through. A count of zero gives an empty string.
    std::string elements;
    for (int i = 1; i <= count; ++i) elements += "<e" + std::to_string(i) + "/>";
    return elements;
}

struct PathCase {
    const char* name;
    // The text of the schema, not a path: the test writes it to the scratch directory before
    // validating.
    const char* schema;
    std::string document;
    std::vector<std::string> messages;  // every message, whole
};

// The rows check that counts belong to one parent element and one name as written. A count must
// survive other names coming in between, start again under a new parent of the same name, and go
// on where it was once a child element has closed.
class ElementPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ElementPathTest, MessagesNameTheElementsPath) {
    ScratchDir dir;
    TXMLFileReader reader;
    reader.Silent = true;
    reader.FileName = dir.Write("doc.xml", GetParam().document);
    EXPECT_FALSE(reader.Validate(dir.Write("open.xsd", GetParam().schema)));
    ASSERT_TRUE(reader.Validator->Messages);
    EXPECT_EQ(MessagesOf(reader), GetParam().messages);
}

// In the first row doc's n elements are 1, 2, x, 3, 4 to 9 and z, so x is n[3] and z is n[11]; y
// sits in the third a, where counting starts anew, hence a[3]/n. The row with 70 names returns to
// n after many others and still expects n[3]. In the last row o:, p: and the default namespace all
// mean the same one, but o:n, p:n and n are counted apart: the second o:n is o:n[2] although p:n
// came between.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ElementPathTest,
    ::testing::Values(
        PathCase{"same_names_interleaved_with_others",
                 kOpenSchema,
                 "<doc>" + Numbers({"1"}) + "<a/>" + Numbers({"2"}) + "<b/>" + Numbers({"x"}) + "<a/><a>" +
                     Numbers({"y"}) + "</a>" + Numbers({"3"}) + "<b/>" + Numbers({"4", "5", "6", "7", "8", "9", "z"}) +
                     "</doc>",
                 {NotAnInteger("/doc/n[3]", "x"), NotAnInteger("/doc/a[3]/n", "y"), NotAnInteger("/doc/n[11]", "z")}},
        PathCase{
            "name_reused_under_other_parents",
            kOpenSchema,
            "<doc><a>" + Numbers({"1", "2"}) + "</a><b>" + Numbers({"x"}) + "</b><a>" + Numbers({"3", "y"}) +
                "</a><b><a>" + Numbers({"z"}) + "</a></b></doc>",
            {NotAnInteger("/doc/b/n", "x"), NotAnInteger("/doc/a[2]/n[2]", "y"), NotAnInteger("/doc/b[2]/a/n", "z")}},
        PathCase{"deep_nesting_then_siblings",
                 kOpenSchema,
                 "<doc><a><b><c><d>" + Numbers({"x"}) + "</d></c></b></a><a>" + Numbers({"y"}) + "</a><a><b>" +
                     Numbers({"1", "z"}) + "</b></a>" + Numbers({"w"}) + "</doc>",
                 {NotAnInteger("/doc/a/b/c/d/n", "x"), NotAnInteger("/doc/a[2]/n", "y"),
                  NotAnInteger("/doc/a[3]/b/n[2]", "z"), NotAnInteger("/doc/n", "w")}},
        PathCase{"siblings_in_another_order_than_before",
                 kOpenSchema,
                 "<doc><a><b/><c/>" + Numbers({"1"}) + "</a><a>" + Numbers({"x"}) + "<c/><b/><c/>" + Numbers({"y"}) +
                     "</a></doc>",
                 {NotAnInteger("/doc/a[2]/n", "x"), NotAnInteger("/doc/a[2]/n[2]", "y")}},
        PathCase{"names_of_one_length_and_long_names",
                 kOpenSchema,
                 "<doc><ab>" + Numbers({"x"}) + "</ab><ac>" + Numbers({"y"}) + "</ac><ab>" + Numbers({"z"}) +
                     "</ab><deliveryAddress/><deliveryAddress>" + Numbers({"w"}) + "</deliveryAddress></doc>",
                 {NotAnInteger("/doc/ab/n", "x"), NotAnInteger("/doc/ac/n", "y"), NotAnInteger("/doc/ab[2]/n", "z"),
                  NotAnInteger("/doc/deliveryAddress[2]/n", "w")}},
        PathCase{"many_names_under_one_parent",
                 kOpenSchema,
                 "<doc><a>" + ManyNames(70) + Numbers({"1", "x"}) + "</a><a><e3/>" + Numbers({"y"}) + "<e3/>" +
                     Numbers({"z"}) + ManyNames(70) + Numbers({"v"}) + "</a></doc>",
                 {NotAnInteger("/doc/a/n[2]", "x"), NotAnInteger("/doc/a[2]/n", "y"),
                  NotAnInteger("/doc/a[2]/n[2]", "z"), NotAnInteger("/doc/a[2]/n[3]", "v")}},
        PathCase{"prefixes_as_written",
                 kOpenSchemaInNamespace,
                 R"(<o:doc xmlns:o="urn:o" xmlns:p="urn:o"><o:n>1</o:n><p:n>x</p:n><o:n>y</o:n><n xmlns="urn:o">z</n>)"
                 R"(<o:a><o:n>1</o:n></o:a><p:a><o:n>w</o:n></p:a><o:a><o:n>v</o:n></o:a></o:doc>)",
                 {NotAnInteger("/o:doc/p:n", "x"), NotAnInteger("/o:doc/o:n[2]", "y"), NotAnInteger("/o:doc/n", "z"),
                  NotAnInteger("/o:doc/p:a/o:n", "w"), NotAnInteger("/o:doc/o:a[2]/o:n", "v")}}),
    [](const auto& info) { return info.param.name; });

// One reader checks documents in turn, as a batch does: each document's
// paths are counted as if it were the only one, also after a document
// that stopped part way down.
TEST(ElementPathTest, EachDocumentOfABatchCountsAfresh) {
    struct Document {
        std::string text;
        // Left empty for a document that is not well-formed; the loop then checks only the first
        // message.
        std::vector<std::string> messages;
    };
    const std::vector<Document> documents = {
        {"<doc><a><b>" + Numbers({"x"}), {}},  // not well-formed: ends inside <b>
        {"<doc>" + Numbers({"1", "x"}) + "<a>" + Numbers({"y"}) + "</a></doc>",
         {NotAnInteger("/doc/n[2]", "x"), NotAnInteger("/doc/a/n", "y")}},
        {"<doc><a/><a>" + Numbers({"z"}) + "</a>" + Numbers({"w"}) + "</doc>",
         {NotAnInteger("/doc/a[2]/n", "z"), NotAnInteger("/doc/n", "w")}},
        {"<a>" + Numbers({"v"}) + "</a>", {NotAnInteger("/a/n", "v")}},
    };
    ScratchDir dir;
    const std::string schema = dir.Write("open.xsd", kOpenSchema);
    TXMLFileReader reader;
    reader.Silent = true;
    // Keeps the one reader in use from document to document, which is the case tested here; the
    // other tests make a new reader for each run.
    reader.FreshReader = false;
    for (const Document& document : documents) {
        // Every document goes under the same file name, so the name cannot tell the reader that
        // the text is a new one.
        reader.FileName = dir.Write("doc.xml", document.text);
        EXPECT_FALSE(reader.Validate(schema));
        ASSERT_TRUE(reader.Validator->Messages);
        const std::vector<std::string> messages = MessagesOf(reader);
        if (document.messages.empty()) {
            ASSERT_FALSE(messages.empty());
            // The x is met before the text breaks off, so its message comes first. What the parser
            // says about the missing end tags follows, and its wording is not fixed here.
            EXPECT_EQ(messages.front(), NotAnInteger("/doc/a/b/n", "x"));
        } else {
            // Counts left from an earlier document would show in the numbers: the second has two n
            // under doc, so in the third w would come out as n[3] instead of n, and z under a[3]
            // instead of a[2]. The last document has another root, so a path kept from before
            // would show as well.
            EXPECT_EQ(messages, document.messages) << document.text;
        }
    }
}

// Both texts are UTF-16, the form in which TidyMessage takes the parser's words.
struct TidyCase {
    const char* name;
    const char16_t* raw;
    const char16_t* tidy;
};

class TidyMessageTest : public ::testing::TestWithParam<TidyCase> {};

TEST_P(TidyMessageTest, DropsTheParsersInternalWords) {
    EXPECT_EQ(ostrel::binding::TidyMessage(GetParam().raw), GetParam().tidy);
}

// The first two rows drop the exception's class name and its labels, with either spelling of
// "type" and with "Message" or "reason", but keep the words before them. Runs of spaces and line
// breaks become one space, and stops at the end go, along with a space before them. Two stops
// followed by a space shrink to one, while two followed by a slash stay, as they are part of a
// path. The last row makes sure that a text with nothing to drop comes back as it was.
INSTANTIATE_TEST_SUITE_P(
    Texts, TidyMessageTest,
    ::testing::Values(TidyCase{"exception_class",
                               u"Datatype error: Type:InvalidDatatypeValueException, Message:Value 'x' is not valid.",
                               u"Datatype error: Value 'x' is not valid"},
                      TidyCase{"exception_reason", u"type: InvalidDatatypeFacetException, reason: facet 'max' is bad",
                               u"facet 'max' is bad"},
                      TidyCase{"spaces_and_stops", u"value  'a'   is bad ..", u"value 'a' is bad"},
                      TidyCase{"line_breaks", u"first\nsecond", u"first second"},
                      TidyCase{"dots_of_a_path_kept", u"the DTD '../_mirror/x.dtd' was not read",
                               u"the DTD '../_mirror/x.dtd' was not read"},
                      TidyCase{"doubled_stop_mid_text", u"first.. second", u"first. second"},
                      TidyCase{"plain_text_kept", u"element 'x' is not allowed", u"element 'x' is not allowed"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ostrel::test
