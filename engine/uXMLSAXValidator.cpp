/*
 * Keeps the verdict and the messages of a validation while the parser reads the document.
 * startDocument begins a new list with a true verdict; error and fatalError turn the verdict
 * false, and DetailOf gathers the facts that Record formats and adds to the list. Warnings can
 * join the list but leave the verdict alone. Handler bodies that may throw run inside StatusOf, so
 * an exception becomes a status for the parser. The reader draws on IsValid and Messages
 * afterwards.
 */
#include "uXMLSAXValidator.h"

#include <algorithm>
#include <stdexcept>

#include "com/FailureTrap.h"
#include "com/LateBound.h"
#include "com/WideText.h"
#include "ReportPlace.h"

namespace {

// A line is required: without one the exception ends the report before Record is reached, and the
// calling handler's StatusOf turns it into a status.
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

// The place of the report, where its locator knows one; a report without
// it is still a report.
IReportPlace* AskPlace(IVBSAXLocator* locator) {
    // A successful QueryInterface hands over a reference, so the caller must call Release on the
    // result; DetailOf does so after its last question.
    void* served = nullptr;
    if (!locator || FAILED(locator->QueryInterface(IID_IReportPlace, &served)) || !served) return nullptr;
    return static_cast<IReportPlace*>(served);
}

// A failed query gives an empty path, the same value DetailOf uses for a report without a place.
std::string AskElementPath(IReportPlace& place) {
    WideString path;
    return SUCCEEDED(place.get_elementPath(&path)) ? ToNarrow(path) : std::string();
}

MessageDetail::RejectedChildPlace AskRejectedChild(IReportPlace& place) {
    MessageDetail::RejectedChildPlace child;
    // A failed call may have filled some of the fields already, so a fresh value is returned
    // instead of child.
    if (FAILED(place.get_rejectedChild(&child.Index, &child.Line, &child.Column))) return {};
    return child;
}

}  // namespace

// The seven common operations.

HRESULT TSAXValidator::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

// The count is constant because the reader owns this object through a unique_ptr: Release never
// deletes it, and the parser must be detached before the owner lets it go.
ULONG TSAXValidator::AddRef() { return 1; }
ULONG TSAXValidator::Release() { return 1; }

HRESULT TSAXValidator::GetTypeInfoCount(unsigned* count) { return LateBoundStubs::TypeInfoCount(count); }

HRESULT TSAXValidator::GetTypeInfo(unsigned, LCID, void** typeInfo) { return LateBoundStubs::TypeInfo(typeInfo); }

HRESULT TSAXValidator::GetIDsOfNames(REFIID, const char16_t**, unsigned nameCount, LCID, DISPID* dispIds) {
    return LateBoundStubs::IDsOfNames(nameCount, dispIds);
}

HRESULT TSAXValidator::Invoke(DISPID, REFIID, LCID, std::uint16_t, void*, Variant*, void*, unsigned* argumentError) {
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

void TSAXValidator::Record(MessageDetail detail) {
    // Formatted before the move below empties detail, and before the list is checked, so
    // LastMessage is set even when there is no list to join.
    LastMessage = FormattedText(detail);
    if (!Messages) {
        // A report before any document start has no list to join.
        if (detail.Kind != MessageKind::Warning) throw std::logic_error("no message list before a document");
        return;
    }
    Messages->Add(std::move(detail));
}

// The facts of a report, asked of its locator; the column is kept for other
// front ends even where the report's text has none.
MessageDetail TSAXValidator::DetailOf(MessageKind kind, IVBSAXLocator* locator, WideView message, HRESULT code) {
    // Line and column are asked first because both calls can throw; at that point no reference to
    // a place is held yet.
    const std::int32_t line = AskLine(locator);
    const std::int32_t column = AskColumn(locator);
    IReportPlace* place = AskPlace(locator);
    if (!place) return MakeMessageDetail(kind, line, column, code, ToNarrow(message), {});
    MessageDetail detail = MakeMessageDetail(kind, line, column, code, ToNarrow(message), AskElementPath(*place));
    detail.RejectedChild = AskRejectedChild(*place);
    place->Release();
    return detail;
}

HRESULT TSAXValidator::error(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return StatusOf([&] {
        // Set before anything that can throw, so the document stays invalid even if its report
        // cannot be recorded.
        IsValid = false;
        // A full list only counts: the report's facts are not asked for.
        if (Messages && Messages->Full()) {
            // CountErrors includes these: a full list with 100 error entries that then meets 3
            // more errors stands for 103.
            Messages->CountUnrecordedError();
            return;
        }
        Record(DetailOf(MessageKind::Error, locator, message, code));
    });
}

// There is no check for a full list here, unlike in error: a fatal error is always gathered and
// handed to Record.
HRESULT TSAXValidator::fatalError(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return StatusOf([&] {
        IsValid = false;
        Record(DetailOf(MessageKind::FatalError, locator, message, code));
    });
}

HRESULT TSAXValidator::ignorableWarning(IVBSAXLocator* locator, WideView message, HRESULT code) {
    return StatusOf([&] {
        // On a full list a warning is dropped uncounted, since totals cover errors only;
        // LastMessage keeps its earlier text too.
        if (Messages && Messages->Full()) return;
        Record(DetailOf(MessageKind::Warning, locator, message, code));
    });
}

// IMXSchemaDeclHandler

HRESULT TSAXValidator::schemaElementDecl(IUnknown*) { return S_OK; }

// IVBSAXContentHandler

HRESULT TSAXValidator::putref_documentLocator(IVBSAXLocator*) { return S_OK; }

HRESULT TSAXValidator::startDocument() {
    return StatusOf([&] {
        LastMessage.clear();
        Messages = std::make_shared<MessageList>();
        // The error methods only ever turn this false, so each document needs it set to true
        // again. It means no error so far, not that the document was read to its end.
        IsValid = true;
    });
}

HRESULT TSAXValidator::endDocument() { return S_OK; }
HRESULT TSAXValidator::startPrefixMapping(WideView, WideView) { return S_OK; }
HRESULT TSAXValidator::endPrefixMapping(WideView) { return S_OK; }

HRESULT TSAXValidator::startElement(WideView, WideView, WideView, IVBSAXAttributes*) {
    return StatusOf([&] {
        // A throwing callback gives the parser a status from StatusOf, but its text is not kept
        // here as ElementEvent keeps it in the default handler.
        if (OnStartElement) OnStartElement(this);
    });
}

HRESULT TSAXValidator::endElement(WideView, WideView, WideView) { return S_OK; }
HRESULT TSAXValidator::characters(WideView) { return S_OK; }
HRESULT TSAXValidator::ignorableWhitespace(WideView) { return S_OK; }
HRESULT TSAXValidator::processingInstruction(WideView, WideView) { return S_OK; }
HRESULT TSAXValidator::skippedEntity(WideView) { return S_OK; }
