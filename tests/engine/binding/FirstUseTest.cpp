// What the parser library makes when it is first asked for, instead of at
// its initialisation, gives the answers it gave when it was made up front:
// the first time, from several threads at once, and every time after.
#include <gtest/gtest.h>

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/framework/psvi/XSElementDeclaration.hpp>
#include <xercesc/framework/psvi/XSModel.hpp>
#include <xercesc/framework/psvi/XSTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSValue.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/ParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/regx/RegularExpression.hpp>
#include <xercesc/validators/datatype/DatatypeValidatorFactory.hpp>
#include <xercesc/validators/datatype/InvalidDatatypeValueException.hpp>
#include <xercesc/validators/schema/SchemaSymbols.hpp>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestFiles.h"

namespace ostrel::test {
namespace {

namespace xc = XERCES_CPP_NAMESPACE;

// Strict IANA mode for the test's scope: the library's setting is global.
class StrictIanaNames {
public:
    StrictIanaNames() { xc::XMLPlatformUtils::strictIANAEncoding(true); }
    ~StrictIanaNames() { xc::XMLPlatformUtils::strictIANAEncoding(false); }
    StrictIanaNames(const StrictIanaNames&) = delete;
    StrictIanaNames& operator=(const StrictIanaNames&) = delete;
};

bool MakesTranscoderFor(std::u16string_view encoding) {
    const std::u16string name(encoding);
    xc::XMLTransService::Codes code = xc::XMLTransService::Ok;
    const std::unique_ptr<xc::XMLTranscoder> transcoder(
        xc::XMLPlatformUtils::fgTransService->makeNewTranscoderFor(name.c_str(), code, 1024));
    return transcoder != nullptr && code == xc::XMLTransService::Ok;
}

struct EncodingCase {
    std::u16string_view name;
    bool registered;  // an IANA name, spelt as IANA registers it
};

// Names IANA registers (an alias, a name the library transcodes itself, names
// only ICU knows) and names the library or ICU know that IANA does not, or not
// in that spelling: all of them have transcoders outside strict mode.
const EncodingCase kEncodingCases[] = {
    {u"UTF-8", true},     {u"latin2", true},  {u"csISOLatin2", true}, {u"KOI8-R", true},
    {u"Shift_JIS", true}, {u"UTF8", false},   {u"LATIN2", false},     {u"ibm-912", false},
};

bool StrictAnswersRight() {
    for (const EncodingCase& row : kEncodingCases)
        if (MakesTranscoderFor(row.name) != row.registered) return false;
    return true;
}

// Asks `answersRight` on four threads started together, so that the first
// use of what it touches is a race; true when every thread was answered
// right.
template <class Question>
bool FourThreadsAnswerRight(Question answersRight) {
    std::vector<char> answers(4, false);
    {
        std::vector<std::jthread> threads;
        for (char& answer : answers) threads.emplace_back([&answer, &answersRight] { answer = answersRight(); });
    }
    return std::all_of(answers.begin(), answers.end(), [](char answer) { return answer != 0; });
}

TEST(FirstUse, StrictIanaModeAcceptsExactlyTheRegisteredNames) {
    for (const EncodingCase& row : kEncodingCases) {
        SCOPED_TRACE(std::string(row.name.begin(), row.name.end()));
        EXPECT_TRUE(MakesTranscoderFor(row.name));
        const StrictIanaNames strict;
        EXPECT_EQ(MakesTranscoderFor(row.name), row.registered);
        EXPECT_EQ(MakesTranscoderFor(row.name), row.registered) << "asked a second time";
    }
}

// Each test runs in a process of its own under CTest: here the registry of
// names is first asked for by several threads at once.
TEST(FirstUse, StrictIanaNamesAskedFirstByThreadsAtOnce) {
    const StrictIanaNames strict;
    EXPECT_TRUE(FourThreadsAnswerRight(StrictAnswersRight));
}

// The built-in types whose values must match a pattern, and values that only
// the pattern refuses (the rest of the type's checks accept them).
struct PatternedValue {
    std::u16string_view type;
    std::u16string_view value;
    bool valid;
};

const PatternedValue kPatternedValues[] = {
    {u"NMTOKEN", u"name.with-dots_1", true},
    {u"NMTOKEN", u"two words", false},
    {u"NMTOKEN", u"a@b", false},
    {u"NMTOKENS", u"one two", true},
    {u"NMTOKENS", u"one t@o", false},
    {u"language", u"en-GB", true},
    {u"language", u"toolongtag", false},
    {u"language", u"en-", false},
    {u"integer", u"-42", true},
    {u"integer", u"42.", false},
    {u"long", u"+7", true},
    {u"long", u"7.", false},
    {u"nonNegativeInteger", u"3.", false},
};

const xc::DatatypeValidator* BuiltInType(std::u16string_view name) {
    return xc::DatatypeValidatorFactory::getBuiltInRegistry()->get(std::u16string(name).c_str());
}

bool Accepts(std::u16string_view type, std::u16string_view value) {
    const std::u16string text(value);
    try {
        const_cast<xc::DatatypeValidator*>(BuiltInType(type))->validate(text.c_str(), nullptr);
        return true;
    } catch (const xc::InvalidDatatypeValueException&) {
        return false;
    }
}

bool PatternsAnswerRight() {
    for (const PatternedValue& row : kPatternedValues)
        if (Accepts(row.type, row.value) != row.valid) return false;
    return true;
}

TEST(FirstUse, BuiltInTypesCheckTheirPatterns) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const PatternedValue& row : kPatternedValues) {
            SCOPED_TRACE(std::string(row.type.begin(), row.type.end()) + " '" +
                         std::string(row.value.begin(), row.value.end()) + "', pass " + std::to_string(pass));
            EXPECT_EQ(Accepts(row.type, row.value), row.valid);
        }
    }
}

// The integer types are built at start-up from the library's own bounds,
// which are no longer checked against their bases there: each still holds
// its bounds, its base's and integer's pattern.
TEST(FirstUse, BuiltInIntegerTypesKeepTheirBounds) {
    const PatternedValue rows[] = {
        {u"byte", u"-128", true},
        {u"byte", u"127", true},
        {u"byte", u"128", false},
        {u"byte", u"-129", false},
        {u"unsignedByte", u"255", true},
        {u"unsignedByte", u"256", false},
        {u"unsignedByte", u"-1", false},
        {u"short", u"-32769", false},
        {u"unsignedShort", u"65535", true},
        {u"int", u"2147483647", true},
        {u"int", u"2147483648", false},
        {u"unsignedInt", u"4294967296", false},
        {u"long", u"-9223372036854775808", true},
        {u"long", u"9223372036854775808", false},
        {u"unsignedLong", u"18446744073709551615", true},
        {u"unsignedLong", u"18446744073709551616", false},
        {u"nonPositiveInteger", u"0", true},
        {u"nonPositiveInteger", u"1", false},
        {u"negativeInteger", u"0", false},
        {u"negativeInteger", u"-1", true},
        {u"nonNegativeInteger", u"-1", false},
        {u"positiveInteger", u"0", false},
        {u"positiveInteger", u"1", true},
        {u"short", u"1.5", false},
        {u"unsignedByte", u"1.", false},
    };
    for (const PatternedValue& row : rows) {
        SCOPED_TRACE(std::string(row.type.begin(), row.type.end()) + " '" +
                     std::string(row.value.begin(), row.value.end()) + "'");
        EXPECT_EQ(Accepts(row.type, row.value), row.valid);
    }
}

// What a schema model shows of a built-in type: its pattern is one of its
// facets, as the library made it at start-up before.
TEST(FirstUse, BuiltInPatternsAreFacetsOfTheirTypes) {
    const std::pair<std::u16string_view, std::u16string_view> patterns[] = {
        {u"NMTOKEN", u"\\c+"}, {u"language", u"([a-zA-Z]{1,8})(-[a-zA-Z0-9]{1,8})*"}, {u"integer", u"[+\\-]?[0-9]+"}};
    for (const auto& [type, pattern] : patterns) {
        SCOPED_TRACE(std::string(type.begin(), type.end()));
        const xc::DatatypeValidator* validator = BuiltInType(type);
        ASSERT_NE(validator, nullptr);
        ASSERT_NE(validator->getFacets(), nullptr);
        const xc::KVStringPair* facet = validator->getFacets()->get(xc::SchemaSymbols::fgELT_PATTERN);
        ASSERT_NE(facet, nullptr);
        EXPECT_EQ(std::u16string_view(facet->getValue()), pattern);
    }
}

// The built-in types are shared by every parser: here their patterns are
// first used by several threads at once.
TEST(FirstUse, BuiltInPatternsUsedFirstByThreadsAtOnce) {
    EXPECT_TRUE(FourThreadsAnswerRight(PatternsAnswerRight));
}

// Patterns naming a category of each kind the regular expressions know
// (Unicode general categories, Unicode blocks, the XML name characters,
// digits, spaces and words), whose keywords are registered on first use.
struct CategoryCase {
    std::u16string_view pattern;
    std::u16string_view value;
    bool matches;
};

const CategoryCase kCategoryCases[] = {
    {u"\\p{L}+", u"W\u00F6rter", true},
    {u"\\p{L}+", u"a1", false},
    {u"\\P{Lu}+", u"abc", true},
    {u"\\P{Lu}+", u"aBc", false},
    {u"\\p{IsBasicLatin}+", u"plain", true},
    {u"\\p{IsBasicLatin}+", u"\u00E9", false},
    {u"\\i\\c*", u"_name-1.x", true},
    {u"\\i\\c*", u"1name", false},
    {u"\\d+", u"0123", true},
    {u"\\d+", u"12a", false},
    {u"a\\sb", u"a b", true},
    {u"\\w+", u"word", true},
    {u"\\w+", u"a b", false},
    {u"[\\p{Nd}-[5]]+", u"1234", true},
    {u"[\\p{Nd}-[5]]+", u"15", false},
};

bool Matches(std::u16string_view pattern, std::u16string_view value) {
    const std::u16string patternText(pattern);
    const std::u16string valueText(value);
    const xc::RegularExpression regex(patternText.c_str(), u"X");
    return regex.matches(valueText.c_str());
}

bool CategoriesAnswerRight() {
    for (const CategoryCase& row : kCategoryCases)
        if (Matches(row.pattern, row.value) != row.matches) return false;
    return true;
}

TEST(FirstUse, PatternsNamingCategoriesMatchAsTheyName) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const CategoryCase& row : kCategoryCases) {
            SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()) + ", pass " + std::to_string(pass));
            EXPECT_EQ(Matches(row.pattern, row.value), row.matches);
        }
    }
}

TEST(FirstUse, UnknownCategoryNameIsRefused) {
    EXPECT_THROW(Matches(u"\\p{IsNoSuchBlock}", u"a"), xc::ParseException);
    EXPECT_THROW(Matches(u"\\p{Xx}", u"a"), xc::ParseException);
}

// The category keywords are first asked for by several threads at once.
TEST(FirstUse, CategoriesNamedFirstByThreadsAtOnce) {
    EXPECT_TRUE(FourThreadsAnswerRight(CategoriesAnswerRight));
}

// A grammar pool holding the example schema, locked for sharing between
// parsers, as the engine shares one.
std::unique_ptr<xc::XMLGrammarPoolImpl> LockedPoolWithExample() {
    auto pool = std::make_unique<xc::XMLGrammarPoolImpl>(xc::XMLPlatformUtils::fgMemoryManager);
    {
        const std::unique_ptr<xc::SAX2XMLReader> reader(
            xc::XMLReaderFactory::createXMLReader(xc::XMLPlatformUtils::fgMemoryManager, pool.get()));
        const std::string path = Example("FileMapping.xsd");
        const std::u16string location(path.begin(), path.end());
        reader->loadGrammar(location.c_str(), xc::Grammar::SchemaGrammarType, true);
    }
    pool->lockPool();
    return pool;
}

// What a PSVI consumer reads in a locked pool's model: the schema's own
// components and the built-in types.
bool ModelShowsTheExample(xc::XSModel* model) {
    return model && model->getElementDeclaration(u"FileMapping", u"") &&
           model->getTypeDefinition(u"FileMode", u"") &&
           model->getTypeDefinition(u"NMTOKEN", xc::SchemaSymbols::fgURI_SCHEMAFORSCHEMA);
}

TEST(FirstUse, LockedPoolGivesItsModelWhenAskedAndTheSameOneAfter) {
    const std::unique_ptr<xc::XMLGrammarPoolImpl> pool = LockedPoolWithExample();
    bool changed = true;
    xc::XSModel* model = pool->getXSModel(changed);
    EXPECT_TRUE(ModelShowsTheExample(model));
    EXPECT_FALSE(changed);
    EXPECT_EQ(pool->getXSModel(changed), model);
    pool->unlockPool();
    xc::XSModel* unlocked = pool->getXSModel(changed);
    EXPECT_TRUE(ModelShowsTheExample(unlocked));
    EXPECT_TRUE(changed);
}

// Parsers in several threads ask a pool they share for its model at once:
// each gets the one model.
TEST(FirstUse, LockedPoolModelAskedFirstByThreadsAtOnce) {
    const std::unique_ptr<xc::XMLGrammarPoolImpl> pool = LockedPoolWithExample();
    std::vector<xc::XSModel*> models(4, nullptr);
    {
        std::vector<std::jthread> threads;
        for (xc::XSModel*& model : models)
            threads.emplace_back([&model, &pool] {
                bool changed = false;
                model = pool->getXSModel(changed);
            });
    }
    EXPECT_TRUE(ModelShowsTheExample(models[0]));
    for (xc::XSModel* model : models) EXPECT_EQ(model, models[0]);
}

// The value functions a PSVI consumer calls: type names to types, and the
// language type's pattern, both made on first use.
struct NamedValue {
    std::u16string_view typeName;
    xc::XSValue::DataType type;
    std::u16string_view value;
    bool valid;
};

const NamedValue kNamedValues[] = {
    {u"language", xc::XSValue::dt_language, u"en-GB", true},
    {u"language", xc::XSValue::dt_language, u"toolongtag", false},
    {u"language", xc::XSValue::dt_language, u"en-", false},
    {u"string", xc::XSValue::dt_string, u"any text", true},
    {u"dateTime", xc::XSValue::dt_dateTime, u"2026-12-16T06:00:00Z", true},
    {u"dateTime", xc::XSValue::dt_dateTime, u"2026-13-16T06:00:00Z", false},
    {u"unsignedByte", xc::XSValue::dt_unsignedByte, u"255", true},
    {u"noSuchType", xc::XSValue::dt_MAXCOUNT, u"", false},
};

bool ValueAnswersRight(const NamedValue& row) {
    const std::u16string name(row.typeName);
    const std::u16string value(row.value);
    const xc::XSValue::DataType type = xc::XSValue::getDataType(name.c_str());
    if (type != row.type) return false;
    if (type == xc::XSValue::dt_MAXCOUNT) return true;
    xc::XSValue::Status status = xc::XSValue::st_Init;
    return xc::XSValue::validate(value.c_str(), type, status) == row.valid;
}

TEST(FirstUse, ValueFunctionsKnowTypeNamesAndTheLanguagePattern) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const NamedValue& row : kNamedValues) {
            SCOPED_TRACE(std::string(row.typeName.begin(), row.typeName.end()) + " '" +
                         std::string(row.value.begin(), row.value.end()) + "', pass " + std::to_string(pass));
            EXPECT_TRUE(ValueAnswersRight(row));
        }
    }
}

TEST(FirstUse, ValueFunctionsCalledFirstByThreadsAtOnce) {
    EXPECT_TRUE(FourThreadsAnswerRight(
        [] { return std::all_of(std::begin(kNamedValues), std::end(kNamedValues), ValueAnswersRight); }));
}

}  // namespace
}  // namespace ostrel::test
