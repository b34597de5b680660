// ICU is opened on the parser's first call into it: a run on a document the
// parser decodes itself, against a schema with numeric facets, leaves it
// unloaded (the parser reads numbers, cases ASCII names and makes its
// local code page transcoder without it), and a document in an encoding
// only ICU decodes loads it and is read right. The parser's number reading
// and caseless comparisons, now partly its own, answer as ICU's did.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <xercesc/util/NumberFormatException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "IcuOnFirstUse.h"
#include "TestFiles.h"
#include "ValidationRun.h"
#include "uXMLFileReader.h"

namespace ostrel::test {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

bool IcuLoaded() {
    void* library = ::dlopen(binding::IcuLibraryName(), RTLD_LAZY | RTLD_NOLOAD);
    if (library) ::dlclose(library);
    return library != nullptr;
}

// Whether no test ran before this one in this process (the running test
// counts as successful until it fails).
bool FirstTestOfProcess() {
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    return unit.successful_test_count() + unit.failed_test_count() + unit.skipped_test_count() <= 1;
}

RunOutcome Validate(const std::string& document, const std::string& schema) {
    TXMLFileReader reader;
    reader.Silent = true;
    return ValidateAndReport(reader, document, schema);
}

// "Łódź" is valid (a capital, then small letters), "ódź" is not; in UTF-8
// and in Latin-2 bytes.
constexpr std::string_view kCityUtf8 = "\xC5\x81\xC3\xB3\x64\xC5\xBA";
constexpr std::string_view kCityLatin2 = "\xA3\xF3\x64\xBC";
constexpr std::string_view kLowerCityLatin2 = "\xF3\x64\xBC";
constexpr std::string_view kLowerCityUtf8 = "\xC3\xB3\x64\xC5\xBA";
constexpr std::string_view kNameSchema =
    R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="name">
    <xs:simpleType><xs:restriction base="xs:string">
      <xs:pattern value="[A-ZŁ][a-zóźł]+"/><xs:maxLength value="10"/>
    </xs:restriction></xs:simpleType>
  </xs:element>
</xs:schema>)";

TEST(IcuOnFirstUse, LoadedByTheFirstDocumentThatNeedsIt) {
    OSTREL_NEEDS_OWN_PARSER();
    // Each test runs in a process of its own under ctest; run together with
    // others, an earlier test may have loaded it already.
    if (IcuLoaded() && !FirstTestOfProcess()) GTEST_SKIP() << "ICU was loaded by an earlier test of this process";
    ASSERT_FALSE(IcuLoaded()) << "ICU was loaded before any document was read";
    const ScratchDir scratch;
    const std::string schema = scratch.Write("name.xsd", kNameSchema);

    EXPECT_EQ(Validate(Example("valid.xml"), Example("FileMapping.xsd")).Verdict, RunVerdict::Valid);
    const std::string utf8 = scratch.Write("utf8.xml", "<name>" + std::string(kCityUtf8) + "</name>");
    EXPECT_EQ(Validate(utf8, schema).Verdict, RunVerdict::Valid);
    EXPECT_FALSE(IcuLoaded()) << "a run on UTF-8 documents loaded ICU";

    const std::string prologue = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<name>";
    EXPECT_EQ(Validate(scratch.Write("good.xml", prologue + std::string(kCityLatin2) + "</name>"), schema).Verdict,
              RunVerdict::Valid);
    EXPECT_TRUE(IcuLoaded());
    const RunOutcome bad =
        Validate(scratch.Write("bad.xml", prologue + std::string(kLowerCityLatin2) + "</name>"), schema);
    EXPECT_EQ(bad.Verdict, RunVerdict::Invalid);
    EXPECT_NE(bad.Report.find("value \"" + std::string(kLowerCityUtf8) + "\" does not match"), std::string::npos)
        << bad.Report;
}

struct NumberCase {
    const char16_t* text;
    std::optional<int> value;  // none: refused
};

class ParsedNumbers : public ::testing::TestWithParam<NumberCase> {};

// What strtol accepted after the library trimmed the text, and nothing else.
TEST_P(ParsedNumbers, ReadAsTheCLibraryReadThem) {
    const NumberCase& number = GetParam();
    if (number.value) {
        EXPECT_EQ(xc::XMLString::parseInt(number.text), *number.value);
    } else {
        EXPECT_THROW(xc::XMLString::parseInt(number.text), xc::NumberFormatException);
    }
}

INSTANTIATE_TEST_SUITE_P(FacetValues, ParsedNumbers,
                         ::testing::Values(NumberCase{u"5", 5}, NumberCase{u" \t7\n", 7}, NumberCase{u"+5", 5},
                                           NumberCase{u"-12", -12}, NumberCase{u"0005", 5}, NumberCase{u"-0", 0},
                                           NumberCase{u"\v\f 9", 9}, NumberCase{u"2147483647", INT_MAX},
                                           NumberCase{u"-2147483648", INT_MIN}, NumberCase{u"9223372036854775807", -1},
                                           NumberCase{u"-9223372036854775808", 0},
                                           NumberCase{u"9223372036854775808", std::nullopt},
                                           NumberCase{u"99999999999999999999", std::nullopt},
                                           NumberCase{u"5x", std::nullopt}, NumberCase{u"5 5", std::nullopt},
                                           NumberCase{u"+-5", std::nullopt}, NumberCase{u"-", std::nullopt},
                                           NumberCase{u"", std::nullopt}, NumberCase{u"  ", std::nullopt},
                                           NumberCase{u"\u0661", std::nullopt}, NumberCase{u"0x10", std::nullopt}));

TEST(UnsignedNumbers, RefuseMinusSignsAndOverflow) {
    struct Case {
        const char16_t* text;
        std::optional<unsigned int> value;
    };
    for (const Case& number :
         {Case{u"42", 42U}, Case{u"+3", 3U}, Case{u" 7 ", 7U}, Case{u"4294967295", UINT_MAX}, Case{u"-1", std::nullopt},
          Case{u"18446744073709551616", std::nullopt}, Case{u"1e3", std::nullopt}, Case{u"", std::nullopt}}) {
        unsigned int value = 99;
        const bool read = xc::XMLString::textToBin(number.text, value);
        EXPECT_EQ(read, number.value.has_value()) << std::u16string(number.text).size();
        if (number.value) EXPECT_EQ(value, *number.value);
    }
}

TEST(IcuOnFirstUse, NamesComparedAndCasedAsIcuDoes) {
    xc::XMLTransService& service = *xc::XMLPlatformUtils::fgTransService;
    EXPECT_EQ(service.compareIString(u"Iso-8859-1", u"ISO-8859-1"), 0);
    EXPECT_EQ(service.compareIString(u"\u00C4rger", u"\u00E4RGER"), 0);
    EXPECT_LT(service.compareIString(u"utf-8", u"UTF-9"), 0);
    EXPECT_LT(service.compareIString(u"[", u"A"), 0);  // letters fold to small ones, which sort after '['

    EXPECT_EQ(service.compareNIString(u"UTF-8x", u"utf-8y", 5), 0);
    EXPECT_NE(service.compareNIString(u"@", u"`", 1), 0);  // neighbours of the letters are not letters

    std::u16string upper = u"utf-8 \u00E4\u00DF@[`{";
    service.upperCase(upper.data());
    EXPECT_EQ(upper, u"UTF-8 \u00C4\u00DF@[`{");
    std::u16string lower = u"UTF-8 \u00C4\u0130@[`{";
    service.lowerCase(lower.data());
    EXPECT_EQ(lower, std::u16string(u"utf-8 \u00E4i@[`{"));
}

}  // namespace
}  // namespace ostrel::test
