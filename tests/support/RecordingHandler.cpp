/*
 * Turns the parser's callbacks into plain values that a test can compare. Content events other
 * than text pass through one Note, which stores a line starting with the event's name and fails if
 * a test chose that name. Character data is joined in a string of its own and leaves no event. The
 * error handler stores each report and answers with whatever status the test has set.
 */
#include "RecordingHandler.h"

#include "com/WideText.h"

namespace ostrel::test {

HRESULT RecordingContentHandler::Note(std::string event) {
    // The name ends at the first space; an event without one, such as "startDocument", is its own
    // name, as substr then keeps everything. It is copied out before the event is moved, and the
    // event is recorded even when the answer is a failure.
    const std::string name = event.substr(0, event.find(' '));
    events.push_back(std::move(event));
    return name == failOn ? E_UNEXPECTED : S_OK;
}

HRESULT RecordingContentHandler::putref_documentLocator(IVBSAXLocator*) { return Note("documentLocator"); }
HRESULT RecordingContentHandler::startDocument() { return Note("startDocument"); }
HRESULT RecordingContentHandler::endDocument() { return Note("endDocument"); }

HRESULT RecordingContentHandler::startPrefixMapping(WideView prefix, WideView uri) {
    return Note("startPrefixMapping " + ToNarrow(prefix) + "=" + ToNarrow(uri));
}

HRESULT RecordingContentHandler::endPrefixMapping(WideView prefix) {
    return Note("endPrefixMapping " + ToNarrow(prefix));
}

HRESULT RecordingContentHandler::startElement(WideView uri, WideView localName, WideView qName,
                                              IVBSAXAttributes* attributes) {
    std::string event = "startElement " + ToNarrow(qName) + " {" + ToNarrow(uri) + "}" + ToNarrow(localName);
    std::int32_t count = 0;
    attributes->get_length(&count);
    for (std::int32_t i = 0; i < count; ++i) {
        WideView uri, name, value;
        attributes->getURI(i, &uri);
        attributes->getQName(i, &name);
        attributes->getValue(i, &value);
        // An attribute b='1' in no namespace adds " b=1"; p:b='1' in namespace u adds " {u}p:b=1".
        event += " " + (uri.empty() ? "" : "{" + ToNarrow(uri) + "}") + ToNarrow(name) + "=" + ToNarrow(value);
    }
    return Note(std::move(event));
}

HRESULT RecordingContentHandler::endElement(WideView uri, WideView localName, WideView qName) {
    return Note("endElement " + ToNarrow(qName) + " {" + ToNarrow(uri) + "}" + ToNarrow(localName));
}

HRESULT RecordingContentHandler::characters(WideView text) {
    text_ += ToNarrow(text);
    // One run of text may come in several calls, so no event is noted; failOn is therefore checked
    // here as well.
    return failOn == "characters" ? E_UNEXPECTED : S_OK;
}

HRESULT RecordingContentHandler::ignorableWhitespace(WideView) { return S_OK; }

HRESULT RecordingContentHandler::processingInstruction(WideView target, WideView) {
    return Note("processingInstruction " + ToNarrow(target));
}

HRESULT RecordingContentHandler::skippedEntity(WideView name) { return Note("skippedEntity " + ToNarrow(name)); }

std::string RecordingContentHandler::Text() const { return text_; }

HRESULT RecordingErrorHandler::Note(const char* kind, IVBSAXLocator* locator, WideView message, HRESULT code) {
    // Line and column start at 0 and stay so when the locator fails without writing them.
    Report report{kind, 0, 0, code, ToNarrow(message)};
    locator->get_lineNumber(&report.line);
    locator->get_columnNumber(&report.column);
    reports.push_back(std::move(report));
    return answer;
}

HRESULT RecordingErrorHandler::error(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return Note("error", locator, message, code);
}

HRESULT RecordingErrorHandler::fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return Note("fatalError", locator, message, code);
}

HRESULT RecordingErrorHandler::ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return Note("warning", locator, message, code);
}

}  // namespace ostrel::test
