// Verdicts on values and on nilled, fixed and CDATA content, each row a
// document whose verdict XSD 1.0 decides: the row names the rule. All rows
// are checked by one run of ostrel-check over one schema.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

// One root element r offers every tested element in an unbounded choice, so a row needs no more
// than the child it is about. There is no target namespace, so rows can write xsi:type='unionType'
// without a prefix. The character reference in the fixed value of unionOfNormalized is deliberate:
// a literal line break in an attribute would already be turned into a space by the XML parser,
// whereas the reference delivers a line feed that the union's member type has to normalize.
// Changing a type here can alter the verdict of any row that uses it.
constexpr char kSchema[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="price">
    <xs:restriction base="xs:decimal"><xs:totalDigits value="6"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="unionType">
    <xs:union memberTypes="xs:boolean xs:int xs:double"/>
  </xs:simpleType>
  <xs:simpleType name="listType"><xs:list itemType="xs:int"/></xs:simpleType>
  <xs:complexType name="choiceOfNothing"><xs:choice/></xs:complexType>
  <xs:group name="twoElements"><xs:sequence><xs:element name="a"/><xs:element name="b"/></xs:sequence></xs:group>
  <xs:complexType name="holder">
    <xs:sequence><xs:element name="e" type="xs:string" minOccurs="0"/></xs:sequence>
  </xs:complexType>
  <xs:element name="r">
    <xs:complexType>
      <xs:choice maxOccurs="unbounded">
        <xs:element name="decimal" type="xs:decimal"/>
        <xs:element name="price" type="price"/>
        <xs:element name="at"><xs:complexType><xs:attribute name="v" type="xs:decimal"/></xs:complexType></xs:element>
        <xs:element name="gMonth" type="xs:gMonth"/>
        <xs:element name="time" type="xs:time"/>
        <xs:element name="dateTime" type="xs:dateTime"/>
        <xs:element name="text" type="xs:string" nillable="true"/>
        <xs:element name="int" type="xs:int" nillable="true"/>
        <xs:element name="withDefault" type="xs:int" nillable="true" default="5"/>
        <xs:element name="withFixed" type="xs:int" nillable="true" fixed="5"/>
        <xs:element name="holder" type="holder" nillable="true"/>
        <xs:element name="needsChild" nillable="true">
          <xs:complexType><xs:sequence><xs:element name="e" type="xs:string"/></xs:sequence></xs:complexType>
        </xs:element>
        <xs:element name="mixed" nillable="true" fixed="abc">
          <xs:complexType mixed="true"><xs:sequence/></xs:complexType>
        </xs:element>
        <xs:element name="empty"><xs:complexType/></xs:element>
        <xs:element name="choiceOfNothing" type="choiceOfNothing" nillable="true"/>
        <xs:element name="noTimeGroup">
          <xs:complexType>
            <xs:sequence><xs:group ref="twoElements" minOccurs="0" maxOccurs="0"/></xs:sequence>
          </xs:complexType>
        </xs:element>
        <xs:element name="noTimeContent">
          <xs:complexType><xs:group ref="twoElements" minOccurs="0" maxOccurs="0"/></xs:complexType>
        </xs:element>
        <xs:element name="noTimeExtension">
          <xs:complexType>
            <xs:complexContent>
              <xs:extension base="holder"><xs:group ref="twoElements" minOccurs="0" maxOccurs="0"/></xs:extension>
            </xs:complexContent>
          </xs:complexType>
        </xs:element>
        <xs:element name="optionalChoiceOfNothing"><xs:complexType><xs:choice minOccurs="0"/></xs:complexType></xs:element>
        <xs:element name="extendsNothing">
          <xs:complexType>
            <xs:complexContent>
              <xs:extension base="choiceOfNothing">
                <xs:sequence><xs:element name="e" type="xs:string" minOccurs="0"/></xs:sequence>
              </xs:extension>
            </xs:complexContent>
          </xs:complexType>
        </xs:element>
        <xs:element name="open"/>
        <xs:element name="blocked" block="restriction"/>
        <xs:element name="anyFixed" fixed="fixed_value"/>
        <xs:element name="unionFixed" type="unionType" fixed="1.0"/>
        <xs:element name="unionOfNormalized" fixed="a b&#10;">
          <xs:simpleType><xs:union memberTypes="xs:gYearMonth xs:normalizedString"/></xs:simpleType>
        </xs:element>
        <xs:element name="unionOfString">
          <xs:simpleType>
            <xs:restriction>
              <xs:simpleType><xs:union memberTypes="xs:int xs:string"/></xs:simpleType>
              <xs:enumeration value="a  b"/><xs:enumeration value="7"/>
            </xs:restriction>
          </xs:simpleType>
        </xs:element>
        <xs:element name="tinyDouble">
          <xs:simpleType><xs:restriction base="xs:double"><xs:enumeration value="4.9E-324"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="oneCharacter">
          <xs:simpleType><xs:restriction base="xs:string"><xs:length value="1"/></xs:restriction></xs:simpleType>
        </xs:element>
        <xs:element name="tokens" type="xs:NMTOKENS"/>
        <xs:element name="uri" type="xs:anyURI"/>
        <xs:element name="fixedAttribute">
          <xs:complexType><xs:attribute name="d" type="xs:decimal" fixed="1.0"/></xs:complexType>
        </xs:element>
        <xs:element name="tinyFloat">
          <xs:simpleType><xs:restriction base="xs:float"><xs:enumeration value="1.4E-45"/></xs:restriction></xs:simpleType>
        </xs:element>
      </xs:choice>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// One document and its verdict. The fields are filled by position, so a new field belongs at the
// end and needs a default, as xmlVersion has, or the existing rows no longer mean the same.
struct VerdictRow {
    // Goes into the failure message and nowhere else, which is why the tests that only want
    // Document() leave it empty.
    const char* rule;
    // Spliced in unescaped, so it must be well-formed XML as it stands. The prefix xsi is declared
    // on the root, but a row that names a built-in type in xsi:type has to declare xs itself.
    const char* content;  // of the root element
    // Whether the document is expected to be reported as VALID. A document that cannot be checked
    // at all has no place in this table, as the whole run would then end with another exit code.
    bool valid;
    // The 1.1 rows write U+0085 and U+2028 as character references, which keeps them from being
    // read as line ends. They reach the list type as themselves and do not separate tokens, while
    // a referenced line feed does.
    const char* xmlVersion = "1.0";
};

// The unions turn on which member takes the text first. With memberTypes boolean, int, double, the
// fixed 1.0 is a double; 1.00 is the same double, but 1 is taken by boolean and so differs. For
// the tiny values, 1.4E-45 is about the smallest positive float: 1.5E-45 rounds to it, while
// 0.6E-45 lies below half of it and rounds to zero. The four bytes in the oneCharacter row encode
// the single character U+1D400, so a length counted in bytes or UTF-16 units would wrongly refuse
// it.
constexpr VerdictRow kRows[] = {
    {"a decimal has a digit", "<decimal>.</decimal>", false},
    {"a decimal has a digit", "<decimal>-.</decimal>", false},
    {"a decimal has a digit", "<decimal>+.</decimal>", false},
    {"a decimal has a digit", "<at v='.'/>", false},
    {"a decimal has a digit", "<price>.</price>", false},
    {"a decimal may end or start with its point", "<decimal>1.</decimal>", true},
    {"a decimal may end or start with its point", "<decimal>+.5</decimal>", true},
    {"a decimal may end or start with its point", "<at v=' -0. '/>", true},
    {"gMonth is --MM with an optional time zone", "<gMonth>--05</gMonth>", true},
    {"gMonth is --MM with an optional time zone", "<gMonth>--05-05:00</gMonth>", true},
    {"gMonth is --MM with an optional time zone", "<gMonth>--05--</gMonth>", false},
    {"gMonth is --MM with an optional time zone", "<gMonth>--05--Z</gMonth>", false},
    {"seconds are 0 to 59", "<time>13:20:60</time>", false},
    {"seconds are 0 to 59", "<time>23:59:60</time>", false},
    {"seconds are 0 to 59", "<dateTime>1998-12-31T23:59:60Z</dateTime>", false},
    {"seconds are 0 to 59", "<time>23:59:59.999</time>", true},
    {"xsi:nil is an xs:boolean", "<text xsi:nil='1'/>", true},
    {"xsi:nil is an xs:boolean", "<text xsi:nil=' true '/>", true},
    {"xsi:nil is an xs:boolean", "<text xsi:nil='0'>x</text>", true},
    {"xsi:nil is an xs:boolean", "<text xsi:nil='false'>x</text>", true},
    {"xsi:nil is an xs:boolean", "<text xsi:nil='yes'/>", false},
    {"a nilled element holds no character", "<text xsi:nil='1'>x</text>", false},
    {"a nilled element holds no character", "<text xsi:nil='true'> </text>", false},
    {"a nilled element holds no character", "<int xsi:nil='true'> </int>", false},
    {"a nilled element holds no character", "<holder xsi:nil='true'> </holder>", false},
    {"a nilled element holds no character", "<holder xsi:nil='true'>\n</holder>", false},
    {"a nilled element holds no character", "<holder xsi:nil='true'><![CDATA[ ]]></holder>", false},
    {"a nilled element holds no character", "<holder xsi:nil='true'><![CDATA[]]></holder>", true},
    {"a nilled element holds no character", "<holder xsi:nil='true'><!-- note --></holder>", true},
    {"a nilled element holds no element", "<holder xsi:nil='true'><e/></holder>", false},
    {"a nilled element holds no element", "<needsChild xsi:nil='true'><e>x</e></needsChild>", false},
    {"a nilled element needs none of its children", "<needsChild xsi:nil='true'/>", true},
    {"xsi:nil is the element's own, not its children's", "<holder xsi:nil='false'><e/></holder>", true},
    {"xsi:nil is the element's own, not its children's", "<needsChild xsi:nil='0'><e>x</e></needsChild>", true},
    {"xsi:nil is the element's own, not its children's", "<holder><e xsi:nil='true'/></holder>", false},
    {"a nilled element has no fixed value", "<withFixed xsi:nil='true'/>", false},
    {"a nilled element has no fixed value", "<mixed xsi:nil='true'/>", false},
    {"a default value does not stop nil", "<withDefault xsi:nil='true'/>", true},
    {"mixed content with a fixed value is that value", "<mixed>abc</mixed>", true},
    {"mixed content with a fixed value is that value", "<mixed/>", true},
    {"mixed content with a fixed value is that value", "<mixed>ab<!-- note -->c</mixed>", true},
    {"mixed content with a fixed value is that value", "<mixed>zzz</mixed>", false},
    {"mixed content with a fixed value is that value", "<mixed> abc</mixed>", false},
    {"white space in CDATA is white space", "<holder><![CDATA[  ]]><e/></holder>", true},
    {"white space in CDATA is white space", "<holder><![CDATA[x]]><e/></holder>", false},
    {"an empty CDATA section is no character", "<empty><![CDATA[]]></empty>", true},
    {"an empty CDATA section is no character", "<empty><![CDATA[ ]]></empty>", false},
    {"a list or union xsi:type is a restriction", "<open xsi:type='unionType'>1</open>", true},
    {"a list or union xsi:type is a restriction", "<blocked xsi:type='unionType'>1</blocked>", false},
    {"a list or union xsi:type is a restriction", "<blocked xsi:type='listType'>1 2</blocked>", false},
    {"a simple xsi:type has no element children",
     "<open xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:int'>1</open>", true},
    {"a simple xsi:type has no element children",
     "<open xmlns:xs='http://www.w3.org/2001/XMLSchema' xsi:type='xs:int'>1<e/></open>", false},
    {"xs:anyType's fixed value is its text", "<anyFixed>fixed_value</anyFixed>", true},
    {"xs:anyType's fixed value is its text", "<anyFixed/>", true},
    {"xs:anyType's fixed value is its text", "<anyFixed>other</anyFixed>", false},
    {"a union's value is its first member's", "<unionFixed>1.00</unionFixed>", true},
    {"a union's value is its first member's", "<unionFixed>1</unionFixed>", false},
    {"a list type is not derived from its item type", "<int xsi:type='listType'>1 2</int>", false},
    {"xsi:type may name xs:anyType where the type is xs:anyType",
     "<open xsi:type='xs:anyType' xmlns:xs='http://www.w3.org/2001/XMLSchema'>1<x/></open>", true},
    {"xsi:type may name xs:anyType where the type is xs:anyType",
     "<text xsi:type='xs:anyType' xmlns:xs='http://www.w3.org/2001/XMLSchema'>1</text>", false},
    {"a group of maxOccurs 0 takes nothing", "<noTimeGroup><a/><b/></noTimeGroup>", false},
    {"a group of maxOccurs 0 takes nothing", "<noTimeGroup/>", true},
    {"a group of maxOccurs 0 takes nothing", "<noTimeContent><a/><b/></noTimeContent>", false},
    {"a group of maxOccurs 0 takes nothing", "<noTimeContent/>", true},
    {"a group of maxOccurs 0 takes nothing", "<noTimeExtension><e/><a/><b/></noTimeExtension>", false},
    {"a group of maxOccurs 0 takes nothing", "<noTimeExtension><e/></noTimeExtension>", true},
    {"an empty authority needs something after it", "<uri>//</uri>", false},
    {"an empty authority needs something after it", "<uri>///</uri>", true},
    {"an empty authority needs something after it", "<uri>//host</uri>", true},
    {"an empty authority needs something after it", "<uri>//?q</uri>", true},
    {"a choice of nothing that must occur is met by no content", "<choiceOfNothing/>", false},
    {"a choice of nothing that must occur is met by no content", "<choiceOfNothing> </choiceOfNothing>", false},
    {"a choice of nothing that must occur is met by no content", "<extendsNothing><e/></extendsNothing>", false},
    {"a choice of nothing that must occur is met by no content", "<choiceOfNothing xsi:nil='true'/>", true},
    {"a choice of nothing that may be left out is empty content", "<optionalChoiceOfNothing/>", true},
    {"a union's text is normalized by the member that takes it",
     "<unionOfNormalized>a b&#32;</unionOfNormalized>", true},
    {"a union's text is normalized by the member that takes it", "<unionOfNormalized>a b</unionOfNormalized>",
     false},
    {"a union's text is normalized by the member that takes it", "<unionOfString>a  b</unionOfString>", true},
    {"a union's text is normalized by the member that takes it", "<unionOfString>a b</unionOfString>", false},
    {"a union's text is normalized by the member that takes it", "<unionOfString> 7 </unionOfString>", true},
    {"a double below the normal ones is not zero", "<tinyDouble>4.9E-324</tinyDouble>", true},
    {"a double below the normal ones is not zero", "<tinyDouble>-4.9E-324</tinyDouble>", false},
    {"a double below the normal ones is not zero", "<tinyDouble>0</tinyDouble>", false},
    {"a float is the float nearest its text", "<tinyFloat>1.5E-45</tinyFloat>", true},
    {"a float is the float nearest its text", "<tinyFloat>0</tinyFloat>", false},
    {"a float is the float nearest its text", "<tinyFloat>0.6E-45</tinyFloat>", false},
    {"a length counts characters", "<oneCharacter>\xF0\x9D\x90\x80</oneCharacter>", true},
    {"a length counts characters", "<oneCharacter>ab</oneCharacter>", false},
    {"an attribute's fixed value is a value of its type", "<fixedAttribute d='1'/>", true},
    {"an attribute's fixed value is a value of its type", "<fixedAttribute d=' 1.00 '/>", true},
    {"an attribute's fixed value is a value of its type", "<fixedAttribute d='1.01'/>", false},
    {"an attribute's fixed value is a value of its type", "<fixedAttribute d='x'/>", false},
    {"XSD white space is four characters", "<tokens>ABC DEF</tokens>", true},
    {"XSD white space is four characters", "<tokens>ABC&#x2028;DEF</tokens>", false, "1.1"},
    {"XSD white space is four characters", "<tokens>ABC&#x85;DEF</tokens>", false, "1.1"},
    {"XSD white space is four characters", "<tokens>ABC&#xA;DEF</tokens>", true, "1.1"},
};

// Wraps a row's content in the root element and declares xsi there, so the rows can use xsi:nil
// and xsi:type directly.
std::string Document(const VerdictRow& row) {
    return std::string("<?xml version='") + row.xmlVersion + "'?>\n" +
           "<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'>" + row.content + "</r>\n";
}

// "NAME: VALID" or "NAME: INVALID (...)", a line per file, by file name.
std::map<std::string, bool> VerdictsByFile(const std::string& output) {
    // Keyed by file name so that the caller does not depend on the order of the output. Should a
    // name appear on two verdict lines, the later one stands.
    std::map<std::string, bool> verdicts;
    for (const std::string& line : LinesOf(output)) {
        // Searches for the colon together with its space. For "row3.xml: INVALID (1 error)" it is
        // found at 8, which leaves "row3.xml" as the key.
        const auto colon = line.find(": ");
        // The closing line, such as "1 valid, 3 invalid, 0 failed", has no such separator and is
        // skipped here.
        if (colon == std::string::npos) continue;
        // Two characters are skipped, the colon and the space.
        const std::string verdict = line.substr(colon + 2);
        // VALID has to match in full, while INVALID is followed by an error count and is matched
        // by its beginning. Lines with any other text behind the colon are passed over, so a file
        // that got no verdict is absent from the map and not recorded as invalid.
        if (verdict == "VALID" || verdict.starts_with("INVALID")) verdicts[line.substr(0, colon)] = verdict == "VALID";
    }
    return verdicts;
}

// Checks all rows in a single run, since they share one schema: a file is written per row, the
// verdict lines are read back into a map, and each row looks up its own.
TEST(ValueVerdictTest, EachRowGetsTheVerdictOfItsRule) {
    OSTREL_NEEDS_OWN_PARSER();
    const CheckFixtures files;
    files.Write("values.xsd", kSchema);
    std::vector<std::string> arguments{"--format=brief", "-s", "values.xsd"};
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        // The row's index is its file name and the link back from the output, so row 0 is
        // row0.xml. Rows can be inserted or moved freely, because names and lookups are both
        // derived from the current order.
        arguments.push_back("row" + std::to_string(i) + ".xml");
        files.Write(arguments.back(), Document(kRows[i]));
    }
    const ProgramResult result = RunCheck(arguments, files.Folder());
    // The table mixes valid and invalid documents, so 1 is the one right outcome. An assertion,
    // because with any other code, for example 2 when the schema does not load, the comparisons
    // below would only bury the cause.
    ASSERT_EQ(result.exitCode, 1) << result.errors;
    const std::map<std::string, bool> verdicts = VerdictsByFile(result.output);
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const auto found = verdicts.find("row" + std::to_string(i) + ".xml");
        // Has to stop the test: the next line reads through the iterator, which must not be done
        // with end(). The complete output is printed, as the missing verdict may have been
        // replaced by some other message.
        ASSERT_NE(found, verdicts.end()) << kRows[i].content << "\n" << result.output;
        // Goes on after a mismatch, so one run lists every row whose verdict is wrong.
        EXPECT_EQ(found->second, kRows[i].valid) << kRows[i].rule << ": " << kRows[i].content;
    }
}

// The messages of the new refusals say what is wrong, and where.
TEST(ValueVerdictTest, RefusalsNameTheValueAndTheAttribute) {
    OSTREL_NEEDS_OWN_PARSER();
    const CheckFixtures files;
    files.Write("values.xsd", kSchema);
    // The first field, the rule, can be empty because Document() reads only the content and the
    // XML version. The version is left to its default, 1.0.
    files.Write("nil.xml", Document({"", "<text xsi:nil='yes'/>", false}));
    // The bad value is in element content here, so the expected path ends at the element and names
    // no attribute.
    files.Write("second.xml", Document({"", "<time>13:20:60</time>", false}));
    // Here the attribute's value is fine and the conflict lies with the declaration's fixed value,
    // so the path again names the element.
    files.Write("fixed.xml", Document({"", "<withFixed xsi:nil='true'/>", false}));
    const ProgramResult result =
        RunCheck({"--format=gnu", "-s", "values.xsd", "nil.xml", "second.xml", "fixed.xml"}, files.Folder());
    // Three invalid documents and no failure to read or load anything give 1.
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    // The whole output is compared, so order, positions and wording all count. The column is the
    // one just behind the element: content starts at column 58, the nil and time elements are 21
    // characters long and give 79, and the withFixed element is 27 long and gives 85. One bad
    // xsi:nil yields two messages, first that the attribute's value is invalid and then why.
    EXPECT_EQ(result.output,
              "nil.xml:2:79: error: /r/text/@xsi:nil: value 'yes' invalid for attribute 'xsi:nil'\n"
              "nil.xml:2:79: error: /r/text/@xsi:nil: value 'yes' is invalid boolean\n"
              "second.xml:2:79: error: /r/time: seconds value '13:20:60' must be between 0 and 59\n"
              "fixed.xml:2:85: error: /r/withFixed: element 'withFixed' is nil, but its declaration gives it a fixed "
              "value\n");
}

// A schema's own integers are read as their type reads them: white space
// collapsed, a plus sign allowed.
TEST(ValueVerdictTest, SchemaIntegersMayHaveWhiteSpaceAndAPlusSign) {
    OSTREL_NEEDS_OWN_PARSER();
    const CheckFixtures files;
    // Read as xs:nonNegativeInteger reads them, the bounds are 2 to 3 occurrences of a, with at
    // most 3 characters in each. The break inside maxOccurs reaches the schema reader as white
    // space before the 3. Had any of these values been refused or read as something else, the
    // verdicts below would change.
    files.Write("spaced.xsd", R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="r">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="a" minOccurs=" +2 " maxOccurs="
          3">
          <xs:simpleType>
            <xs:restriction base="xs:string"><xs:maxLength value=" +3 "/></xs:restriction>
          </xs:simpleType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)");
    // Valid at the edges: two elements meet the minimum, and abc is exactly as long as allowed.
    files.Write("two.xml", "<r><a>abc</a><a/></r>");
    // One element is below the minimum of 2.
    files.Write("one.xml", "<r><a/></r>");
    // Four elements exceed the maximum of 3.
    files.Write("four.xml", "<r><a/><a/><a/><a/></r>");
    // The number of elements is right, so the four characters of abcd are the only thing to
    // refuse.
    files.Write("long.xml", "<r><a>abcd</a><a/></r>");
    const ProgramResult result =
        RunCheck({"--format=brief", "-s", "spaced.xsd", "two.xml", "one.xml", "four.xml", "long.xml"}, files.Folder());
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    // Listed in the order of the arguments. The count of one error per file matters as well: it
    // shows that each document breaks just the bound it was written for.
    EXPECT_EQ(result.output,
              "two.xml: VALID\n"
              "one.xml: INVALID (1 error)\n"
              "four.xml: INVALID (1 error)\n"
              "long.xml: INVALID (1 error)\n"
              "1 valid, 3 invalid, 0 failed\n");
}

// length beside minLength or maxLength in one restriction: an error,
// unless a base has that same bound without a length and the length is
// within it (xs:NMTOKENS has minLength 1). Each row is a schema of its own;
// `value` is checked against the restricted type.
struct LengthRow {
    // The '=' is what tells the two forms apart, so the second form has to be written without
    // spaces.
    const char* base;    // a built-in type, or "minLength=1"/"maxLength=5" on xs:string
    // Ready-made XML that is inserted unescaped. It holds the length and the bound beside it,
    // whose value is compared with the one the base has.
    const char* facets;  // the restriction's facets
    // Used as element text. For NMTOKENS the length counts tokens, so "a b" has length 2; for
    // strings it counts characters.
    const char* value;
    // In the rows with 2 the value would satisfy the facets, so the refusal can only come from the
    // schema.
    int exitCode;  // 0 valid, 1 invalid, 2 the schema does not load
};

// Builds a schema whose element r restricts either a built-in type directly or a type named
// bounded, which is itself a restriction of xs:string with the one facet asked for. The extra step
// is needed because the rule looks at what the base type already has, and xs:string has no length
// bounds.
std::string LengthSchema(const LengthRow& row) {
    const std::string base = std::string(row.base);
    // No built-in type has '=' in its name, so its presence is enough to choose the second form.
    const std::string baseType = base.find('=') == std::string::npos ? base : "bounded";
    std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)";
    if (baseType == "bounded") {
        // The text is cut at the '=': "maxLength=5" gives the facet maxLength here and the value 5
        // on the next line.
        const std::string facet = base.substr(0, base.find('='));
        const std::string value = base.substr(base.find('=') + 1);
        schema += R"(<xs:simpleType name="bounded"><xs:restriction base="xs:string"><xs:)" + facet + " value=\"" +
                  value + R"("/></xs:restriction></xs:simpleType>)";
    }
    // A built-in type needs the xs prefix. The type bounded must go without one, since the schema
    // has no target namespace.
    return schema + R"(<xs:element name="r"><xs:simpleType><xs:restriction base=")" +
           (baseType == "bounded" ? baseType : "xs:" + baseType) + "\">" + row.facets +
           "</xs:restriction></xs:simpleType></xs:element></xs:schema>";
}

// Runs the program once per row, because the facets are part of the schema and some of the schemas
// are meant not to load.
TEST(ValueVerdictTest, LengthBesideABoundTheBaseHasAlready) {
    OSTREL_NEEDS_OWN_PARSER();
    // A bound beside length is accepted when the base has the same one. NMTOKENS has minLength 1,
    // so length 2 with minLength 1 loads, and then "a b" fits while "a" has one token too few.
    // With minLength 2 the bound differs from the base's, and xs:string has none at all, so both
    // schemas are refused. Likewise a base with maxLength 5 accepts 5 beside length 3 but not 4.
    const LengthRow rows[] = {
        {"NMTOKENS", R"(<xs:length value="2"/><xs:minLength value="1"/>)", "a b", 0},
        {"NMTOKENS", R"(<xs:length value="2"/><xs:minLength value="1"/>)", "a", 1},
        {"NMTOKENS", R"(<xs:length value="2"/><xs:minLength value="2"/>)", "a b", 2},
        {"string", R"(<xs:length value="2"/><xs:minLength value="1"/>)", "ab", 2},
        {"minLength=1", R"(<xs:length value="3"/><xs:minLength value="1"/>)", "abc", 0},
        {"minLength=1", R"(<xs:length value="3"/><xs:minLength value="1"/>)", "ab", 1},
        {"maxLength=5", R"(<xs:length value="3"/><xs:maxLength value="5"/>)", "abc", 0},
        {"maxLength=5", R"(<xs:length value="3"/><xs:maxLength value="4"/>)", "abc", 2},
    };
    for (const LengthRow& row : rows) {
        // The file names are the same for every row, so each row gets its own CheckFixtures.
        const CheckFixtures files;
        files.Write("s.xsd", LengthSchema(row));
        files.Write("d.xml", std::string("<r>") + row.value + "</r>");
        const ProgramResult result = RunCheck({"--format=brief", "-s", "s.xsd", "d.xml"}, files.Folder());
        // Tells a schema that was refused, 2, from a value that was, 1. A plain pass or fail would
        // let one be taken for the other.
        EXPECT_EQ(result.exitCode, row.exitCode)
            << row.base << " " << row.facets << " '" << row.value << "'\n" << result.output << result.errors;
    }
}

// A hyphen in a character class: a character first or last in its group,
// an error between ranges. Each pattern is a schema of its own; a pattern
// that is an error makes the schema fail to load.
struct PatternRow {
    // Inserted into a double-quoted attribute without escaping, so a double quote, '<' or '&' in a
    // pattern would have to be written as XML. The doubled backslashes are C++ escapes; the schema
    // sees one.
    const char* pattern;
    // Placed in the document as XML, so a character reference such as the one for U+1369 reaches
    // the pattern as the character itself.
    const char* value;
    // A 2 means that the pattern itself is an error; the value then plays no part in the verdict.
    int exitCode;  // 0 valid, 1 invalid, 2 the schema does not load
};

// In a-z--[b-z] the first extra hyphen is a member and the second starts a subtraction, which
// leaves a and the hyphen: a matches, b does not. An escaped hyphen is a plain character anywhere.
// The later rows cover categories and blocks: U+1D400 has to be matched as one capital letter and
// not as two surrogates. For \d the table expects U+1369 to be a digit and U+0BE6 not to be, the
// reverse of current Unicode data, so replacing the category tables with newer ones would break
// these two rows.
constexpr PatternRow kPatternRows[] = {
    {"[-]", "-", 0},
    {"a[-]?c", "a-c", 0},
    {"a[-]?c", "ac", 0},
    {"[a-z-]", "-", 0},
    {"[^-a]", "-", 1},
    {"[a-z--[b-z]]", "a", 0},
    {"[a-z--[b-z]]", "b", 1},
    {"[a-zA-Z0-9._%+-]+", "a-b", 0},
    {"[a\\-z]", "-", 0},
    {"[^a-d-b-c]", "x", 2},
    {"[a-c-1-4x-z-7-9]*", "a", 2},
    {"[a-a-x-x]+", "a", 2},
    {"[--a]", "-", 2},
    {"[\\d-z]", "z", 2},
    {"\\p{IsHighSurrogates}", "a", 1},
    {"\\p{IsLowSurrogates}?", "", 0},
    {"\\P{IsHighPrivateUseSurrogates}", "\xF0\x9D\x90\x80", 0},
    {"\\d", "&#x1369;", 0},
    {"\\d", "&#x0BE6;", 1},
    {"\\d", "&#x1D7CE;", 0},
    {"\\D", "&#x1D7FF;", 1},
    {"\\p{Lu}", "\xF0\x9D\x90\x80", 0},
    {"\\p{Ll}", "\xF0\x9D\x90\x80", 1},
};

// Each pattern is tested through the program with a schema of its own, because a pattern that is
// an error stops its schema from loading and would take the other patterns down with it.
TEST(ValueVerdictTest, AHyphenInACharacterClassIsACharacterOnlyFirstOrLast) {
    OSTREL_NEEDS_OWN_PARSER();
    for (const PatternRow& row : kPatternRows) {
        const CheckFixtures files;
        // An XSD pattern has to match the whole value, not a part of it, so these rows need no
        // anchors: "[a-zA-Z0-9._%+-]+" accepts a-b only if the hyphen is in the class too.
        files.Write("pattern.xsd", std::string(R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="r"><xs:simpleType><xs:restriction base="xs:string">
    <xs:pattern value=")") + row.pattern + R"("/>
  </xs:restriction></xs:simpleType></xs:element>
</xs:schema>
)");
        // An empty value gives an r element without text, which is how the optional surrogate
        // pattern gets the empty string it has to accept.
        files.Write("value.xml", std::string("<r>") + row.value + "</r>");
        const ProgramResult result = RunCheck({"--format=brief", "-s", "pattern.xsd", "value.xml"}, files.Folder());
        // The pattern and value are printed because the file names are the same for all rows and
        // would not show which one failed.
        EXPECT_EQ(result.exitCode, row.exitCode) << row.pattern << " with " << row.value << "\n" << result.output;
    }
}

}  // namespace
}  // namespace ostrel::test
