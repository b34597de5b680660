// A complex type derived by restriction may narrow an attribute whose type
// is a union: the narrowed type is a restriction of the union.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CheckFixtures.h"
#include "ProgramRun.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// The union accepts a positive integer or the word "any". smallBox restricts box and narrows the
// attribute to "1" and "any", one value from each member type, so the enumeration has to be
// checked against the union as a whole.
constexpr char kBoxes[] = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="size">
    <xs:union memberTypes="xs:positiveInteger">
      <xs:simpleType>
        <xs:restriction base="xs:token"><xs:enumeration value="any"/></xs:restriction>
      </xs:simpleType>
    </xs:union>
  </xs:simpleType>
  <xs:complexType name="box">
    <xs:attribute name="size" type="size"/>
  </xs:complexType>
  <xs:complexType name="smallBox">
    <xs:complexContent>
      <xs:restriction base="box">
        <xs:attribute name="size">
          <xs:simpleType>
            <xs:restriction base="size">
              <xs:enumeration value="1"/>
              <xs:enumeration value="any"/>
            </xs:restriction>
          </xs:simpleType>
        </xs:attribute>
      </xs:restriction>
    </xs:complexContent>
  </xs:complexType>
  <xs:element name="box" type="box"/>
  <xs:element name="smallBox" type="smallBox"/>
</xs:schema>
)";

TEST(UnionRestrictionTest, NarrowedAttributeLoadsAndChecksItsValues) {
    OSTREL_NEEDS_OWN_PARSER();
    const CheckFixtures files;
    files.Write("boxes.xsd", kBoxes);
    files.Write("small.xml", R"(<smallBox size="any"/>)");
    files.Write("small-too-big.xml", R"(<smallBox size="2"/>)");
    // The same value that smallBox refuses is valid here, since box keeps the full union and 2 is
    // a positive integer.
    files.Write("big.xml", R"(<box size="2"/>)");
    const ProgramResult result =
        RunCheck({"--format=gnu", "-s", "boxes.xsd", "small.xml", "small-too-big.xml", "big.xml"}, files.Folder());
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    // Valid documents print nothing in this format; the summary goes to the error stream. Column
    // 21 is the position just after the start tag, which is 20 characters long.
    EXPECT_EQ(result.output,
              "small-too-big.xml:1:21: error: /smallBox/@size: value '2' not in enumeration; allowed values: '1', "
              "'any'\n");
    EXPECT_THAT(result.errors, HasSubstr("2 valid, 1 invalid, 0 failed"));
}

}  // namespace
}  // namespace ostrel::test
