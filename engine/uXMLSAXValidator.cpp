#include "uXMLSAXValidator.h"

#include <algorithm>
#include <stdexcept>

#include "com/FailureTrap.h"
#include "com/LateBound.h"
#include "com/WideText.h"
#include "ReportPlace.h"

namespace {

const char kSeparator[] = "------------";

std::int32_t AskLine(IVBSAXLocator* locator) {
    std::int32_t line = 0;
    if (!locator || FAILED(locator->get_lineNumber(&line)))
        throw std::runtime_error("the report's locator gave no line");
    return line;
}

std::int32_t AskColumn(IVBSAXLocator* locator) {
    std::int32_t column = 0;
    if (!locator || FAILED(locator->get_columnNumber(&column)))
        throw std::runtime_error("the report's locator gave no column");
    return column;
}

// The element path, where the report's locator knows one; a report
// without it is still a report.
std::string AskElementPath(IVBSAXLocator* locator) {
    void* served = nullptr;
    if (!locator || FAILED(locator->QueryInterface(IID_IReportPlace, &served)) || !served) return {};
    auto* place = static_cast<IReportPlace*>(served);
    WideString path;
    const HRESULT status = place->get_elementPath(&path);
    place->Release();
    return SUCCEEDED(status) ? ToNarrow(path) : std::string();
}

void AppendPosition(std::string& text, std::int32_t line, std::int32_t column) {
    text += "\r\nLine: ";
    text += std::to_string(line);
    text += " Column: ";
    text += std::to_string(column);
}

}  // namespace

std::string FormatValidationError(std::int32_t line, std::string_view message) {
    std::string text = "XML Validation Error (Line: " + std::to_string(line) + ") - ";
    const std::size_t start = text.size();
    text += message;
    std::replace(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), '\'', '"');
    text += "\r\n";
    text += kSeparator;
    return text;
}

std::string FormatValidationFatalError(HRESULT code, std::string_view message, std::int32_t line,
                                       std::int32_t column) {
    std::string text = "XML Validation Fatal Error (" + std::to_string(code) + ") - ";
    text += message;
    AppendPosition(text, line, column);
    return text;
}

std::string FormatValidationWarning(HRESULT code, std::string_view message, std::int32_t line,
                                    std::int32_t column) {
    std::string text = "XML Validation Error (" + std::to_string(code) + ") - ";
    text += message;
    AppendPosition(text, line, column);
    return text;
}

// The seven common operations.

HRESULT TSAXValidator::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TSAXValidator::AddRef() { return 1; }
ULONG TSAXValidator::Release() { return 1; }

HRESULT TSAXValidator::GetTypeInfoCount(unsigned* count) { return LateBoundStubs::TypeInfoCount(count); }

HRESULT TSAXValidator::GetTypeInfo(unsigned, LCID, void** typeInfo) {
    return LateBoundStubs::TypeInfo(typeInfo);
}

HRESULT TSAXValidator::GetIDsOfNames(REFIID, const char16_t**, unsigned nameCount, LCID,
                                     DISPID* dispIds) {
    return LateBoundStubs::IDsOfNames(nameCount, dispIds);
}

HRESULT TSAXValidator::Invoke(DISPID, REFIID, LCID, std::uint16_t, void*, Variant*, void*,
                              unsigned* argumentError) {
    return LateBoundStubs::Invoke(argumentError);
}

// IVBSAXLocator: never given to the parser; nothing reads these values.

HRESULT TSAXValidator::get_columnNumber(std::int32_t* column) {
    if (column) *column = 0;
    return S_OK;
}

HRESULT TSAXValidator::get_lineNumber(std::int32_t* line) {
    if (line) *line = 0;
    return S_OK;
}

HRESULT TSAXValidator::get_publicId(WideString* publicId) {
    if (publicId) publicId->clear();
    return S_OK;
}

HRESULT TSAXValidator::get_systemId(WideString* systemId) {
    if (systemId) systemId->clear();
    return S_OK;
}

// IVBSAXErrorHandler

void TSAXValidator::Record(TMessageKind kind, std::string text, TMessageDetail detail) {
    LastMessage = text;
    if (!Messages) {
        // A report before any document start has no list to join.
        if (kind != TMessageKind::Warning) throw std::logic_error("no message list before a document");
        return;
    }
    Messages->Add(std::move(text), std::move(detail));
}

HRESULT TSAXValidator::error(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return StatusOf([&] {
        IsValid = false;
        const std::int32_t line = AskLine(locator);
        // The column is kept for other front ends; the error text has none.
        const std::int32_t column = AskColumn(locator);
        std::string raw = ToNarrow(message);
        std::string text = FormatValidationError(line, raw);
        Record(TMessageKind::Error, std::move(text),
               {TMessageKind::Error, line, column, code, std::move(raw), AskElementPath(locator)});
    });
}

HRESULT TSAXValidator::fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return StatusOf([&] {
        IsValid = false;
        const std::int32_t line = AskLine(locator);
        const std::int32_t column = AskColumn(locator);
        std::string raw = ToNarrow(message);
        std::string text = FormatValidationFatalError(code, raw, line, column);
        Record(TMessageKind::FatalError, std::move(text),
               {TMessageKind::FatalError, line, column, code, std::move(raw), AskElementPath(locator)});
    });
}

HRESULT TSAXValidator::ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return StatusOf([&] {
        const std::int32_t line = AskLine(locator);
        const std::int32_t column = AskColumn(locator);
        std::string raw = ToNarrow(message);
        std::string text = FormatValidationWarning(code, raw, line, column);
        Record(TMessageKind::Warning, std::move(text),
               {TMessageKind::Warning, line, column, code, std::move(raw), AskElementPath(locator)});
    });
}

// IMXSchemaDeclHandler

HRESULT TSAXValidator::schemaElementDecl(IUnknown*) { return S_OK; }

// IVBSAXContentHandler

HRESULT TSAXValidator::putref_documentLocator(IVBSAXLocator*) { return S_OK; }

HRESULT TSAXValidator::startDocument() {
    return StatusOf([&] {
        LastMessage.clear();
        Messages = std::make_shared<TMessageList>();
        IsValid = true;
    });
}

HRESULT TSAXValidator::endDocument() { return S_OK; }
HRESULT TSAXValidator::startPrefixMapping(WideView, WideView) { return S_OK; }
HRESULT TSAXValidator::endPrefixMapping(WideView) { return S_OK; }

HRESULT TSAXValidator::startElement(WideView, WideView, WideView, IVBSAXAttributes*) {
    return StatusOf([&] {
        if (OnStartElement) OnStartElement(this);
    });
}

HRESULT TSAXValidator::endElement(WideView, WideView, WideView) { return S_OK; }
HRESULT TSAXValidator::characters(WideView) { return S_OK; }
HRESULT TSAXValidator::ignorableWhitespace(WideView) { return S_OK; }
HRESULT TSAXValidator::processingInstruction(WideView, WideView) { return S_OK; }
HRESULT TSAXValidator::skippedEntity(WideView) { return S_OK; }
