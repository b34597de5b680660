// The validating handler: put on the parser for the length of a validation
// run, as content handler and error handler at once. It keeps the verdict
// on the current document and the formatted texts of its reports.
#pragma once

#include <memory>
#include <string>

#include "Callback.h"
#include "MSXML6_TLB.h"
#include "uMessageList.h"

class TSAXValidator : public IVBSAXLocator,
                      public IVBSAXErrorHandler,
                      public IMXSchemaDeclHandler,
                      public IVBSAXContentHandler {
public:
    bool IsValid = false;
    std::string LastMessage;
    // Absent until the first document start; shared, so that a run's outcome
    // keeps the list after the validator has begun another.
    std::shared_ptr<MessageList> Messages;
    NotifyCallback OnStartElement;

    TSAXValidator() = default;
    TSAXValidator(const TSAXValidator&) = delete;
    TSAXValidator& operator=(const TSAXValidator&) = delete;
    ~TSAXValidator() = default;

    // The seven operations every face begins with, shared by all four.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(unsigned* count) override;
    HRESULT GetTypeInfo(unsigned index, LCID locale, void** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, const char16_t** names, unsigned nameCount, LCID locale,
                          DISPID* dispIds) override;
    HRESULT Invoke(DISPID member, REFIID iid, LCID locale, std::uint16_t flags, void* params, Variant* result,
                   void* exceptionInfo, unsigned* argumentError) override;

    // IVBSAXLocator
    HRESULT get_columnNumber(std::int32_t* column) override;
    HRESULT get_lineNumber(std::int32_t* line) override;
    HRESULT get_publicId(WideString* publicId) override;
    HRESULT get_systemId(WideString* systemId) override;

    // IVBSAXErrorHandler
    HRESULT error(IVBSAXLocator* locator, WideView message, HRESULT code) override;
    HRESULT fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) override;
    HRESULT ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) override;

    // IMXSchemaDeclHandler
    HRESULT schemaElementDecl(IUnknown* schemaElementDecl) override;

    // IVBSAXContentHandler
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

    // The faces, as the reader hands them to the parser.
    IVBSAXContentHandler* ContentFace() { return this; }
    IVBSAXErrorHandler* ErrorFace() { return this; }

private:
    static MessageDetail DetailOf(MessageKind kind, IVBSAXLocator* locator, WideView message, HRESULT code);
    void Record(MessageDetail detail);
};
