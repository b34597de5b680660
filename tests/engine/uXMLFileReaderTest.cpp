/*
 * Runs TXMLFileReader on the example files and on small files written to a scratch folder.
 * ObservedReader sits between the reader and its hooks: it counts element starts, records errors
 * and can throw at a chosen element. The tests then compare the verdict with what reached the
 * hooks, the error callback and the message boxes. After most validations they also check that the
 * parser is back in its plain state, since the same reader may parse or validate again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MessageRecorder.h"
#include "TestFiles.h"
#include "com/ErrorInfo.h"
#include "uXMLFileReader.h"
#include "OstrelParser.h"

namespace ostrel::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A reader that writes down what reaches its error hook and can refuse an
// element by name, as readers derived for real work do.
class ObservedReader : public TXMLFileReader {
public:
    // One call of DoParseError: the exception's text, and whether Validating was still set at that
    // moment.
    struct Hook {
        std::string text;
        bool validating;
    };
    std::vector<Hook> hooks;
    std::vector<std::string> reported;
    int starts = 0;
    int validatedStarts = 0;
    int refuseAtStart = 0;           // the n-th element start fails; 0: never
    int refuseAtValidatedStart = 0;  // likewise while validating

    // Reports arrive through the default error handler's callback, so they are recorded even when
    // no box is shown.
    ObservedReader() { ErrorHandler->OnError = TextCallback::Bind<&ObservedReader::Report>(this); }

    void DoStartElement(TSender sender) override {
        EXPECT_EQ(sender, nullptr);
        // The count rises before the comparison, so the first start is number 1 and a setting of 0
        // never matches. With refuseAtStart at 3, two starts pass, the third throws and starts
        // stays at 3.
        if (++starts == refuseAtStart) throw Exception("element refused by the hook");
    }
    void DoValidateElement(TSender sender) override {
        // While validating, the sender is the validator; the default handler's events carry null.
        EXPECT_EQ(sender, static_cast<TSender>(Validator.get()));
        if (++validatedStarts == refuseAtValidatedStart) throw Exception("element refused while validating");
    }
    void DoParseError(const Exception& E) override {
        // Recorded before the base class acts, so the entry holds the state at the moment of
        // failure. The base call keeps the reader's own handling of the error in the test.
        hooks.push_back({E.Message(), Validating});
        TXMLFileReader::DoParseError(E);
    }
    void Report(std::string_view text) { reported.emplace_back(text); }

    // A validation must leave the flag and both parser features off and the default handlers
    // attached again. The variable starts as VARIANT_TRUE, so a first query that wrote nothing
    // would fail the check. SAXReader must not be null here.
    void ExpectRestored() {
        EXPECT_FALSE(Validating);
        VARIANT_BOOL feature = VARIANT_TRUE;
        SAXReader->getFeature(kFeatureSchemaValidation, &feature);
        EXPECT_EQ(feature, VARIANT_FALSE);
        SAXReader->getFeature(kFeatureExhaustiveErrors, &feature);
        EXPECT_EQ(feature, VARIANT_FALSE);
        ComPtr<IVBSAXContentHandler> content;
        SAXReader->get_contentHandler(content.put());
        EXPECT_EQ(content.get(), ContentHandler.get());
        ComPtr<IVBSAXErrorHandler> errors;
        SAXReader->get_errorHandler(errors.put());
        EXPECT_EQ(errors.get(), ErrorHandler.get());
    }
};

class FileReaderTest : public ::testing::Test {
protected:
    // Declared before the reader and therefore destroyed after it.
    MessageRecorder boxes;
    ObservedReader reader;
    ScratchDir dir;
    const std::string schema = Example("FileMapping.xsd");

    bool ValidateExample(const char* name, bool silent = true) {
        reader.Silent = silent;
        reader.FileName = Example(name);
        return reader.Validate(schema);
    }
};

TEST_F(FileReaderTest, ValidExampleIsValid) {
    EXPECT_TRUE(ValidateExample("valid.xml"));
    EXPECT_EQ(reader.Validator->Messages->Count(), 0u);
    // This is the number of element starts in valid.xml, so adding an element to that example
    // changes it.
    EXPECT_EQ(reader.validatedStarts, 13);
    EXPECT_EQ(reader.starts, 0) << "the default handlers are off during validation";
    EXPECT_TRUE(reader.hooks.empty());
    reader.ExpectRestored();
}

TEST_F(FileReaderTest, InvalidExampleCollectsEveryErrorAndReachesTheHookWhileValidating) {
    EXPECT_FALSE(ValidateExample("invalid.xml"));
    const MessageList& messages = *reader.Validator->Messages;
    // Only a lower bound and fragments are checked, which leaves room for the parser's own wording
    // and for follow-up errors.
    ASSERT_GE(messages.Count(), 5u);
    EXPECT_THAT(messages.Strings(0), StartsWith("XML Validation Error (Line: 6) - "));
    EXPECT_THAT(messages.Text(), HasSubstr("0999"));
    EXPECT_THAT(messages.Text(), HasSubstr("move"));
    EXPECT_THAT(messages.Text(), HasSubstr("docs"));
    // However many errors were collected, the hook is called once for the whole validation.
    ASSERT_EQ(reader.hooks.size(), 1u);
    EXPECT_TRUE(reader.hooks[0].validating);
    EXPECT_TRUE(boxes.shown.empty()) << "silent";
    ASSERT_EQ(reader.reported.size(), 1u);
    // The text after the separator is the message of a failed element hook. No hook failed here,
    // so the report ends right after it.
    EXPECT_TRUE(reader.reported[0].ends_with(" - "));
    reader.ExpectRestored();
}

TEST_F(FileReaderTest, NotSilentShowsTheCollectedMessages) {
    EXPECT_FALSE(ValidateExample("invalid.xml", false));
    ASSERT_EQ(boxes.shown.size(), 1u);
    // When messages were collected, the box shows the list and not the exception's text.
    EXPECT_EQ(boxes.shown[0], reader.Validator->Messages->Text());
    EXPECT_EQ(reader.reported.size(), 1u) << "reported whether silent or not";
}

TEST_F(FileReaderTest, MalformedExampleEndsInAFatalError) {
    EXPECT_FALSE(ValidateExample("malformed.xml", false));
    const MessageList& messages = *reader.Validator->Messages;
    // Broken markup ends the parse at once, so there is one entry. Being fatal, it has the
    // negative status code in its heading and the position on its second line.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_THAT(messages.Strings(0), StartsWith("XML Validation Fatal Error (-"));
    EXPECT_THAT(messages.Strings(0), HasSubstr("\r\nLine: 7 Column: "));
    EXPECT_EQ(boxes.shown, std::vector<std::string>{messages.Text()});
    reader.ExpectRestored();
}

TEST_F(FileReaderTest, SchemaThatCannotBeAddedShowsTheFailureText) {
    reader.Silent = false;
    reader.FileName = Example("valid.xml");
    // The schema is well-formed XML but refers to a type it does not define, so it fails when
    // added, before the document is opened. With no message list to show, the box falls back on
    // the exception's text and the separator.
    EXPECT_FALSE(reader.Validate(dir.Write(
        "broken.xsd",
        "<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema'><xs:element name='a' type='Missing'/></xs:schema>")));
    EXPECT_FALSE(reader.Validator->Messages) << "no document was begun";
    ASSERT_EQ(reader.hooks.size(), 1u);
    EXPECT_THAT(reader.hooks[0].text, HasSubstr("Missing"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], reader.hooks[0].text + " - ");
    reader.ExpectRestored();
}

TEST_F(FileReaderTest, FreshReaderKeepsOrReplacesTheParser) {
    // Held, so that a replacement cannot be built at the same address.
    const ComPtr<IVBSAXXMLReader> held = reader.SAXReader;
    IVBSAXXMLReader* first = held.get();
    EXPECT_TRUE(ValidateExample("valid.xml"));
    EXPECT_EQ(reader.SAXReader.get(), first);
    // With the flag cleared, the next validation builds a new parser. The default handlers must be
    // attached to that one as well, which ExpectRestored checks at the end.
    reader.FreshReader = false;
    EXPECT_TRUE(ValidateExample("valid.xml"));
    EXPECT_NE(reader.SAXReader.get(), first);
    EXPECT_FALSE(reader.FreshReader) << "the reader never changes it itself";
    reader.ExpectRestored();
}

TEST_F(FileReaderTest, FailingElementHookEndsTheParseAndReachesTheErrorHook) {
    reader.FileName = Example("valid.xml");
    reader.refuseAtStart = 3;
    EXPECT_FALSE(reader.Parse());
    EXPECT_EQ(reader.starts, 3);
    ASSERT_EQ(reader.hooks.size(), 1u);
    EXPECT_FALSE(reader.hooks[0].validating);
    ASSERT_EQ(reader.reported.size(), 1u);
    // The report joins two sources: the parser's failure, which names startElement, and the hook's
    // own message from LastError.
    EXPECT_THAT(reader.reported[0], HasSubstr("startElement"));
    EXPECT_TRUE(reader.reported[0].ends_with(" - element refused by the hook"));
    EXPECT_EQ(reader.ContentHandler->LastError, "element refused by the hook");
}

// The document below the refused element was never read: whatever came
// before, it cannot be called valid.
TEST_F(FileReaderTest, ValidatingHookThatFailsLeavesTheDocumentInvalid) {
    reader.refuseAtValidatedStart = 2;
    EXPECT_FALSE(ValidateExample("valid.xml"));
    EXPECT_EQ(reader.validatedStarts, 2);
    EXPECT_FALSE(reader.Validator->IsValid);
    // The list exists because the document had begun, and the interruption itself is entered in
    // it.
    ASSERT_TRUE(reader.Validator->Messages);
    EXPECT_THAT(reader.Validator->Messages->Text(), HasSubstr("stopped the parse in startElement"));
    ASSERT_EQ(reader.hooks.size(), 1u);
    EXPECT_TRUE(reader.hooks[0].validating);
    reader.ExpectRestored();
}

// Failures that happen before any element event: an old hook message
// would otherwise still stand in LastError and reach their text.
TEST_F(FileReaderTest, HookMessageOfAnEarlierParseIsNotInALaterFailure) {
    reader.FileName = Example("valid.xml");
    reader.refuseAtStart = 1;
    EXPECT_FALSE(reader.Parse());
    ASSERT_EQ(reader.reported.size(), 1u);
    EXPECT_TRUE(reader.reported[0].ends_with(" - element refused by the hook"));

    reader.FileName = dir.PathOf("absent.xml");
    EXPECT_FALSE(reader.Parse());
    reader.FileName = Example("valid.xml");
    EXPECT_FALSE(reader.Validate(dir.Write("broken.xsd", "<nope/>")));
    // One report for each failure: the refused element, the absent file and the unusable schema.
    // The loop starts at 1 because the first one rightly carries the hook's message.
    ASSERT_EQ(reader.reported.size(), 3u);
    for (std::size_t i = 1; i < reader.reported.size(); ++i) {
        EXPECT_THAT(reader.reported[i], Not(HasSubstr("refused"))) << i;
        EXPECT_TRUE(reader.reported[i].ends_with(" - ")) << i;
    }
}

TEST_F(FileReaderTest, ParseWithDefaultHandlersStopsAtTheFirstError) {
    reader.FileName = Example("valid.xml");
    EXPECT_TRUE(reader.Parse());
    reader.FileName = Example("malformed.xml");
    EXPECT_FALSE(reader.Parse());
    // The successful parse added nothing, so this one report belongs to malformed.xml.
    ASSERT_EQ(reader.reported.size(), 1u);
    EXPECT_TRUE(reader.reported[0].ends_with(" - "));
}

TEST_F(FileReaderTest, ParseWithEmptyFileNameFailsQuietly) {
    reader.Silent = false;
    EXPECT_FALSE(reader.Parse());
    EXPECT_TRUE(reader.hooks.empty());
    EXPECT_TRUE(boxes.shown.empty());
    std::u16string left;
    EXPECT_FALSE(TakeErrorDescription(left)) << "no description left behind for a later failure";
}

TEST_F(FileReaderTest, FinishedParsingSentinelIsNotAnError) {
    reader.Silent = false;
    // The sentinel is recognised by its text alone, carried in an ordinary exception. The
    // overridden hook still records the call, so only the box and the report are checked.
    reader.DoParseError(Exception(std::string(kFinishedParsing)));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(reader.reported.empty());
}

TEST_F(FileReaderTest, NotSilentWithoutMessagesShowsTheText) {
    reader.Silent = false;
    reader.FileName = dir.PathOf("absent.xml");
    // A plain parse collects no messages, so the box has to show the failure text itself.
    EXPECT_FALSE(reader.Parse());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_THAT(boxes.shown[0], HasSubstr("absent.xml"));
    EXPECT_TRUE(boxes.shown[0].ends_with(" - "));
}

TEST_F(FileReaderTest, MissingParserIsReportedNotTouched) {
    // Clearing the flag forces a new parser to be built, and the creation failure makes that step
    // fail.
    reader.FreshReader = false;
    SetCreationFailure(REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(ValidateExample("valid.xml"));
    // The forced failure lasts until it is reset, and would otherwise make the last validation of
    // this test fail too.
    SetCreationFailure(S_OK);
    EXPECT_FALSE(reader.SAXReader);
    ASSERT_EQ(reader.hooks.size(), 1u);
    EXPECT_EQ(reader.hooks[0].text, "Class not registered");
    // Parse does not build a missing parser but reports it; only Validate builds one, as the last
    // line shows.
    EXPECT_FALSE(reader.Parse());
    ASSERT_EQ(reader.hooks.size(), 2u);
    EXPECT_THAT(reader.hooks[1].text, HasSubstr("No SAX parser"));
    EXPECT_TRUE(ValidateExample("valid.xml")) << "the next validation builds a parser again";
}

TEST(FileReaderLifetimeTest, ConstructionFailurePassesToTheCaller) {
    SetCreationFailure(REGDB_E_CLASSNOTREG);
    try {
        TXMLFileReader reader;
        // The failure is reset on both ways out, so that it cannot reach later tests. It has to
        // happen before FAIL, which returns from the test.
        SetCreationFailure(S_OK);
        FAIL() << "constructed";
    } catch (const EOleSysError& e) {
        SetCreationFailure(S_OK);
        EXPECT_EQ(e.Message(), "Class not registered");
    }
}

TEST(FileReaderLifetimeTest, DefaultHandlersLiveUntilTheLastHolderLetsGo) {
    ComPtr<TSAXContentHandler> kept;
    {
        TXMLFileReader reader;
        kept = reader.ContentHandler;
        EXPECT_EQ(kept->RefCount(), 3u) << "the reader, the parser and us";
    }
    // The end of the reader also dropped the parser's reference, so the handler now lives by this
    // pointer alone.
    EXPECT_EQ(kept->RefCount(), 1u);
}

TEST(FileReaderLifetimeTest, ExamplesValidateAsExpected) {
    struct Case {
        const char* file;
        bool valid;
    };
    for (const Case& c : {Case{"valid.xml", true}, Case{"invalid.xml", false}, Case{"malformed.xml", false}}) {
        // A new reader for each file, so no verdict can depend on the file before it.
        TXMLFileReader reader;
        reader.Silent = true;
        reader.FileName = Example(c.file);
        EXPECT_EQ(reader.Validate(Example("FileMapping.xsd")), c.valid) << c.file;
    }
}

}  // namespace
}  // namespace ostrel::test
