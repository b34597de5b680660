// The default handlers, attached to the parser whenever no validation runs.
// The content handler turns element starts and ends into events; the error
// handler turns every error and fatal error into a failure that ends the
// parse, and ignores warnings.
#pragma once

#include <string>

#include "Callback.h"
#include "MSXML6_TLB.h"
#include "com/RefCounted.h"

class TSAXContentHandler final : public RefCounted<IVBSAXContentHandler> {
public:
    NotifyCallback OnStartElement;
    NotifyCallback OnEndElement;
    std::string LastError;

    TSAXContentHandler() = default;

    HRESULT putref_documentLocator(IVBSAXLocator* locator) override;
    HRESULT startDocument() override;
    HRESULT endDocument() override;
    HRESULT startPrefixMapping(WideView prefix, WideView namespaceURI) override;
    HRESULT endPrefixMapping(WideView prefix) override;
    HRESULT startElement(WideView namespaceURI, WideView localName, WideView qName,
                         IVBSAXAttributes* attributes) override;
    HRESULT endElement(WideView namespaceURI, WideView localName, WideView qName) override;
    HRESULT characters(WideView text) override;
    HRESULT ignorableWhitespace(WideView text) override;
    HRESULT processingInstruction(WideView target, WideView data) override;
    HRESULT skippedEntity(WideView name) override;

protected:
    const IID& OwnInterface() const override { return IID_IVBSAXContentHandler; }

private:
    HRESULT ElementEvent(const NotifyCallback& callback);
};

class TSAXErrorHandler final : public RefCounted<IVBSAXErrorHandler> {
public:
    TextCallback OnError;

    TSAXErrorHandler() = default;

    HRESULT error(IVBSAXLocator* locator, WideView message, HRESULT code) override;
    HRESULT fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) override;
    HRESULT ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) override;

    // Hands `text` to OnError, when it is set.
    void ReportError(std::string_view text);

protected:
    const IID& OwnInterface() const override { return IID_IVBSAXErrorHandler; }

private:
    static HRESULT Fail(const char* prefix, WideView message, HRESULT code);
};
