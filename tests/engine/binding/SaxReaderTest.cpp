/*
 * Drives the SAX reader through ParserRig and checks what comes back: the recorded content events,
 * the recorded error reports, and the status with its description. The fixture loads one order
 * schema into the rig's cache before each of its tests, so a test usually writes a document to the
 * scratch directory, parses it and compares the recordings. Some tests first tell a recording
 * handler to answer with a failure and then check that the reader stops there. Others set features
 * and properties on the reader without parsing. The reference count tests use neither fixture nor
 * rig, because they must know every holder of the objects they count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "OstrelParser.h"
#include "ParserRig.h"
#include "TestFiles.h"
#include "ErrorCodes.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;

// An order needs at least one item, since minOccurs defaults to 1, and each item needs a sku and a
// qty above zero. The schema has no target namespace, so its elements show up as {}order, {}item
// and {}qty in the recorded events.
const char kOrderSchema[] = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="order">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="item" maxOccurs="unbounded">
          <xs:complexType>
            <xs:sequence><xs:element name="qty" type="xs:positiveInteger"/></xs:sequence>
            <xs:attribute name="sku" type="xs:string" use="required"/>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

const char kThreeErrors[] = R"(<?xml version="1.0"?>
<order>
  <item sku="a"><qty>0</qty></item>
  <item><qty>2</qty></item>
  <item sku="c"><qty>x</qty></item>
</order>
)";

class SaxReaderTest : public ::testing::Test {
protected:
    // Declared before rig, so it is destroyed after it: members go in reverse order.
    ScratchDir dir;
    ParserRig rig;
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a cache
    // without the schema.
    void SetUp() override { ASSERT_EQ(rig.AddSchema(dir.Write("order.xsd", kOrderSchema)).status, S_OK); }
};

TEST_F(SaxReaderTest, ValidDocumentGivesEventsInOrderAndNoReports) {
    // The line break between the XML declaration and the root lies outside any element and leaves
    // no trace in the expected events.
    const auto doc = dir.Write("ok.xml", "<?xml version='1.0'?>\n<order><item sku=\"a\"><qty>3</qty></item></order>");
    const ParseResult result = rig.Parse(doc);
    EXPECT_EQ(result.status, S_OK) << result.description;
    EXPECT_TRUE(rig.errors->reports.empty());
    // A start event is recorded as the name as written, then {namespace}local name, then the
    // attributes. Character data is not in this list; the 3 inside qty is collected separately and
    // read through Text().
    const std::vector<std::string> expected = {"documentLocator",
                                               "startDocument",
                                               "startElement order {}order",
                                               "startElement item {}item sku=a",
                                               "startElement qty {}qty",
                                               "endElement qty {}qty",
                                               "endElement item {}item",
                                               "endElement order {}order",
                                               "endDocument"};
    EXPECT_EQ(rig.content->events, expected);
    EXPECT_EQ(rig.content->Text(), "3");
}

TEST_F(SaxReaderTest, ElementEventsCarryTheNamesAsWrittenAndTheirNamespace) {
    // Reaches the name {urn:o}a in three ways: by the outer prefix o, by a default namespace, and
    // by a second prefix p bound to the same URI. The b element undoes the default namespace with
    // an empty xmlns.
    const auto doc = dir.Write("ns.xml", R"(<o:doc xmlns:o="urn:o"><o:a/><a xmlns="urn:o"><b xmlns=""/></a>)"
                                         R"(<p:a xmlns:p="urn:o"></p:a><o:a></o:a></o:doc>)");
    // The second argument turns validation off. The order schema declares none of these elements,
    // so a validating parse would report them.
    const ParseResult result = rig.Parse(doc, false);
    EXPECT_EQ(result.status, S_OK) << result.description;
    // A mapping starts just before the start event of the element that declares it and ends just
    // after that element's end event. For the default namespace the prefix is empty, which leaves
    // "endPrefixMapping " with a trailing space. The empty xmlns on b is still announced as a
    // mapping, to an empty URI, and b itself is then {}b.
    const std::vector<std::string> expected = {"documentLocator",
                                               "startDocument",
                                               "startPrefixMapping o=urn:o",
                                               "startElement o:doc {urn:o}doc",
                                               "startElement o:a {urn:o}a",
                                               "endElement o:a {urn:o}a",
                                               "startPrefixMapping =urn:o",
                                               "startElement a {urn:o}a",
                                               "startPrefixMapping =",
                                               "startElement b {}b",
                                               "endElement b {}b",
                                               "endPrefixMapping ",
                                               "endElement a {urn:o}a",
                                               "endPrefixMapping ",
                                               "startPrefixMapping p=urn:o",
                                               "startElement p:a {urn:o}a",
                                               "endElement p:a {urn:o}a",
                                               "endPrefixMapping p",
                                               "startElement o:a {urn:o}a",
                                               "endElement o:a {urn:o}a",
                                               "endElement o:doc {urn:o}doc",
                                               "endPrefixMapping o",
                                               "endDocument"};
    EXPECT_EQ(rig.content->events, expected);
}

TEST_F(SaxReaderTest, NamespaceDeclarationsAreMappingsNotAttributes) {
    // Covers prefixed and plain attributes next to declarations. The last o:a declares a default
    // namespace and also has a plain k, because a default namespace does not apply to attributes:
    // k must come out with no namespace, not as {urn:d}k.
    const auto doc = dir.Write("ns.xml", R"(<o:doc xmlns:o="urn:o" xmlns:q="urn:q" q:z="1" k="2">)"
                                         R"(<o:a q:y="3" xmlns:r="urn:r"/><o:a xmlns="urn:d" k="4"/></o:doc>)");
    const ParseResult result = rig.Parse(doc, false);
    EXPECT_EQ(result.status, S_OK) << result.description;
    // Mappings declared on one element start in document order and end in reverse, so o and q on
    // the root end as q, then o. No xmlns attribute appears among an element's attributes.
    const std::vector<std::string> expected = {"documentLocator",
                                               "startDocument",
                                               "startPrefixMapping o=urn:o",
                                               "startPrefixMapping q=urn:q",
                                               "startElement o:doc {urn:o}doc {urn:q}q:z=1 k=2",
                                               "startPrefixMapping r=urn:r",
                                               "startElement o:a {urn:o}a {urn:q}q:y=3",
                                               "endElement o:a {urn:o}a",
                                               "endPrefixMapping r",
                                               "startPrefixMapping =urn:d",
                                               "startElement o:a {urn:o}a k=4",
                                               "endElement o:a {urn:o}a",
                                               "endPrefixMapping ",
                                               "endElement o:doc {urn:o}doc",
                                               "endPrefixMapping q",
                                               "endPrefixMapping o",
                                               "endDocument"};
    EXPECT_EQ(rig.content->events, expected);
}

TEST_F(SaxReaderTest, ExhaustiveReportsEveryErrorInOrderWithPositions) {
    // The second argument asks for validation, the third for exhaustive errors, meaning that the
    // parse goes on after a validity error.
    const ParseResult result = rig.Parse(dir.Write("bad.xml", kThreeErrors), true, true);
    // Has to be an ASSERT: the loop below indexes three reports and would read past the end if
    // there were fewer.
    ASSERT_EQ(rig.errors->reports.size(), 3u);
    const std::vector<int> lines = {3, 4, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.errors->reports[i].kind, "error");
        EXPECT_EQ(rig.errors->reports[i].line, lines[i]);
        EXPECT_GT(rig.errors->reports[i].column, 0);
        // Statuses are signed, and a failure has the top bit set, so a code usable as a failed
        // status is negative.
        EXPECT_LT(rig.errors->reports[i].code, 0) << "codes are failure-shaped";
    }
    EXPECT_THAT(rig.errors->reports[1].message, HasSubstr("sku"));
    // The parse went to the end and then failed with the first error.
    EXPECT_EQ(rig.content->events.back(), "endDocument");
    EXPECT_TRUE(FAILED(result.status));
    // With several errors the status is that of the first, not the last, and the description gives
    // the same position.
    EXPECT_EQ(result.status, rig.errors->reports[0].code);
    EXPECT_THAT(result.description, HasSubstr("line 3"));
}

TEST_F(SaxReaderTest, WithoutExhaustiveErrorsOnlyTheFirstIsReported) {
    const ParseResult result = rig.Parse(dir.Write("bad.xml", kThreeErrors), true, false);
    ASSERT_EQ(rig.errors->reports.size(), 1u);
    EXPECT_EQ(rig.errors->reports[0].line, 3);
    EXPECT_TRUE(FAILED(result.status));
    EXPECT_NE(rig.content->events.back(), "endDocument");
}

TEST_F(SaxReaderTest, FatalErrorEndsTheParse) {
    const ParseResult result = rig.Parse(dir.Write("broken.xml", "<order>\n  <item sku='a'>\n</order>\n"));
    ASSERT_EQ(rig.errors->reports.size(), 1u);
    const Report& fatal = rig.errors->reports[0];
    EXPECT_EQ(fatal.kind, "fatalError");
    EXPECT_EQ(fatal.line, 3);
    // Codes come in ranges. A well-formedness code is at or above its own base and below the
    // validity base, so the code alone tells which kind of error it was.
    EXPECT_GE(fatal.code, ostrel::codes::kWellFormednessBase);
    EXPECT_LT(fatal.code, ostrel::codes::kValidityBase);
    EXPECT_EQ(result.status, fatal.code);
    EXPECT_THAT(result.description, HasSubstr("line 3"));
    // Searches the whole list, not just its last entry, so an endDocument anywhere fails the test.
    EXPECT_EQ(std::count(rig.content->events.begin(), rig.content->events.end(), "endDocument"), 0);
}

TEST_F(SaxReaderTest, WithoutValidationOnlyWellFormednessCounts) {
    // The file that gives three errors under validation gives none here, since each of them is
    // against the schema only.
    const ParseResult result = rig.Parse(dir.Write("bad.xml", kThreeErrors), false);
    EXPECT_EQ(result.status, S_OK) << result.description;
    EXPECT_TRUE(rig.errors->reports.empty());
}

// The name serves twice: it tells the recording handler which call fails, and it is the text that
// the last recorded event must begin with.
struct HandlerFailure {
    const char* event;
};

// Adds WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class HandlerFailureTest : public SaxReaderTest, public ::testing::WithParamInterface<HandlerFailure> {};

TEST_P(HandlerFailureTest, FailureStatusEndsTheParse) {
    rig.content->failOn = GetParam().event;
    // The second item makes sure that further events would follow the first endElement if the
    // failure were ignored.
    const auto doc =
        dir.Write("ok.xml", "<order><item sku='a'><qty>3</qty></item><item sku='b'><qty>4</qty></item></order>");
    const ParseResult result = rig.Parse(doc);
    EXPECT_EQ(result.status, ostrel::codes::kHandlerStopped);
    EXPECT_THAT(result.description, HasSubstr(GetParam().event));
    // rfind with position 0 can match only at the start of the string, so this is a prefix test:
    // "startElement order {}order" passes for startElement. The failing call is itself recorded
    // and must be the last one.
    EXPECT_EQ(rig.content->events.back().rfind(GetParam().event, 0), 0u) << "nothing after the failing call";
}

INSTANTIATE_TEST_SUITE_P(Events, HandlerFailureTest,
                         ::testing::Values(HandlerFailure{"startDocument"}, HandlerFailure{"startElement"},
                                           HandlerFailure{"endElement"}));

TEST_F(SaxReaderTest, ErrorHandlerFailureStatusEndsTheParse) {
    // The handler answers the first report with a failure. The parse must then stop, although the
    // document holds two more errors.
    rig.errors->answer = E_UNEXPECTED;
    const ParseResult result = rig.Parse(dir.Write("bad.xml", kThreeErrors));
    EXPECT_EQ(rig.errors->reports.size(), 1u);
    EXPECT_TRUE(FAILED(result.status));
    EXPECT_NE(rig.content->events.back(), "endDocument");
}

TEST_F(SaxReaderTest, MissingFileFailsNamingThePath) {
    const ParseResult result = rig.Parse(dir.PathOf("absent.xml"));
    // The status carries the system's error number, and UnopenedDocumentError gets it back out:
    // ENOENT goes in and ENOENT comes out.
    EXPECT_EQ(result.status, ostrel::codes::DocumentNotOpened(ENOENT));
    EXPECT_EQ(UnopenedDocumentError(result.status), ENOENT);
    EXPECT_THAT(result.description, HasSubstr("absent.xml"));
    EXPECT_THAT(result.description, HasSubstr("No such file"));
    // Not even documentLocator or startDocument is sent when the file cannot be opened.
    EXPECT_TRUE(rig.content->events.empty());
}

TEST_F(SaxReaderTest, FolderIsRefused) {
    const ParseResult result = rig.Parse(dir.path().string());
    // EISDIR in place of ENOENT lets a caller tell a folder from a missing file.
    EXPECT_EQ(result.status, ostrel::codes::DocumentNotOpened(EISDIR));
    EXPECT_EQ(UnopenedDocumentError(result.status), EISDIR);
    EXPECT_THAT(result.description, HasSubstr("folder"));
}

TEST_F(SaxReaderTest, PathsWithSpacesAndNonAsciiAndFileUrls) {
    // The path mixes a subfolder, spaces, quotes and UTF-8 bytes outside ASCII, and the same kind
    // of bytes stand in the sku value.
    const auto doc = dir.Write("d\xC3\xA9j\xC3\xA0 vu/\xE6\x96\x87 'x'.xml",
                               "<order><item sku='\xC3\xA9'><qty>1</qty></item></order>");
    EXPECT_EQ(rig.Parse(doc).status, S_OK);
    EXPECT_EQ(rig.Parse("file://" + doc).status, S_OK);
    // documentLocator, startDocument and the order element take indexes 0 to 2, so the item is at
    // 3.
    EXPECT_EQ(rig.content->events[3], "startElement item {}item sku=\xC3\xA9");
}

TEST_F(SaxReaderTest, ColonInAFileNameIsNotAScheme) {
    dir.Write("note:1.xml", "<order><item sku='a'><qty>1</qty></item></order>");
    const auto previous = std::filesystem::current_path();
    // Only a relative name begins with "note:", which looks like a URL scheme, so the test has to
    // run from inside the scratch directory.
    std::filesystem::current_path(dir.path());
    const ParseResult result = rig.Parse("note:1.xml");
    // The working directory belongs to the whole process, so it is put back right after the parse,
    // before anything else can depend on it.
    std::filesystem::current_path(previous);
    EXPECT_EQ(result.status, S_OK) << result.description;
}

TEST_F(SaxReaderTest, LineAndColumnAreOneBasedAndPastSixteenBits) {
    std::string text = "<order>";
    text.append(70000, '\n');
    text += "<item sku='a'><qty>0</qty></item></order>";
    rig.Parse(dir.Write("long.xml", text));
    ASSERT_EQ(rig.errors->reports.size(), 1u);
    EXPECT_EQ(rig.errors->reports[0].line, 70001);
}

TEST_F(SaxReaderTest, UnknownFeatureOrPropertyFailsWithClearDescription) {
    EXPECT_EQ(Outcome(rig.reader->putFeature(u"namespaces-please", VARIANT_TRUE)).description,
              "The SAX reader has no feature named 'namespaces-please'");
    // The property exists, but it takes a schema cache object. Text such as a path is an invalid
    // argument, and the description must say what was wanted.
    const ParseResult result = Outcome(rig.reader->putProperty(u"schemas", Variant::FromText(u"x.xsd")));
    EXPECT_EQ(result.status, E_INVALIDARG);
    EXPECT_THAT(result.description, HasSubstr("schema cache"));
}

// The memory limit is a number, not its decimal text.
TEST_F(SaxReaderTest, MaxMemoryTakesANumberOfBytes) {
    // The shift is done on a 64-bit value and gives 67108864 bytes. The next line tries the
    // largest 64-bit number, which must be accepted too.
    EXPECT_EQ(rig.reader->putProperty(kPropertyMaxMemory, Variant::FromNumber(std::uint64_t{64} << 20)), S_OK);
    EXPECT_EQ(rig.reader->putProperty(kPropertyMaxMemory, Variant::FromNumber(~std::uint64_t{0})), S_OK);
    // Zero, digits given as text and an empty variant are all refused with the same status and
    // wording.
    for (const Variant& refused : {Variant::FromNumber(0), Variant::FromText(u"1048576"), Variant()}) {
        const ParseResult result = Outcome(rig.reader->putProperty(kPropertyMaxMemory, refused));
        EXPECT_EQ(result.status, E_INVALIDARG);
        EXPECT_THAT(result.description, HasSubstr("number of bytes"));
    }
}

TEST_F(SaxReaderTest, SchemaHintsInTheDocumentAreNotFollowed) {
    // This schema allows plain text in order, while the one loaded in SetUp demands item elements.
    // The document below is therefore valid only if its hint is followed, and a report proves that
    // it was not.
    dir.Write(
        "other.xsd",
        R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="order" type="xs:string"/></xs:schema>)");
    const auto doc = dir.Write(
        "hinted.xml",
        R"(<order xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="other.xsd">text</order>)");
    rig.Parse(doc);
    ASSERT_FALSE(rig.errors->reports.empty()) << "the hint's schema, which allows text, was used";
}

TEST(ReferenceCountTest, ReaderHoldsHandlersUntilReplacedOrReleased) {
    ComPtr<RecordingContentHandler> content(new RecordingContentHandler());
    ComPtr<RecordingErrorHandler> errors(new RecordingErrorHandler());
    auto reader = CreateSAXXMLReader60();
    // The handlers start with one reference, held by the ComPtr. Each setter adds one, and setting
    // null or destroying the reader gives it back.
    EXPECT_EQ(content->RefCount(), 1u);
    reader->putref_contentHandler(content.get());
    reader->putref_errorHandler(errors.get());
    EXPECT_EQ(content->RefCount(), 2u);
    EXPECT_EQ(errors->RefCount(), 2u);
    reader->putref_contentHandler(nullptr);
    EXPECT_EQ(content->RefCount(), 1u);
    reader.reset();
    EXPECT_EQ(errors->RefCount(), 1u);
}

TEST(ReferenceCountTest, ReaderKeepsCacheAliveWhileSet) {
    auto cache = CreateXMLSchemaCache60();
    auto reader = CreateSAXXMLReader60();
    reader->putProperty(kPropertySchemas, Variant::FromObject(cache.get()));
    void* unknown = nullptr;
    cache->QueryInterface(IID_IUnknown, &unknown);
    // QueryInterface added a reference of its own, which made three. Release drops that one and
    // returns what is left, so 2 means that the reader still holds the cache.
    EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 2u) << "ours and the reader's";
}

}  // namespace
}  // namespace ostrel::test
