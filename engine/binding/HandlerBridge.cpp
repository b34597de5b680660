#include "HandlerBridge.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

#include <xercesc/framework/XMLValidityCodes.hpp>
#include <xercesc/util/XMLString.hpp>

#include "ErrorCodes.h"
#include "FileInput.h"
#include "MessageText.h"
#include "com/WideText.h"

namespace ostrel::binding {
namespace {

std::int32_t Clamped(std::uint64_t value) {
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value < most ? value : most);
}

WideView ViewOf(const XMLCh* text) { return text ? WideView(text) : WideView(); }

HRESULT ServeOnly(REFIID iid, REFIID own, IUnknown* self, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != own) return E_NOINTERFACE;
    *object = self;
    return S_OK;
}

std::u16string WithPosition(std::u16string_view message, std::uint64_t line, std::uint64_t column) {
    std::u16string text(message);
    if (line == 0) return text;
    std::string position = " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    text.append(position.begin(), position.end());
    return text;
}

}  // namespace

// ParseLocator

void ParseLocator::Fix(std::uint64_t line, std::uint64_t column, std::u16string_view elementPath) {
    fixed_ = true;
    line_ = line;
    column_ = column;
    elementPath_ = elementPath;
}

void ParseLocator::FixRejectedChild(std::size_t index, std::optional<ChildStarts::Place> start) {
    rejectedChild_ = Clamped(index);
    rejectedChildStart_ = start.value_or(ChildStarts::Place{0, 0});
}

void ParseLocator::Unfix() {
    fixed_ = false;
    elementPath_ = {};
    rejectedChild_ = -1;
    rejectedChildStart_ = {0, 0};
}

std::uint64_t ParseLocator::Line() const {
    if (fixed_) return line_;
    return live_ ? live_->getLineNumber() : 0;
}

std::uint64_t ParseLocator::Column() const {
    if (fixed_) return column_;
    return live_ ? live_->getColumnNumber() : 0;
}

HRESULT ParseLocator::QueryInterface(REFIID iid, void** object) {
    if (object && iid == IID_IReportPlace) {
        *object = static_cast<IReportPlace*>(this);
        return S_OK;
    }
    return ServeOnly(iid, IID_IVBSAXLocator, static_cast<IVBSAXLocator*>(this), object);
}

HRESULT ParseLocator::get_columnNumber(std::int32_t* column) {
    if (!column) return E_POINTER;
    *column = Clamped(Column());
    return S_OK;
}

HRESULT ParseLocator::get_lineNumber(std::int32_t* line) {
    if (!line) return E_POINTER;
    *line = Clamped(Line());
    return S_OK;
}

HRESULT ParseLocator::get_publicId(WideString* publicId) {
    if (!publicId) return E_POINTER;
    publicId->assign(live_ && live_->getPublicId() ? live_->getPublicId() : u"");
    return S_OK;
}

HRESULT ParseLocator::get_systemId(WideString* systemId) {
    if (!systemId) return E_POINTER;
    systemId->assign(live_ && live_->getSystemId() ? live_->getSystemId() : u"");
    return S_OK;
}

HRESULT ParseLocator::get_elementPath(WideString* path) {
    if (!path) return E_POINTER;
    path->assign(elementPath_);
    return S_OK;
}

HRESULT ParseLocator::get_rejectedChild(std::int32_t* index, std::int32_t* line, std::int32_t* column) {
    if (!index || !line || !column) return E_POINTER;
    *index = rejectedChild_;
    *line = static_cast<std::int32_t>(rejectedChildStart_.line);
    *column = static_cast<std::int32_t>(rejectedChildStart_.column);
    return S_OK;
}

// AttributesView

HRESULT AttributesView::QueryInterface(REFIID iid, void** object) {
    return ServeOnly(iid, IID_IVBSAXAttributes, this, object);
}

bool AttributesView::InRange(std::int32_t index) const {
    return attributes_ && index >= 0 && static_cast<XMLSize_t>(index) < attributes_->getLength();
}

HRESULT AttributesView::get_length(std::int32_t* length) {
    if (!length) return E_POINTER;
    *length = attributes_ ? static_cast<std::int32_t>(attributes_->getLength()) : 0;
    return S_OK;
}

HRESULT AttributesView::getURI(std::int32_t index, WideView* uri) {
    if (!uri || !InRange(index)) return E_INVALIDARG;
    *uri = ViewOf(attributes_->getURI(index));
    return S_OK;
}

HRESULT AttributesView::getLocalName(std::int32_t index, WideView* localName) {
    if (!localName || !InRange(index)) return E_INVALIDARG;
    *localName = ViewOf(attributes_->getLocalName(index));
    return S_OK;
}

HRESULT AttributesView::getQName(std::int32_t index, WideView* qName) {
    if (!qName || !InRange(index)) return E_INVALIDARG;
    *qName = ViewOf(attributes_->getQName(index));
    return S_OK;
}

HRESULT AttributesView::getValue(std::int32_t index, WideView* value) {
    if (!value || !InRange(index)) return E_INVALIDARG;
    *value = ViewOf(attributes_->getValue(index));
    return S_OK;
}

// HandlerBridge

HandlerBridge::HandlerBridge(IVBSAXContentHandler* content, IVBSAXErrorHandler* errors,
                             bool exhaustive, ElementPath& path, MemoryBudget& budget)
    : content_(content), errors_(errors), exhaustive_(exhaustive), path_(path), childStarts_(budget),
      budget_(budget) {
    path_.Restart();
}

void HandlerBridge::PollObserver() {
    eventsSincePoll_ = 0;
    if (observer_ && observer_->StopRequested()) StopCancelled();
}

void HandlerBridge::StopForHandler(const char* operation) {
    std::string text = std::string("The content handler stopped the parse in ") + operation;
    // Not yet reported: the error handler hears of it, so that a validator
    // never judges a document it was stopped from reading to its end.
    throw ParseStop{codes::kHandlerStopped, std::u16string(text.begin(), text.end()), false};
}

void HandlerBridge::setDocumentLocator(const xercesc::Locator* const locator) {
    documentLocator_.Follow(locator);
    if (content_) Check(content_->putref_documentLocator(&documentLocator_), "putref_documentLocator");
}

void HandlerBridge::startDocument() {
    documentStarted_ = true;
    if (content_) Check(content_->startDocument(), "startDocument");
    if (!leftOut_.empty()) DeliverLeftOut();
}

// Before anything of the document: a schema set with a document left out
// may judge the document by less than its author meant, and whoever reads
// the outcome must be told, whatever the verdict.
void HandlerBridge::DeliverLeftOut() {
    std::vector<std::string> leftOut;
    leftOut.swap(leftOut_);
    if (!errors_) return;
    for (const std::string& sentence : leftOut) {
        // About no element and no place in the document.
        const HeldReport report{Severity::Warning, codes::kDocumentLeftOut, ToWide(sentence), 0, 0, kNoRejectedChild};
        Charge(report, report.message.size());
        reportLocator_.Fix(0, 0);
        const HRESULT status = errors_->ignorableWarning(&reportLocator_, report.message, report.code);
        reportLocator_.Unfix();
        if (FAILED(status)) throw ParseStop{report.code, report.message, true};
    }
}

void HandlerBridge::endDocument() {
    if (!held_.empty()) DeliverHeld();
    if (content_) Check(content_->endDocument(), "endDocument");
}

void HandlerBridge::startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) {
    if (content_) Check(content_->startPrefixMapping(ViewOf(prefix), ViewOf(uri)), "startPrefixMapping");
}

void HandlerBridge::endPrefixMapping(const XMLCh* const prefix) {
    if (content_) Check(content_->endPrefixMapping(ViewOf(prefix)), "endPrefixMapping");
}

void HandlerBridge::startElement(const XMLCh* const uri, const XMLCh* const localname,
                                 const XMLCh* const qname, const xercesc::Attributes& attrs) {
    // Text the parent may not hold is reported only when the next start tag
    // is seen; everything else held here is about the tag being started.
    if (!held_.empty()) DeliverHeldAboutText();
    const WideView local = ViewOf(localname);
    // An unprefixed element's qualified name is its local name, at the same address.
    const WideView qualified = qname == localname ? local : ViewOf(qname);
    CountEvent();
    path_.Push(qualified, local);
    childStarts_.Start(documentLocator_.Line(), documentLocator_.Column());
    if (!held_.empty()) DeliverHeld(&attrs);
    if (!content_) return;
    attributes_.Show(&attrs);
    const HRESULT status = content_->startElement(UriView(uri), local, qualified, &attributes_);
    attributes_.Show(nullptr);
    Check(status, "startElement");
}

// An end tag names the element it closes, and the path kept that element's
// names at its start: they are not measured again.
void HandlerBridge::endElement(const XMLCh* const uri, const XMLCh* const, const XMLCh* const) {
    if (!held_.empty()) DeliverHeld();
    if (content_)
        Check(content_->endElement(UriView(uri), path_.CurrentLocalName(), path_.CurrentName()), "endElement");
    path_.Pop();
    childStarts_.End();
}

// The parser keeps each namespace text at one address for the whole parse
// (a bridge serves one parse), and elements mostly share a namespace: its
// length is measured only when the address changes.
WideView HandlerBridge::UriView(const XMLCh* uri) {
    if (uri != lastUri_) {
        lastUri_ = uri;
        lastUriView_ = ViewOf(uri);
    }
    return lastUriView_;
}

void HandlerBridge::characters(const XMLCh* const chars, const XMLSize_t length) {
    CountEvent();
    if (!held_.empty()) DeliverHeld();  // a problem in the text of the current element
    if (content_) Check(content_->characters(WideView(chars, length)), "characters");
}

void HandlerBridge::ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) {
    if (!held_.empty()) DeliverHeld();
    if (content_) Check(content_->ignorableWhitespace(WideView(chars, length)), "ignorableWhitespace");
}

void HandlerBridge::processingInstruction(const XMLCh* const target, const XMLCh* const data) {
    if (content_)
        Check(content_->processingInstruction(ViewOf(target), ViewOf(data)), "processingInstruction");
}

void HandlerBridge::skippedEntity(const XMLCh* const name) {
    if (content_) Check(content_->skippedEntity(ViewOf(name)), "skippedEntity");
}

void HandlerBridge::NoteFailure(HRESULT code, std::u16string_view message, std::uint64_t line,
                                std::uint64_t column) {
    if (failed_) return;  // the first failure is the one the parse gives
    failed_ = true;
    failureCode_ = code;
    failureDescription_ = WithPosition(message, line, column);
}

void HandlerBridge::Report(Severity severity, HRESULT code, std::u16string_view message,
                           std::u16string_view, std::uint64_t line, std::uint64_t column,
                           std::size_t rejectedChild) {
    held_.push_back({severity, code, TidyMessage(message), line, column, rejectedChild});
    // A fatal error ends the parse: nothing follows to wait for.
    if (severity == Severity::Fatal) DeliverHeld();
}

void HandlerBridge::DeliverHeld(const xercesc::Attributes* attributes) {
    const std::u16string path = path_.Text();
    std::vector<HeldReport> reports;
    reports.swap(held_);
    const AttributeIndex index(attributes);
    for (const HeldReport& report : reports) Deliver(report, path, attributes ? &index : nullptr);
}

bool HandlerBridge::IsAboutText(HRESULT code) {
    return code == codes::kValidityBase + xercesc::XMLValid::NoCharDataInCM ||
           code == codes::kValidityBase + xercesc::XMLValid::NonWSContent;
}

void HandlerBridge::DeliverHeldAboutText() {
    const auto firstOther = std::stable_partition(held_.begin(), held_.end(),
                                                  [](const HeldReport& r) { return IsAboutText(r.code); });
    if (firstOther == held_.begin()) return;
    std::vector<HeldReport> aboutText(std::make_move_iterator(held_.begin()), std::make_move_iterator(firstOther));
    held_.erase(held_.begin(), firstOther);
    const std::u16string path = path_.Text();
    for (const HeldReport& report : aboutText) Deliver(report, path, nullptr);
}

void HandlerBridge::Charge(const HeldReport& report, std::size_t messageLength) {
    if (report.severity == Severity::Fatal || charged_ >= kMaxRecordedMessages) return;
    ++charged_;
    if (!budget_.Take(kReportedMessageBytes + 2 * messageLength))
        throw ParseStop{codes::kMemoryBudget, ToWide(budget_.OverrunText()), false};
}

void HandlerBridge::Deliver(const HeldReport& report, std::u16string_view path,
                            const AttributeIndex* attributes) {
    const std::u16string place = PlaceOf(path, AttributeConcerned(report.message, attributes));
    const std::u16string message = Located(place, report.message);
    if (report.severity != Severity::Warning) NoteFailure(report.code, message, report.line, report.column);
    if (!errors_) return;
    Charge(report, message.size());
    reportLocator_.Fix(report.line, report.column, place);
    // Held until the end tag of the element whose child it is about.
    if (report.rejectedChild != kNoRejectedChild)
        reportLocator_.FixRejectedChild(report.rejectedChild, childStarts_.Child(report.rejectedChild));
    HRESULT status = S_OK;
    switch (report.severity) {
        case Severity::Warning: status = errors_->ignorableWarning(&reportLocator_, message, report.code); break;
        case Severity::Error: status = errors_->error(&reportLocator_, message, report.code); break;
        case Severity::Fatal: status = errors_->fatalError(&reportLocator_, message, report.code); break;
    }
    reportLocator_.Unfix();
    if (FAILED(status) || (report.severity == Severity::Error && !exhaustive_))
        throw ParseStop{report.code, WithPosition(message, report.line, report.column), true};
}

void HandlerBridge::Stop(ParseStop& stop) {
    TellStop(stop, documentLocator_.Line(), documentLocator_.Column());
}

void HandlerBridge::ReportStop(ParseStop& stop) {
    documentLocator_.Follow(nullptr);
    TellStop(stop, 0, 0);
}

void HandlerBridge::TellStop(ParseStop& stop, std::uint64_t line, std::uint64_t column) {
    if (stop.reported) return;
    stop.reported = true;
    try {
        if (!held_.empty()) DeliverHeld();
    } catch (const ParseStop&) {
        // the parse is ending anyway; the stop below is the reason
    }
    if (documentStarted_ && errors_) {
        reportLocator_.Fix(line, column);
        errors_->fatalError(&reportLocator_, stop.description, stop.code);
        reportLocator_.Unfix();
    }
    stop.description = WithPosition(stop.description, line, column);
}

}  // namespace ostrel::binding
