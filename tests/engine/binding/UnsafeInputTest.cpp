// Input that tries to make the parser read what it was not given, reach the
// network or expand without bound: each fails safely and at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "ParserRig.h"
#include "TestFiles.h"
#include "ErrorCodes.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

// An address that would never answer: any attempt to reach it would wait.
constexpr const char* kRemote = "http://192.0.2.1/secret";

// Root r takes any attribute, text and children, and with processContents='skip' the nested r
// elements and the attribute a used below go unchecked. A parse that fails here therefore fails on
// a limit or a refusal, not on validity.
const char kAnySchema[] =
    "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
    "<xs:element name='r'><xs:complexType mixed='true'><xs:sequence>"
    "<xs:any processContents='skip' minOccurs='0' maxOccurs='unbounded'/>"
    "</xs:sequence><xs:anyAttribute processContents='skip'/></xs:complexType></xs:element></xs:schema>";

// Written only to files beside the document, never to doc.xml itself, so meeting it in the
// parser's output proves that another file was read.
const char kSecret[] = "TOP-SECRET-CONTENT";

class UnsafeInputTest : public ::testing::Test {
protected:
    ScratchDir dir;
    ParserRig rig;
    std::string secretPath;
    void SetUp() override {
        ASSERT_EQ(rig.AddSchema(dir.Write("any.xsd", kAnySchema)).status, S_OK);
        secretPath = dir.Write("secret.txt", kSecret);
    }
    // The time covers writing the file as well as parsing it, and is checked only once the parse
    // has returned. A miss is a non-fatal failure, so the caller still gets the result to examine.
    ParseResult TimedParse(const std::string& text, double maxSeconds = 5) {
        const auto start = Clock::now();
        ParseResult result = rig.Parse(dir.Write("doc.xml", text));
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), maxSeconds * kTimeScale);
        return result;
    }
    // Joins character data, every recorded event and every report message, so a leak shows
    // whichever handler received it.
    std::string EverythingSeen() const {
        std::string all = rig.content->Text();
        for (const auto& e : rig.content->events) all += e;
        for (const auto& r : rig.errors->reports) all += r.message;
        return all;
    }
};

// The DTD lies in the same folder as doc.xml, so the relative name would resolve if the parser
// tried it, and &leak; would then expand to the secret. Left unread, the entity has no
// declaration, and the first report must name it.
TEST_F(UnsafeInputTest, LocalExternalDtdIsNotReadAndItsEntitiesAreUndeclared) {
    dir.Write("ext.dtd", std::string("<!ENTITY leak '") + kSecret + "'>");
    const ParseResult result = TimedParse("<!DOCTYPE r SYSTEM 'ext.dtd'><r>&leak;</r>");
    EXPECT_THAT(EverythingSeen(), Not(HasSubstr(kSecret)));
    EXPECT_TRUE(FAILED(result.status));
    ASSERT_FALSE(rig.errors->reports.empty());
    EXPECT_THAT(rig.errors->reports[0].message, HasSubstr("leak"));
}

// The name becomes part of the test's name, so it must be unique within its suite and hold only
// letters, digits and underscores.
struct RemoteCase {
    const char* name;
    std::string document;
};

class RemoteDocumentTest : public UnsafeInputTest, public ::testing::WithParamInterface<RemoteCase> {};

// The document is well-formed apart from needing the remote text. The last report must be a
// fatalError, since a handler that heard nothing would take the document for valid.
TEST_P(RemoteDocumentTest, FailsAtOnceNamingTheUrl) {
    const ParseResult result = TimedParse(GetParam().document, 2);
    EXPECT_EQ(result.status, ostrel::codes::kRemoteRefused);
    EXPECT_THAT(result.description, HasSubstr(kRemote));
    ASSERT_FALSE(rig.errors->reports.empty()) << "the verdict must not stay valid";
    EXPECT_EQ(rig.errors->reports.back().kind, "fatalError");
}

INSTANTIATE_TEST_SUITE_P(Documents, RemoteDocumentTest,
                         ::testing::Values(RemoteCase{
                             "entity", std::string("<!DOCTYPE r [<!ENTITY x SYSTEM '") + kRemote + "'>]><r>&x;</r>"}),
                         [](const auto& info) { return info.param.name; });

// Unlike the entity case, nothing in the document depends on the skipped DTD, so leaving it out is
// no error and the parse ends with S_OK.
TEST_F(UnsafeInputTest, RemoteDtdIsNotReadAndTheParseGoesOn) {
    const ParseResult result = TimedParse(std::string("<!DOCTYPE r SYSTEM '") + kRemote + "'><r/>", 2);
    EXPECT_EQ(result.status, S_OK) << result.description;
}

class RemoteSchemaTest : public ::testing::TestWithParam<RemoteCase> {};

TEST_P(RemoteSchemaTest, FailsAtOnceNamingTheUrl) {
    ScratchDir dir;
    ParserRig rig;
    const auto start = Clock::now();
    const ParseResult result = rig.AddSchema(dir.Write("s.xsd", GetParam().document));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2 * kTimeScale);
    EXPECT_TRUE(FAILED(result.status));
    EXPECT_THAT(result.description, HasSubstr(kRemote));
}

// A macro rather than a constant, because adjacent string literals are joined at compile time only
// when both are literals.
#define XS_OPEN "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'>"
// In the first two cases the type of r could come only from the remote schema, so the reference
// cannot be resolved locally. In the third the schema is otherwise empty and valid, which leaves
// the DTD as the sole reason to fail.
INSTANTIATE_TEST_SUITE_P(
    Schemas, RemoteSchemaTest,
    ::testing::Values(
        RemoteCase{"include", std::string(XS_OPEN "<xs:include schemaLocation='") + kRemote +
                                  "'/><xs:element name='r' type='T'/></xs:schema>"},
        RemoteCase{"import", std::string(XS_OPEN "<xs:import namespace='urn:x' schemaLocation='") + kRemote +
                                 "'/><xs:element name='r' type='x:T' xmlns:x='urn:x'/></xs:schema>"},
        RemoteCase{"dtd", std::string("<!DOCTYPE xs:schema SYSTEM '") + kRemote + "'>" XS_OPEN "</xs:schema>"}),
    [](const auto& info) { return info.param.name; });
#undef XS_OPEN

// A plain TEST may share this name with the parameterised fixture, because those tests are
// registered under the prefixed suite name Schemas/RemoteSchemaTest.
TEST(RemoteSchemaTest, RemoteSchemaPathIsRefused) {
    ParserRig rig;
    const ParseResult result = rig.AddSchema(kRemote);
    EXPECT_EQ(result.status, ostrel::codes::kRemoteRefused);
    EXPECT_THAT(result.description, HasSubstr(kRemote));
}

TEST_F(UnsafeInputTest, RemoteDocumentPathIsRefused) {
    const ParseResult result = rig.Parse(kRemote);
    EXPECT_EQ(result.status, ostrel::codes::kRemoteRefused);
}

// Each level holds ten references to the one before: l0 is 2 characters, l1 is 20, l6 is 2,000,000
// and l7 is 20,000,000. The refusal must name l7, although the document refers to l10, and no text
// may arrive because the DTD comes before the root element.
TEST_F(UnsafeInputTest, BillionLaughsIsRefusedAtDeclaration) {
    std::string dtd = "<!DOCTYPE r [<!ENTITY l0 'ha'>";
    for (int i = 1; i <= 10; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j) dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "'>";
    }
    const ParseResult result = TimedParse(dtd + "]><r>&l10;</r>", 2);
    EXPECT_EQ(result.status, ostrel::codes::kEntityTooLarge);
    EXPECT_THAT(result.description, HasSubstr("'l7'"));
    EXPECT_TRUE(rig.content->Text().empty());
}

// No single entity is too large here; only the sum is. 32 copies of 500,000 characters make
// exactly 16,000,000, so the 33rd passes the limit, while all 1000 would make 500,000,000 from a
// file of about half a megabyte.
TEST_F(UnsafeInputTest, QuadraticBlowupInContentStopsAtTheTotalLimit) {
    const std::string big(500000, 'x');
    std::string doc = "<!DOCTYPE r [<!ENTITY big '" + big + "'>]><r>";
    for (int i = 0; i < 1000; ++i) doc += "&big;";
    const ParseResult result = TimedParse(doc + "</r>", 10);
    EXPECT_EQ(result.status, ostrel::codes::kExpansionLimit);
    EXPECT_LE(rig.content->Text().size(), 16'000'000u);
}

// References in an attribute value count against the same bound as those
// in content, before the value grows.
TEST_F(UnsafeInputTest, QuadraticBlowupInAttributeStopsAtTheTotalLimit) {
    const std::string big(500000, 'x');
    std::string doc = "<!DOCTYPE r [<!ENTITY big '" + big + "'>]><r a='";
    for (int i = 0; i < 1000; ++i) doc += "&big;";
    // An attribute value never reaches the handler's Text(), so the description has to show which
    // bound stopped the parse.
    const ParseResult result = TimedParse(doc + "'/>", 10);
    EXPECT_EQ(result.status, ostrel::codes::kExpansionLimit);
    EXPECT_THAT(result.description, HasSubstr("expand to more than 16000000 characters"));
}

// Every tag is closed, so depth is the only thing wrong: 100,000 levels against a limit of 10,000.
TEST_F(UnsafeInputTest, DeepNestingIsRefusedQuickly) {
    std::string doc;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) doc += "<r>";
    for (int i = 0; i < depth; ++i) doc += "</r>";
    const ParseResult result = TimedParse(doc, 5);
    EXPECT_EQ(result.status, ostrel::codes::kTooDeep);
    EXPECT_THAT(result.description, HasSubstr("more than 10000 levels"));
}

// Half the permitted depth, to show that the limit does not turn away deep but acceptable
// documents.
TEST_F(UnsafeInputTest, NestingWithinTheLimitIsAccepted) {
    std::string doc;
    for (int i = 0; i < 5000; ++i) doc += "<r>";
    for (int i = 0; i < 5000; ++i) doc += "</r>";
    EXPECT_EQ(TimedParse(doc, 5).status, S_OK);
}

}  // namespace
}  // namespace ostrel::test
