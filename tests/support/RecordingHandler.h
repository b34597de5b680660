// A content and error handler for tests that writes down, in order, every
// call the real parser makes on it, and can answer one kind of call with a
// failure status.
#pragma once

#include <string>
#include <vector>

#include "MSXML6_TLB.h"
#include "com/RefCounted.h"

namespace ostrel::test {

class RecordingContentHandler final : public RefCounted<IVBSAXContentHandler> {
public:
    std::vector<std::string> events;
    std::string failOn;  // an event name such as "startElement"; empty: never fail

    HRESULT putref_documentLocator(IVBSAXLocator* locator) override;
    HRESULT startDocument() override;
    HRESULT endDocument() override;
    HRESULT startPrefixMapping(WideView prefix, WideView uri) override;
    HRESULT endPrefixMapping(WideView prefix) override;
    HRESULT startElement(WideView uri, WideView localName, WideView qName, IVBSAXAttributes* attributes) override;
    HRESULT endElement(WideView uri, WideView localName, WideView qName) override;
    HRESULT characters(WideView text) override;
    HRESULT ignorableWhitespace(WideView text) override;
    HRESULT processingInstruction(WideView target, WideView data) override;
    HRESULT skippedEntity(WideView name) override;

    // All character data, joined.
    std::string Text() const;

protected:
    const IID& OwnInterface() const override { return IID_IVBSAXContentHandler; }

private:
    HRESULT Note(std::string event);
    std::string text_;
};

struct Report {
    std::string kind;  // "error", "fatalError" or "warning"
    std::int32_t line;
    std::int32_t column;
    HRESULT code;
    std::string message;
};

class RecordingErrorHandler final : public RefCounted<IVBSAXErrorHandler> {
public:
    std::vector<Report> reports;
    HRESULT answer = S_OK;

    HRESULT error(IVBSAXLocator* locator, WideView message, HRESULT code) override;
    HRESULT fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) override;
    HRESULT ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) override;

protected:
    const IID& OwnInterface() const override { return IID_IVBSAXErrorHandler; }

private:
    HRESULT Note(const char* kind, IVBSAXLocator* locator, WideView message, HRESULT code);
};

}  // namespace ostrel::test
