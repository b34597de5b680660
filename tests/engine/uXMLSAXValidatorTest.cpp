/*
 * Feeds TSAXValidator the events a parser would send, with FixedLocator giving the position.
 * startDocument opens a new message list and sets the verdict to valid; reports then add entries,
 * replace LastMessage and, unless they are warnings, make the document invalid. The tests fix the
 * exact texts, the behaviour when calls come too early or the position cannot be read, and the
 * rule that interface calls never end the validator's life.
 */
#include <gtest/gtest.h>

#include "FixedLocator.h"
#include "uXMLSAXValidator.h"

namespace ostrel::test {
namespace {

// As a signed 32-bit number this is 2147500037 - 4294967296 = -2147467259, the value seen in the
// expected texts.
constexpr HRESULT kCode = MakeStatus(0x80004005);

struct FormatCase {
    const char* name;
    const char* kind;  // "error", "fatal" or "warning"
    std::u16string message;
    std::string expected;
};

class ValidatorFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ValidatorFormatTest, BuildsTheTextToTheCharacter) {
    TSAXValidator validator;
    // This has to come first: it creates the list, and without one an error returns E_UNEXPECTED.
    validator.startDocument();
    FixedLocator at(3, 7);
    const FormatCase& c = GetParam();
    const std::string kind = c.kind;
    // A kind other than error or fatal is sent as a warning.
    const HRESULT status = kind == "error"   ? validator.error(&at, c.message, kCode)
                           : kind == "fatal" ? validator.fatalError(&at, c.message, kCode)
                                             : validator.ignorableWarning(&at, c.message, kCode);
    // Even errors return S_OK here, so that a parser goes on and later errors are collected too.
    // The default error handler fails them instead.
    EXPECT_EQ(status, S_OK);
    EXPECT_EQ(validator.LastMessage, c.expected);
    ASSERT_EQ(validator.Messages->Count(), 1u);
    EXPECT_EQ(validator.Messages->Strings(0), c.expected);
    EXPECT_EQ(validator.IsValid, kind == "warning");
}

// Only plain errors have their apostrophes turned into double quotes; fatal errors and warnings
// keep them. A warning's heading also says Error, so the text alone does not tell its kind. The
// non-ASCII case shows the conversion to UTF-8: U+00E9 becomes the bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Reports, ValidatorFormatTest,
    ::testing::Values(FormatCase{"error", "error", u"Bad", "XML Validation Error (Line: 3) - Bad\r\n------------"},
                      FormatCase{"error_apostrophes", "error", u"value 'x' of 'y'",
                                 "XML Validation Error (Line: 3) - value \"x\" of \"y\"\r\n------------"},
                      FormatCase{"error_empty", "error", u"", "XML Validation Error (Line: 3) - \r\n------------"},
                      FormatCase{"error_non_ascii", "error", u"Wert '\u00e9'",
                                 "XML Validation Error (Line: 3) - Wert \"\xC3\xA9\"\r\n------------"},
                      FormatCase{"fatal", "fatal", u"Bad",
                                 "XML Validation Fatal Error (-2147467259) - Bad\r\nLine: 3 Column: 7"},
                      FormatCase{"fatal_keeps_apostrophes", "fatal", u"'a'",
                                 "XML Validation Fatal Error (-2147467259) - 'a'\r\nLine: 3 Column: 7"},
                      FormatCase{"warning_keeps_apostrophes", "warning", u"'a'",
                                 "XML Validation Error (-2147467259) - 'a'\r\nLine: 3 Column: 7"}),
    [](const auto& info) { return info.param.name; });

TEST(ValidatorTest, StateAfterConstruction) {
    TSAXValidator validator;
    // Until a document has begun, the verdict is invalid and there is no list at all, not an empty
    // one.
    EXPECT_FALSE(validator.IsValid);
    EXPECT_TRUE(validator.LastMessage.empty());
    EXPECT_FALSE(validator.Messages);
    EXPECT_FALSE(validator.OnStartElement);
}

TEST(ValidatorTest, DocumentWithoutReports) {
    TSAXValidator validator;
    validator.startDocument();
    validator.endDocument();
    EXPECT_TRUE(validator.IsValid);
    ASSERT_TRUE(validator.Messages);
    EXPECT_EQ(validator.Messages->Count(), 0u);
    EXPECT_EQ(validator.Messages->Text(), "");
    EXPECT_EQ(validator.LastMessage, "");
}

TEST(ValidatorTest, ThreeErrorsInArrivalOrder) {
    TSAXValidator validator;
    validator.startDocument();
    FixedLocator at1(1, 1), at2(2, 1), at3(3, 1);
    validator.error(&at1, u"one", kCode);
    validator.error(&at2, u"two", kCode);
    validator.error(&at3, u"three", kCode);
    ASSERT_EQ(validator.Messages->Count(), 3u);
    EXPECT_EQ(validator.LastMessage, validator.Messages->Strings(2));
    const std::string text = validator.Messages->Text();
    // Each entry spans two lines, so the text up to the first line break is only the first entry's
    // heading.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "XML Validation Error (Line: 1) - one");
    // Text ends every entry with a line break, the last one included.
    EXPECT_TRUE(text.ends_with("three\r\n------------\r\n"));
    const MessageDetail& detail = validator.Messages->Detail(1);
    EXPECT_EQ(detail.Kind, MessageKind::Error);
    EXPECT_EQ(detail.Line, 2);
    EXPECT_EQ(detail.Code, kCode);
    // The detail keeps the parser's message alone, without the heading and dashes of the shown
    // text.
    EXPECT_EQ(detail.Message, "two");
}

TEST(ValidatorTest, WarningAfterErrorKeepsTheVerdict) {
    TSAXValidator validator;
    validator.startDocument();
    FixedLocator at(4, 2);
    validator.error(&at, u"broken", kCode);
    validator.ignorableWarning(&at, u"just so", kCode);
    EXPECT_FALSE(validator.IsValid);
    // LastMessage follows the latest report of whatever kind, while the verdict stays with the
    // earlier error.
    EXPECT_EQ(validator.LastMessage, "XML Validation Error (-2147467259) - just so\r\nLine: 4 Column: 2");
    ASSERT_EQ(validator.Messages->Count(), 2u) << "warnings join the list too";
    EXPECT_EQ(validator.Messages->Strings(0), "XML Validation Error (Line: 4) - broken\r\n------------");
    EXPECT_EQ(validator.Messages->Detail(1).Kind, MessageKind::Warning);
}

TEST(ValidatorTest, NewDocumentStartsAfresh) {
    TSAXValidator validator;
    validator.startDocument();
    FixedLocator at(1, 1);
    validator.error(&at, u"x", kCode);
    validator.startDocument();
    EXPECT_TRUE(validator.IsValid);
    EXPECT_EQ(validator.LastMessage, "");
    EXPECT_EQ(validator.Messages->Count(), 0u);
}

TEST(ValidatorTest, ErrorBeforeAnyDocumentStart) {
    TSAXValidator validator;
    FixedLocator at(1, 1);
    // The verdict and LastMessage are set even so; the call fails because there is no list to add
    // the entry to.
    EXPECT_EQ(validator.error(&at, u"early", kCode), E_UNEXPECTED);
    EXPECT_FALSE(validator.IsValid);
    EXPECT_EQ(validator.LastMessage, "XML Validation Error (Line: 1) - early\r\n------------");
    EXPECT_FALSE(validator.Messages);
    EXPECT_EQ(validator.fatalError(&at, u"early", kCode), E_UNEXPECTED);
    EXPECT_EQ(validator.ignorableWarning(&at, u"early", kCode), S_OK) << "a warning needs no list";
    validator.startDocument();
    // The early reports are not carried over into the new list.
    EXPECT_EQ(validator.Messages->Count(), 0u);
}

TEST(ValidatorTest, FailingLocatorChangesNothingButTheVerdict) {
    TSAXValidator validator;
    validator.startDocument();
    // The third argument makes this locator fail when it is asked for the position.
    FixedLocator good(1, 1), failing(0, 0, true);
    validator.ignorableWarning(&good, u"before", kCode);
    const std::string last = validator.LastMessage;
    // The verdict falls although the position cannot be read, so an error that cannot be described
    // still counts. LastMessage and the list keep what the earlier warning left there.
    EXPECT_EQ(validator.error(&failing, u"x", kCode), E_UNEXPECTED);
    EXPECT_FALSE(validator.IsValid);
    EXPECT_EQ(validator.fatalError(&failing, u"x", kCode), E_UNEXPECTED);
    EXPECT_EQ(validator.fatalError(nullptr, u"x", kCode), E_UNEXPECTED);
    EXPECT_EQ(validator.LastMessage, last);
    EXPECT_EQ(validator.Messages->Count(), 1u);
    // A new start makes the verdict valid again, which lets the next lines show that a warning
    // with an unreadable position fails without changing it.
    validator.startDocument();
    EXPECT_EQ(validator.ignorableWarning(&failing, u"x", kCode), E_UNEXPECTED);
    EXPECT_TRUE(validator.IsValid);
    EXPECT_EQ(validator.Messages->Count(), 0u);
}

struct ElementCounter {
    int calls = 0;
    TSender sender = nullptr;
    void Count(TSender from) {
        ++calls;
        sender = from;
    }
    void Fail(TSender) { throw std::runtime_error("refused"); }
};

TEST(ValidatorTest, StartElementCallsTheCallbackWithItself) {
    TSAXValidator validator;
    EXPECT_EQ(validator.startElement(u"", u"a", u"a", nullptr), S_OK) << "unset is skipped";
    ElementCounter counter;
    validator.OnStartElement = NotifyCallback::Bind<&ElementCounter::Count>(&counter);
    EXPECT_EQ(validator.startElement(u"", u"a", u"a", nullptr), S_OK);
    EXPECT_EQ(counter.calls, 1);
    // The sender is the address of the validator object itself. It has several interface bases,
    // whose addresses can differ from it, so a receiver must not take the sender for one of those.
    EXPECT_EQ(counter.sender, static_cast<TSender>(&validator));
    validator.OnStartElement = NotifyCallback::Bind<&ElementCounter::Fail>(&counter);
    // An exception from the callback comes back as a status, as in the default content handler.
    EXPECT_EQ(validator.startElement(u"", u"a", u"a", nullptr), E_UNEXPECTED);
}

TEST(ValidatorTest, CommonOperationsServeNothingAndNeverDestroy) {
    // The unique_ptr is the only owner; the interface calls below must have no say in the
    // lifetime.
    auto validator = std::make_unique<TSAXValidator>();
    validator->startDocument();
    IVBSAXContentHandler* content = validator->ContentFace();
    IVBSAXErrorHandler* errors = validator->ErrorFace();
    IVBSAXLocator* locator = validator.get();
    IMXSchemaDeclHandler* decl = validator.get();
    // The calls are unbalanced on purpose: a face that really counted would reach zero at the
    // releases and destroy the object under its owner.
    for (int i = 0; i < 5; ++i) {
        content->AddRef();
        errors->Release();
        locator->Release();
        decl->AddRef();
    }
    void* object = reinterpret_cast<void*>(1);
    // Even an interface the validator does implement is refused, and the out pointer is cleared.
    EXPECT_EQ(content->QueryInterface(IID_IVBSAXContentHandler, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(decl->QueryInterface(IID_IUnknown, &object), E_NOINTERFACE);
    unsigned count = 7;
    EXPECT_EQ(errors->GetTypeInfoCount(&count), E_NOTIMPL);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(validator->IsValid) << "state untouched";
    EXPECT_EQ(decl->schemaElementDecl(nullptr), S_OK);
}

}  // namespace
}  // namespace ostrel::test
