// Verdicts on schemas and what their components allow, each row a small
// schema set (and, where the rule is about instances, a document) whose
// verdict XSD 1.0 decides: the row names the rule.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

// The tag is left without its closing '>' so that both builders below can finish it: Schema()
// closes it at once, while SchemaOf() first adds a target namespace and other attributes. Whatever
// is appended to it has to begin with a space or with '>'.
constexpr char kStart[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema")";

// A schema of no namespace holding `body`.
std::string Schema(const std::string& body) { return std::string(kStart) + ">" + body + "</xs:schema>"; }

// A schema of target namespace `ns` (prefix t) holding `body`.
std::string SchemaOf(const std::string& ns, const std::string& body, const std::string& more = "") {
    // `ns` becomes both the target namespace and the meaning of prefix t, so a body names its own
    // global components as t:name. `more` lands inside the start tag and therefore needs a leading
    // space, as the rows that declare prefix b or f give it. Nothing is escaped on the way in.
    // Because local elements are qualified here, a document can declare `ns` once as its default
    // namespace; a local element that must have no namespace has to say form="unqualified", as e1
    // does in the wildcard rows.
    return std::string(kStart) + " targetNamespace=\"" + ns + "\" xmlns:t=\"" + ns + "\"" + more +
           " elementFormDefault=\"qualified\">" + body + "</xs:schema>";
}

// One schema set and the exit code expected for it. Several rows may share a rule, typically one
// that has to pass next to a close variant that has to be refused, so that a checker which accepts
// or refuses too much fails on one of them.
struct SchemaRow {
    // Printed when the row fails. Nothing looks a row up by this text, so it may repeat.
    const char* rule;
    // File name and content. The first name is the one passed to -s; further files are reached
    // through a schemaLocation inside the set, so their names have to match it: a.xsd is found
    // because main.xsd imports "a.xsd". A schemaLocation that must lead nowhere, such as
    // missing.xsd, is simply not listed.
    std::vector<std::pair<std::string, std::string>> files;  // the first is the schema checked
    // When it is empty no document is written or passed, and exit code 0 then says that the schema
    // loaded.
    std::string document;                                    // none: the schema alone is checked
    // In the table a 1 stands in rows that have a document and a 2 in rows that have none.
    int exitCode;  // 0 valid (or the schema loads), 1 invalid, 2 the schema does not load
};

// An abstract member of e's substitution group beside a local element of
// its name: the member is in no actual substitution group.
std::string AbstractMember(const char* group, const char* localType) {
    // `group` is the compositor's local name and is spliced into both its start and end tag. The
    // global e1 has no type of its own and so takes xs:string from its head e. If it counted as a
    // substitute for e, "sequence" with a local e1 of xs:integer would give one name two types,
    // and "choice" with xs:string would leave two particles competing for an e1 element. Both
    // schemas load because e1 is abstract and so cannot stand in for e.
    return SchemaOf("urn:s", R"(<xs:element name="e" type="xs:string"/>
<xs:element name="e1" substitutionGroup="t:e" abstract="true"/>
<xs:element name="test" type="t:T"/>
<xs:complexType name="T"><xs:)" + std::string(group) +
                                 R"(><xs:element ref="t:e"/><xs:element name="e1" type=")" + localType +
                                 R"("/></xs:)" + group + R"(></xs:complexType>)");
}

// An element-only base, holding either a or b. The two rows that derive a mixed type from it, by
// restriction and by extension, expect the schema to be refused. Its name is used without a prefix
// in base="choice", which works because Schema() gives no target namespace and no default
// namespace.
const std::string kChoiceType =
    R"(<xs:complexType name="choice"><xs:choice><xs:element name="a"/><xs:element name="b"/></xs:choice></xs:complexType>)";
// The mixed counterpart of the base above: the same two kinds of derivation start from it and are
// expected to load, which shows that the refusal comes from mixing and not from the derivation as
// such.
const std::string kMixedType =
    R"(<xs:complexType name="mixedChoice" mixed="true"><xs:choice><xs:element name="a"/></xs:choice></xs:complexType>)";

// Builds the table afresh on each call, since its texts are put together at run time from the
// helpers above. A new row belongs beside those of its rule and should have that rule as its one
// reason to fail, because the test compares nothing but the exit code. The wildcard rows show the
// pattern: the base allows 1 to 4 elements, so a restriction to 2 to 3 loads, while 2 to 5 goes
// past the upper bound and is refused with 2.
std::vector<SchemaRow> Rows() {
    // The far end of the import chain used by the last two rows. It has to be stored as b.xsd, the
    // name that the schema in `middle` imports.
    const std::string imported = SchemaOf("urn:b", R"(<xs:complexType name="b"/>)");
    // This schema brings urn:b into the set on behalf of main.xsd, which imports just urn:a.
    // Without an import of its own, main.xsd may not refer to b:b even though that type has been
    // loaded, hence 2. The last row adds an import of urn:b without a location, and the type that
    // came in through a.xsd may then be used, hence 0.
    const std::string middle = SchemaOf("urn:a", R"(<xs:import namespace="urn:b" schemaLocation="b.xsd"/>
<xs:complexType name="a"/>)");
    // The prohibited attribute rows are the least obvious. Prohibiting a creates no attribute use,
    // so a="1" falls to the ##local wildcard and is valid, or to nothing and is invalid. After
    // type two has removed a, type three may add it back as required, so an r without it is
    // invalid. A prohibition inside an attribute group contributes nothing to the restriction that
    // refers to it, so the base's a is still inherited and a="1" is valid.
    return {
        {"an abstract member is in no actual substitution group",
         {{"s.xsd", AbstractMember("sequence", "xs:integer")}},
         "",
         0},
        {"an abstract member is in no actual substitution group",
         {{"s.xsd", AbstractMember("choice", "xs:string")}},
         R"(<test xmlns="urn:s"><e1>x</e1></test>)",
         0},
        {"an abstract member is in no actual substitution group",
         {{"s.xsd", AbstractMember("choice", "xs:string")}},
         R"(<test xmlns="urn:s"><e>x</e></test>)",
         0},
        {"appinfo and documentation take attributes of other namespaces",
         {{"s.xsd", Schema(R"(<xs:annotation xmlns:p="urn:p"><xs:appinfo p:x="1"/><xs:documentation p:y="2"/></xs:annotation>)")}},
         "",
         0},
        {"appinfo and documentation take attributes of other namespaces",
         {{"s.xsd", Schema(R"(<xs:annotation><xs:documentation xs:y="2"/></xs:annotation>)")}},
         "",
         2},
        {"xml:lang on documentation is a language",
         {{"s.xsd", Schema(R"(<xs:annotation><xs:documentation xml:lang="en-GB"/></xs:annotation>)")}},
         "",
         0},
        {"xml:lang on documentation is a language",
         {{"s.xsd", Schema(R"(<xs:annotation><xs:documentation xml:lang=""/></xs:annotation>)")}},
         "",
         2},
        {"xml:lang on documentation is a language",
         {{"s.xsd", Schema(R"(<xs:annotation><xs:documentation xml:lang="not a language"/></xs:annotation>)")}},
         "",
         2},
        {"a mixed type derives from no element-only one",
         {{"s.xsd", Schema(kChoiceType + R"(<xs:complexType name="d"><xs:complexContent mixed="true">
<xs:restriction base="choice"><xs:sequence><xs:element name="a"/></xs:sequence></xs:restriction>
</xs:complexContent></xs:complexType>)")}},
         "",
         2},
        {"a mixed type derives from no element-only one",
         {{"s.xsd", Schema(kChoiceType + R"(<xs:complexType name="d"><xs:complexContent mixed="true">
<xs:extension base="choice"/></xs:complexContent></xs:complexType>)")}},
         "",
         2},
        {"a mixed type derives from no element-only one",
         {{"s.xsd", Schema(kMixedType + R"(<xs:complexType name="d"><xs:complexContent mixed="true">
<xs:extension base="mixedChoice"/></xs:complexContent></xs:complexType>)")}},
         "",
         0},
        {"a mixed type derives from no element-only one",
         {{"s.xsd", Schema(kMixedType + R"(<xs:complexType name="d"><xs:complexContent mixed="true">
<xs:restriction base="mixedChoice"><xs:choice><xs:element name="a"/></xs:choice></xs:restriction>
</xs:complexContent></xs:complexType>)")}},
         "",
         0},
        {"a field that selects an element selects one of simple type",
         {{"s.xsd", Schema(R"(<xs:element name="r"><xs:complexType><xs:sequence>
<xs:element name="u" maxOccurs="unbounded"><xs:complexType><xs:sequence>
<xs:element name="p"><xs:complexType><xs:sequence><xs:element name="g"/></xs:sequence></xs:complexType></xs:element>
</xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType>
<xs:unique name="k"><xs:selector xpath="u"/><xs:field xpath="p"/></xs:unique></xs:element>)")}},
         R"(<r><u><p><g/></p></u></r>)",
         1},
        {"a field that selects an element selects one of simple type",
         {{"s.xsd", Schema(R"(<xs:element name="r"><xs:complexType><xs:sequence>
<xs:element name="u" maxOccurs="unbounded"><xs:complexType><xs:sequence>
<xs:element name="p"><xs:complexType><xs:simpleContent><xs:extension base="xs:int"><xs:attribute name="a"/>
</xs:extension></xs:simpleContent></xs:complexType></xs:element>
</xs:sequence></xs:complexType></xs:element></xs:sequence></xs:complexType>
<xs:unique name="k"><xs:selector xpath="u"/><xs:field xpath="p"/></xs:unique></xs:element>)")}},
         R"(<r><u><p a="x">1</p></u><u><p>2</p></u></r>)",
         0},
        {"an element of maxOccurs 0 is no particle",
         {{"s.xsd", Schema(R"(<xs:complexType name="b"><xs:sequence><xs:any minOccurs="0" maxOccurs="0"/></xs:sequence>
</xs:complexType><xs:complexType name="r"><xs:complexContent><xs:restriction base="b"><xs:sequence>
<xs:element name="e1" minOccurs="0" maxOccurs="0"/></xs:sequence></xs:restriction></xs:complexContent></xs:complexType>
<xs:element name="doc" type="r"/>)")}},
         R"(<doc/>)",
         0},
        {"an element of maxOccurs 0 is no particle",
         {{"s.xsd", Schema(R"(<xs:element name="doc"><xs:complexType><xs:sequence>
<xs:element name="e1" minOccurs="0" maxOccurs="0"/></xs:sequence></xs:complexType></xs:element>)")}},
         R"(<doc><e1/></doc>)",
         1},
        {"an element restricts a wildcard of a namespace list as one wildcard",
         {{"s.xsd", SchemaOf("urn:t", R"(<xs:complexType name="b"><xs:sequence>
<xs:any namespace="##local urn:other" minOccurs="1" maxOccurs="4"/></xs:sequence></xs:complexType>
<xs:complexType name="r"><xs:complexContent><xs:restriction base="t:b"><xs:sequence>
<xs:element name="e1" form="unqualified" minOccurs="2" maxOccurs="3"/></xs:sequence></xs:restriction></xs:complexContent>
</xs:complexType><xs:element name="doc" type="t:r"/>)")}},
         R"(<doc xmlns="urn:t"><e1 xmlns=""/><e1 xmlns=""/></doc>)",
         0},
        {"an element restricts a wildcard of a namespace list as one wildcard",
         {{"s.xsd", SchemaOf("urn:t", R"(<xs:complexType name="b"><xs:sequence>
<xs:any namespace="##local urn:other" minOccurs="1" maxOccurs="4"/></xs:sequence></xs:complexType>
<xs:complexType name="r"><xs:complexContent><xs:restriction base="t:b"><xs:sequence>
<xs:element name="e1" form="unqualified" minOccurs="2" maxOccurs="5"/></xs:sequence></xs:restriction></xs:complexContent>
</xs:complexType>)")}},
         "",
         2},
        {"a notation names an identifier", {{"s.xsd", Schema(R"(<xs:notation name="n"/>)")}}, "", 2},
        {"a notation names an identifier", {{"s.xsd", Schema(R"(<xs:notation name="n" system="v.exe"/>)")}}, "", 0},
        {"one name declares one notation",
         {{"s.xsd", Schema(R"(<xs:notation name="n" public="p"/><xs:notation name="n" public="p"/>)")}},
         "",
         2},
        {"a type of simple content is not extended by a particle",
         {{"s.xsd", Schema(R"(<xs:complexType name="s"><xs:simpleContent><xs:extension base="xs:decimal">
<xs:attribute name="a"/></xs:extension></xs:simpleContent></xs:complexType>
<xs:complexType name="d"><xs:complexContent><xs:extension base="s"><xs:sequence><xs:element name="e"/></xs:sequence>
</xs:extension></xs:complexContent></xs:complexType>)")}},
         "",
         2},
        {"a type of simple content is not extended by a particle",
         {{"s.xsd", Schema(R"(<xs:complexType name="s"><xs:simpleContent><xs:extension base="xs:decimal">
<xs:attribute name="a"/></xs:extension></xs:simpleContent></xs:complexType>
<xs:complexType name="d"><xs:complexContent><xs:extension base="s"><xs:attribute name="b"/>
</xs:extension></xs:complexContent></xs:complexType><xs:element name="r" type="d"/>)")}},
         R"(<r a="1" b="2">1.5</r>)",
         0},
        {"a redefine that changes components needs the document it changes",
         {{"s.xsd", Schema(R"(<xs:redefine schemaLocation="missing.xsd"><xs:group name="g"><xs:sequence/></xs:group>
</xs:redefine>)")}},
         "",
         2},
        {"a redefine that changes components needs the document it changes",
         {{"s.xsd", Schema(R"(<xs:redefine schemaLocation="missing.xsd"><xs:annotation/></xs:redefine>)")}},
         "",
         0},
        {"a prohibited attribute is no attribute use",
         {{"s.xsd", Schema(R"(<xs:element name="r"><xs:complexType><xs:attribute name="a" use="prohibited"/>
<xs:anyAttribute namespace="##local" processContents="lax"/></xs:complexType></xs:element>)")}},
         R"(<r a="1"/>)",
         0},
        {"a prohibited attribute is no attribute use",
         {{"s.xsd", Schema(R"(<xs:element name="r"><xs:complexType><xs:attribute name="a" use="prohibited"/>
</xs:complexType></xs:element>)")}},
         R"(<r a="1"/>)",
         1},
        {"a prohibited attribute is no attribute use",
         {{"s.xsd", Schema(R"(<xs:complexType name="one"><xs:attribute name="a"/></xs:complexType>
<xs:complexType name="two"><xs:complexContent><xs:restriction base="one"><xs:attribute name="a" use="prohibited"/>
</xs:restriction></xs:complexContent></xs:complexType>
<xs:complexType name="three"><xs:complexContent><xs:extension base="two"><xs:attribute name="a" use="required"/>
</xs:extension></xs:complexContent></xs:complexType><xs:element name="r" type="three"/>)")}},
         R"(<r/>)",
         1},
        {"a prohibited attribute is no attribute use",
         {{"s.xsd", Schema(R"(<xs:complexType name="base"><xs:attribute name="a"/></xs:complexType>
<xs:complexType name="derived"><xs:complexContent><xs:restriction base="base"><xs:attributeGroup ref="g"/>
</xs:restriction></xs:complexContent></xs:complexType>
<xs:attributeGroup name="g"><xs:attribute name="a" use="prohibited"/></xs:attributeGroup>
<xs:element name="r" type="derived"/>)")}},
         R"(<r a="1"/>)",
         0},
        {"an import without a location finds a namespace being read",
         {{"foo.xsd", SchemaOf("urn:foo", R"(<xs:import namespace="urn:bar" schemaLocation="bar.xsd"/>
<xs:element name="e" type="t:code"/><xs:simpleType name="code"><xs:restriction base="xs:string"/></xs:simpleType>
<xs:element name="root"><xs:complexType><xs:sequence><xs:element ref="t:e"/></xs:sequence></xs:complexType></xs:element>)")},
          {"bar.xsd", SchemaOf("urn:bar", R"(<xs:import namespace="urn:foo"/>
<xs:element name="e" substitutionGroup="f:e" type="f:code"/>)",
                               " xmlns:f=\"urn:foo\"")}},
         R"(<root xmlns="urn:foo" xmlns:b="urn:bar"><b:e>x</b:e></root>)",
         0},
        {"a NOTATION's namespace may be a relative URI",
         {{"s.xsd", SchemaOf("a", R"(<xs:notation name="x" public="a"/>
<xs:simpleType name="n"><xs:restriction base="xs:NOTATION"><xs:enumeration value="t:x"/></xs:restriction></xs:simpleType>
<xs:element name="doc" type="t:n"/>)")}},
         R"(<doc xmlns="a" xmlns:t="a">t:x</doc>)",
         0},
        {"a NOTATION's namespace may be a relative URI",
         {{"s.xsd", SchemaOf("a", R"(<xs:notation name="x" public="a"/>
<xs:simpleType name="n"><xs:restriction base="xs:NOTATION"><xs:enumeration value="t:x"/></xs:restriction></xs:simpleType>
<xs:element name="doc" type="t:n"/>)")}},
         R"(<doc xmlns="a" xmlns:t="a">t:y</doc>)",
         1},
        {"a QName refers to another namespace only where its document imports it",
         {{"main.xsd", SchemaOf("urn:main", R"(<xs:import namespace="urn:a" schemaLocation="a.xsd"/>
<xs:complexType name="ct"><xs:sequence><xs:element name="x" type="b:b"/></xs:sequence></xs:complexType>)",
                                " xmlns:b=\"urn:b\"")},
          {"a.xsd", middle},
          {"b.xsd", imported}},
         "",
         2},
        {"a QName refers to another namespace only where its document imports it",
         {{"main.xsd", SchemaOf("urn:main", R"(<xs:import namespace="urn:a" schemaLocation="a.xsd"/>
<xs:import namespace="urn:b"/>
<xs:complexType name="ct"><xs:sequence><xs:element name="x" type="b:b"/></xs:sequence></xs:complexType>)",
                                " xmlns:b=\"urn:b\"")},
          {"a.xsd", middle},
          {"b.xsd", imported}},
         "",
         0},
    };
}

// Each row runs through the whole program: its files are written to a folder, ostrel-check runs
// there once, and its exit code gives the verdict. A run per row is needed because the schema
// differs from row to row, and a schema that fails to load must not affect other rows.
TEST(SchemaVerdictTest, EachRowGetsTheVerdictOfItsRule) {
    OSTREL_NEEDS_OWN_PARSER();
    for (const SchemaRow& row : Rows()) {
        // Rows reuse names such as s.xsd and doc.xml, so each one writes through a CheckFixtures
        // of its own.
        const CheckFixtures files;
        // The whole set has to be on disk before the program starts, since the imports are
        // followed while the first schema loads.
        for (const auto& [name, text] : row.files) files.Write(name, text);
        // The schema is named without a folder and is found because the program runs in the folder
        // the files were written to. The system catalog is switched off so that the machine's own
        // catalog has no say in where a schema location leads.
        std::vector<std::string> arguments{"--format=brief", "--no-system-catalog", "-s", row.files.front().first};
        // A row without a document passes no file to check, which leaves the loading of the schema
        // as the thing under test.
        if (!row.document.empty()) {
            files.Write("doc.xml", row.document);
            // The name is relative, like that of the schema, and resolves against the same working
            // folder.
            arguments.push_back("doc.xml");
        }
        // The folder is passed as the child's working folder; without it the relative names above
        // would be looked up in the folder of the test process.
        const ProgramResult result = RunCheck(arguments, files.Folder());
        // An expectation and not an assertion, so that one failing row does not hide the rows
        // after it. Rule texts repeat, so the schema and document are printed too, to tell which
        // row failed; of a set of several files, the first is shown.
        EXPECT_EQ(result.exitCode, row.exitCode)
            << row.rule << "\n" << row.files.front().second << "\n" << row.document << "\n"
            << result.output << result.errors;
    }
}

}  // namespace
}  // namespace ostrel::test
