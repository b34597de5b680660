/*
 * Forwards element starts and ends to callbacks and answers the parser with a status that lets it
 * go on or stops it. An exception from a callback ends in ElementEvent, which keeps its text in
 * LastError, where the reader's DoParseError picks it up. Errors the parser itself reports go
 * through Fail, which refuses to continue.
 */
#include "uXMLSAXContentHandler.h"

#include "com/FailureTrap.h"
#include "com/OleErrors.h"
#include "com/WideText.h"

// TSAXContentHandler

HRESULT TSAXContentHandler::putref_documentLocator(IVBSAXLocator*) { return S_OK; }
HRESULT TSAXContentHandler::startDocument() { return S_OK; }
HRESULT TSAXContentHandler::endDocument() { return S_OK; }
HRESULT TSAXContentHandler::startPrefixMapping(WideView, WideView) { return S_OK; }
HRESULT TSAXContentHandler::endPrefixMapping(WideView) { return S_OK; }

HRESULT TSAXContentHandler::ElementEvent(const NotifyCallback& callback) {
    const auto failure = FailureOf([&] {
        if (callback) callback(nullptr);
    });
    if (!failure) {
        LastError.clear();
        return S_OK;
    }
    // Copying the text can itself run out of memory; the trap keeps that from the parser, which
    // gets E_UNEXPECTED regardless.
    StatusOf([&] { LastError = *failure; });
    return E_UNEXPECTED;
}

HRESULT TSAXContentHandler::startElement(WideView, WideView, WideView, IVBSAXAttributes*) {
    return ElementEvent(OnStartElement);
}

HRESULT TSAXContentHandler::endElement(WideView, WideView, WideView) { return ElementEvent(OnEndElement); }

HRESULT TSAXContentHandler::characters(WideView) { return S_OK; }
HRESULT TSAXContentHandler::ignorableWhitespace(WideView) { return S_OK; }
HRESULT TSAXContentHandler::processingInstruction(WideView, WideView) { return S_OK; }
HRESULT TSAXContentHandler::skippedEntity(WideView) { return S_OK; }

// TSAXErrorHandler

HRESULT TSAXErrorHandler::Fail(const char* prefix, WideView message, HRESULT code) {
    // The code is written as a signed decimal: 0x80004005 gives "XML Error (-2147467259) - "
    // before the message.
    StatusOf([&] {
        std::u16string text = ToWide(std::string(prefix) + std::to_string(code) + ") - ");
        text += message;
        // The failure ends the parse; its text goes no further than here.
        throw Exception(ToNarrow(text));
    });
    return E_UNEXPECTED;
}

HRESULT TSAXErrorHandler::error(IVBSAXLocator*, WideView message, HRESULT code) {
    return Fail("XML Error (", message, code);
}

HRESULT TSAXErrorHandler::fatalError(IVBSAXLocator*, WideView message, HRESULT code) {
    return Fail("XML Fatal Error (", message, code);
}

HRESULT TSAXErrorHandler::ignorableWarning(IVBSAXLocator*, WideView, HRESULT) { return S_OK; }

// The reader calls this from DoParseError; error and fatalError do not.
void TSAXErrorHandler::ReportError(std::string_view text) {
    if (OnError) OnError(text);
}
