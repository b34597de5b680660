/*
 * Calls the default content and error handlers directly, without a parser, and checks the status
 * each call returns. Hooks stands in for the reader: it is bound to the handlers' callbacks, notes
 * what arrives and can throw. The remaining tests cover the COM side, which is reference counts,
 * interface queries and the late-bound calls that are not implemented.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "FixedLocator.h"
#include "uXMLSAXContentHandler.h"

namespace ostrel::test {
namespace {

struct Hooks {
    bool fail = false;
    int calls = 0;
    // Starts as a non-null marker, so a null sender can be told from a callback that never ran. It
    // is only compared, never dereferenced.
    TSender sender = reinterpret_cast<TSender>(1);
    std::string reported;
    void Element(TSender from) {
        ++calls;
        sender = from;
        if (fail) throw std::runtime_error("hook refused the element");
    }
    void Text(std::string_view text) { reported = text; }
};

TEST(ContentHandlerTest, ElementEventsCallTheirCallbackWithNullSender) {
    ComPtr<TSAXContentHandler> handler(new TSAXContentHandler());
    Hooks hooks;
    handler->OnStartElement = NotifyCallback::Bind<&Hooks::Element>(&hooks);
    handler->OnEndElement = NotifyCallback::Bind<&Hooks::Element>(&hooks);
    EXPECT_EQ(handler->startElement(u"", u"a", u"a", nullptr), S_OK);
    EXPECT_EQ(handler->endElement(u"", u"a", u"a"), S_OK);
    EXPECT_EQ(hooks.calls, 2);
    EXPECT_EQ(hooks.sender, nullptr);
}

TEST(ContentHandlerTest, FailingHookLeavesItsMessageUntilTheNextEvent) {
    ComPtr<TSAXContentHandler> handler(new TSAXContentHandler());
    Hooks hooks;
    hooks.fail = true;
    handler->OnEndElement = NotifyCallback::Bind<&Hooks::Element>(&hooks);
    // The exception does not leave the handler: it becomes a failure status, and its text stays in
    // LastError.
    EXPECT_EQ(handler->endElement(u"", u"a", u"a"), E_UNEXPECTED);
    EXPECT_EQ(handler->LastError, "hook refused the element");
    EXPECT_EQ(handler->characters(u"text"), S_OK);
    EXPECT_EQ(handler->LastError, "hook refused the element") << "only element events rewrite it";
    // An element event clears LastError even when no callback is bound to it.
    EXPECT_EQ(handler->startElement(u"", u"b", u"b", nullptr), S_OK) << "unset callback is skipped";
    EXPECT_EQ(handler->LastError, "");
}

TEST(ContentHandlerTest, OtherOperationsDoNothing) {
    ComPtr<TSAXContentHandler> handler(new TSAXContentHandler());
    EXPECT_EQ(handler->putref_documentLocator(nullptr), S_OK);
    EXPECT_EQ(handler->startDocument(), S_OK);
    EXPECT_EQ(handler->startPrefixMapping(u"p", u"urn:x"), S_OK);
    EXPECT_EQ(handler->processingInstruction(u"pi", u"data"), S_OK);
    EXPECT_EQ(handler->skippedEntity(u"e"), S_OK);
}

TEST(ErrorHandlerTest, ErrorsFailAndWarningsPass) {
    ComPtr<TSAXErrorHandler> handler(new TSAXErrorHandler());
    Hooks hooks;
    handler->OnError = TextCallback::Bind<&Hooks::Text>(&hooks);
    FixedLocator at(1, 1);
    // The answer depends on the kind of report and not on the status passed in: the warning below
    // carries the same code and still returns S_OK.
    EXPECT_EQ(handler->error(&at, u"bad", MakeStatus(0x80004005)), E_UNEXPECTED);
    EXPECT_EQ(handler->fatalError(&at, u"worse", MakeStatus(0x80004005)), E_UNEXPECTED);
    EXPECT_EQ(handler->ignorableWarning(&at, u"meh", MakeStatus(0x80004005)), S_OK);
    EXPECT_EQ(hooks.reported, "") << "report texts go no further than the handler";
    handler->ReportError("passed on");
    EXPECT_EQ(hooks.reported, "passed on");
    handler->OnError.Reset();
    handler->ReportError("nobody listens");
    EXPECT_EQ(hooks.reported, "passed on");
}

// Follows the count through a whole life: 0 after construction, 1 after AddRef, 3 after two
// successful queries, then back to 0 by three releases. Refused queries add nothing and set the
// out pointer to null. A raw pointer is used because a smart pointer would add references of its
// own.
template <class Handler>
void ExpectCountingAndQueries(REFIID own) {
    auto* handler = new Handler();
    EXPECT_EQ(handler->RefCount(), 0u) << "zero when construction ends";
    EXPECT_EQ(handler->AddRef(), 1u);
    void* object = nullptr;
    EXPECT_EQ(handler->QueryInterface(own, &object), S_OK);
    EXPECT_EQ(object, static_cast<void*>(static_cast<IUnknown*>(handler)));
    EXPECT_EQ(handler->QueryInterface(IID_IUnknown, &object), S_OK);
    EXPECT_EQ(handler->RefCount(), 3u);
    EXPECT_EQ(handler->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(handler->QueryInterface(IID_IVBSAXLocator, &object), E_NOINTERFACE);
    EXPECT_EQ(handler->Release(), 2u);
    EXPECT_EQ(handler->Release(), 1u);
    EXPECT_EQ(handler->Release(), 0u);  // destroyed here; the sanitizer build checks it
}

TEST(DefaultHandlerTest, CountedReferencesAndQueries) {
    ExpectCountingAndQueries<TSAXContentHandler>(IID_IVBSAXContentHandler);
    ExpectCountingAndQueries<TSAXErrorHandler>(IID_IVBSAXErrorHandler);
}

TEST(DefaultHandlerTest, LateBoundOperationsClearTheirOutArguments) {
    ComPtr<TSAXErrorHandler> handler(new TSAXErrorHandler());
    // Non-null beforehand, so that the clearing can be seen.
    void* info = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    DISPID ids[2] = {5, 6};
    const char16_t* names[2] = {u"a", u"b"};
    EXPECT_EQ(handler->GetIDsOfNames(IID_IUnknown, names, 2, 0, ids), E_NOTIMPL);
    // Each requested name gets -1, which is DISPID_UNKNOWN, instead of keeping its old value.
    EXPECT_EQ(ids[0], -1);
    EXPECT_EQ(ids[1], -1);
}

}  // namespace
}  // namespace ostrel::test
