// The parser services: the SAX reader and the schema cache, the handler
// interfaces the parser calls, and their creation. Texts are wide (UTF-16);
// texts handed to a handler are views that are valid for that call only.
#pragma once

#include <cstdint>
#include <string_view>

#include "com/ComTypes.h"
#include "com/OleErrors.h"
#include "com/Variant.h"
#include "com/WideText.h"

extern const IID IID_IVBSAXXMLReader;
extern const IID IID_IXMLDOMSchemaCollection2;
extern const IID IID_IVBSAXContentHandler;
extern const IID IID_IVBSAXErrorHandler;
extern const IID IID_IVBSAXLocator;
extern const IID IID_IVBSAXAttributes;
extern const IID IID_IMXSchemaDeclHandler;

extern const CLSID CLSID_SAXXMLReader60;
extern const CLSID CLSID_XMLSchemaCache60;

struct IVBSAXLocator : IDispatch {
    virtual HRESULT get_columnNumber(std::int32_t* column) = 0;
    virtual HRESULT get_lineNumber(std::int32_t* line) = 0;
    virtual HRESULT get_publicId(WideString* publicId) = 0;
    virtual HRESULT get_systemId(WideString* systemId) = 0;

protected:
    ~IVBSAXLocator() = default;
};

// The attributes of one element start; the views stay valid for that call.
struct IVBSAXAttributes : IDispatch {
    virtual HRESULT get_length(std::int32_t* length) = 0;
    virtual HRESULT getURI(std::int32_t index, WideView* uri) = 0;
    virtual HRESULT getLocalName(std::int32_t index, WideView* localName) = 0;
    virtual HRESULT getQName(std::int32_t index, WideView* qName) = 0;
    virtual HRESULT getValue(std::int32_t index, WideView* value) = 0;

protected:
    ~IVBSAXAttributes() = default;
};

struct IVBSAXContentHandler : IDispatch {
    virtual HRESULT putref_documentLocator(IVBSAXLocator* locator) = 0;
    virtual HRESULT startDocument() = 0;
    virtual HRESULT endDocument() = 0;
    virtual HRESULT startPrefixMapping(WideView prefix, WideView namespaceURI) = 0;
    virtual HRESULT endPrefixMapping(WideView prefix) = 0;
    virtual HRESULT startElement(WideView namespaceURI, WideView localName, WideView qName,
                                 IVBSAXAttributes* attributes) = 0;
    virtual HRESULT endElement(WideView namespaceURI, WideView localName, WideView qName) = 0;
    virtual HRESULT characters(WideView text) = 0;
    virtual HRESULT ignorableWhitespace(WideView text) = 0;
    virtual HRESULT processingInstruction(WideView target, WideView data) = 0;
    virtual HRESULT skippedEntity(WideView name) = 0;

protected:
    ~IVBSAXContentHandler() = default;
};

struct IVBSAXErrorHandler : IDispatch {
    virtual HRESULT error(IVBSAXLocator* locator, WideView message, HRESULT code) = 0;
    virtual HRESULT fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) = 0;
    virtual HRESULT ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) = 0;

protected:
    ~IVBSAXErrorHandler() = default;
};

struct IMXSchemaDeclHandler : IDispatch {
    virtual HRESULT schemaElementDecl(IUnknown* schemaElementDecl) = 0;

protected:
    ~IMXSchemaDeclHandler() = default;
};

struct IVBSAXXMLReader : IDispatch {
    virtual HRESULT getFeature(WideView name, VARIANT_BOOL* value) = 0;
    virtual HRESULT putFeature(WideView name, VARIANT_BOOL value) = 0;
    virtual HRESULT putProperty(WideView name, const Variant& value) = 0;
    virtual HRESULT get_contentHandler(IVBSAXContentHandler** handler) = 0;
    virtual HRESULT putref_contentHandler(IVBSAXContentHandler* handler) = 0;
    virtual HRESULT get_errorHandler(IVBSAXErrorHandler** handler) = 0;
    virtual HRESULT putref_errorHandler(IVBSAXErrorHandler* handler) = 0;
    virtual HRESULT parseURL(WideView url) = 0;

protected:
    ~IVBSAXXMLReader() = default;
};

struct IXMLDOMSchemaCollection2 : IDispatch {
    virtual HRESULT add(WideView namespaceURI, const Variant& schema) = 0;
    virtual HRESULT get_length(std::int32_t* length) = 0;

protected:
    ~IXMLDOMSchemaCollection2() = default;
};

// Apartment initialisation: the first call of the process initialises the
// parser library, the matching last CoUninitialize terminates it. Nested
// pairs are counted; the first gives S_OK, the others S_FALSE.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

constexpr std::uint32_t CLSCTX_INPROC_SERVER = 1;

// Creation by class identifier. Fails with CO_E_NOTINITIALIZED before
// CoInitialize, and with REGDB_E_CLASSNOTREG for an unknown class.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, std::uint32_t context, REFIID iid, void** object);

// Creation that raises EOleSysError on failure, as the engine uses it.
ComPtr<IVBSAXXMLReader> CreateSAXXMLReader60();
ComPtr<IXMLDOMSchemaCollection2> CreateXMLSchemaCache60();

// The parser's names for its features and properties.
inline constexpr std::u16string_view kFeatureSchemaValidation = u"schema-validation";
inline constexpr std::u16string_view kFeatureExhaustiveErrors = u"exhaustive-errors";
inline constexpr std::u16string_view kPropertySchemas = u"schemas";
