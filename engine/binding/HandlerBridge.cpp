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

ChildStarts::Place PlaceAt(std::uint64_t line, std::uint64_t column) {
    return {static_cast<std::uint32_t>(Clamped(line)), static_cast<std::uint32_t>(Clamped(column))};
}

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

// The rejected child's name as its path spells it. A prefix the child
// declared itself is out of scope at its parent's end tag; the parser then
// still has the name as written when the child has no declaration.
std::u16string RejectedChildName(const ContentFacts& content, const NamespaceScope& namespaces) {
    std::u16string name = namespaces.NameOf(content.rejectedUri, content.rejectedLocalName);
    const bool prefixed = content.rejectedRawName.size() > content.rejectedLocalName.size();
    if (name.starts_with(u'{') && prefixed && content.rejectedRawName.ends_with(content.rejectedLocalName))
        return std::u16string(content.rejectedRawName);
    return name;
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

HandlerBridge::HandlerBridge(IVBSAXContentHandler* content, IVBSAXErrorHandler* errors, bool exhaustive,
                             ElementPath& path, MemoryBudget& budget)
    : content_(content),
      errors_(errors),
      exhaustive_(exhaustive),
      path_(path),
      childStarts_(budget),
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
        const HeldReport report{Severity::Warning, codes::kDocumentLeftOut, ToWide(sentence), 0, 0};
        Charge(report, report.message.size());
        reportLocator_.Fix(0, 0);
        const HRESULT status = errors_->ignorableWarning(&reportLocator_, report.message, report.code);
        reportLocator_.Unfix();
        if (FAILED(status)) throw ParseStop{report.code, report.message, true};
    }
}

void HandlerBridge::endDocument() {
    DeliverUndeclared();
    if (!held_.empty()) DeliverHeld();
    if (content_) Check(content_->endDocument(), "endDocument");
}

void HandlerBridge::startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) {
    namespaces_.Bind(ViewOf(prefix), ViewOf(uri));
    if (content_) Check(content_->startPrefixMapping(ViewOf(prefix), ViewOf(uri)), "startPrefixMapping");
}

void HandlerBridge::endPrefixMapping(const XMLCh* const prefix) {
    namespaces_.Unbind(ViewOf(prefix));
    if (content_) Check(content_->endPrefixMapping(ViewOf(prefix)), "endPrefixMapping");
}

void HandlerBridge::startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                                 const xercesc::Attributes& attrs) {
    // Text the parent may not hold is reported only when the next start tag
    // is seen; everything else held here is about the tag being started.
    if (!held_.empty()) DeliverHeldAboutText();
    const WideView local = ViewOf(localname);
    // An unprefixed element's qualified name is its local name, at the same address.
    const WideView qualified = qname == localname ? local : ViewOf(qname);
    CountEvent();
    path_.Push(qualified, local);
    const std::uint64_t line = documentLocator_.Line();
    const std::uint64_t column = documentLocator_.Column();
    childStarts_.Start(line, column);
    tagEnd_ = PlaceAt(line, column);
    if (references_.HasUnplaced()) references_.PlaceInStartTag(path_.Text(), attrs);
    if (!held_.empty()) DeliverHeldAtStart(attrs);
    if (!content_) return;
    attributes_.Show(&attrs);
    const HRESULT status = content_->startElement(UriView(uri), local, qualified, &attributes_);
    attributes_.Show(nullptr);
    Check(status, "startElement");
}

// An end tag names the element it closes, and the path kept that element's
// names at its start: they are not measured again.
void HandlerBridge::endElement(const XMLCh* const uri, const XMLCh* const, const XMLCh* const) {
    if (!undeclared_.empty() && undeclared_.back().parentDepth == childStarts_.Depth()) ResolveUndeclared();
    // A reference in the element's value is read at its end tag.
    if (references_.HasUnplaced()) references_.PlaceInContent(path_.Text());
    if (!held_.empty()) DeliverHeld();
    if (content_)
        Check(content_->endElement(UriView(uri), path_.CurrentLocalName(), path_.CurrentName()), "endElement");
    path_.Pop();
    childStarts_.End();
    tagEnd_ = PlaceAt(documentLocator_.Line(), documentLocator_.Column());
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
    if (content_) Check(content_->processingInstruction(ViewOf(target), ViewOf(data)), "processingInstruction");
}

void HandlerBridge::skippedEntity(const XMLCh* const name) {
    if (content_) Check(content_->skippedEntity(ViewOf(name)), "skippedEntity");
}

void HandlerBridge::NoteFailure(HRESULT code, std::u16string_view message, std::uint64_t line, std::uint64_t column) {
    if (failed_) return;  // the first failure is the one the parse gives
    failed_ = true;
    failureCode_ = code;
    failureDescription_ = WithPosition(message, line, column);
}

void HandlerBridge::Report(Severity severity, HRESULT code, std::u16string_view message, std::u16string_view,
                           std::uint64_t line, std::uint64_t column, const ContentFacts* content) {
    HeldReport report{severity, code, TidyMessage(message), line, column};
    if (content && !content->rejectedText.empty()) {
        const ChildStarts::Place start = TextStart(content->rejectedText, line, column);
        report.line = start.line;
        report.column = start.column;
    } else if (content) {
        // Named now, while the element's namespace declarations are in scope.
        if (const std::u16string expected = ExpectedText(*content, namespaces_); !expected.empty())
            report.message += u"; " + expected;
        if (content->rejectedChild != kNoRejectedChild) {
            report.rejectedChild = content->rejectedChild;
            report.rejectedName = RejectedChildName(*content, namespaces_);
            report.rejectedPosition = content->rejectedPosition;
        }
    }
    held_.push_back(std::move(report));
    // A fatal error ends the parse: nothing follows to wait for.
    if (severity == Severity::Fatal) DeliverHeld();
}

void HandlerBridge::ForwardReference(std::uint64_t number, std::u16string_view value) {
    references_.Made(number, value, documentLocator_.Line(), documentLocator_.Column());
}

void HandlerBridge::ForwardReferenceDeclared(std::uint64_t number) { references_.Forget(number); }

// A value never declared as an ID is reported where it was first
// referenced, after what arrived before it.
void HandlerBridge::ReportDangling(std::uint64_t number, Severity severity, HRESULT code, std::u16string_view message,
                                   std::u16string_view systemId, std::uint64_t line, std::uint64_t column) {
    const ForwardReferences::Spot* spot = references_.Find(number);
    if (!spot) return Report(severity, code, message, systemId, line, column, nullptr);
    if (!held_.empty()) DeliverHeld();
    Deliver({severity, code, TidyMessage(message), spot->line, spot->column}, spot->place, nullptr);
    references_.Forget(number);
}

void HandlerBridge::DeliverHeld(const xercesc::Attributes* attributes) {
    const std::u16string path = path_.Text();
    std::vector<HeldReport> reports;
    reports.swap(held_);
    const AttributeIndex index(attributes);
    for (const HeldReport& report : reports) Deliver(report, path, attributes ? &index : nullptr);
}

bool HandlerBridge::IsUndeclared(HRESULT code) {
    return code == codes::kValidityBase + xercesc::XMLValid::ElementNotDefined ||
           code == codes::kValidityBase + xercesc::XMLValid::GrammarNotFound;
}

// The reports about a start tag. An element of a namespace without a
// grammar is told so once, not also as without a declaration; an element
// without a declaration is not also told that each of its attributes has
// none; and the report that an element has no declaration waits for its
// parent's end tag, where the parser may reject the same child (only the
// parser built from our source tells which child that is).
void HandlerBridge::DeliverHeldAtStart(const xercesc::Attributes& attributes) {
    if (std::any_of(held_.begin(), held_.end(), [](const HeldReport& r) { return IsUndeclared(r.code); }))
        std::erase_if(held_, [](const HeldReport& r) {
            return r.code == codes::kValidityBase + xercesc::XMLValid::AttNotDefinedForElement;
        });
    const auto noGrammar = std::find_if(held_.begin(), held_.end(), [](const HeldReport& r) {
        return r.code == codes::kValidityBase + xercesc::XMLValid::GrammarNotFound;
    });
    if (noGrammar != held_.end())
        std::erase_if(held_, [](const HeldReport& r) {
            return r.code == codes::kValidityBase + xercesc::XMLValid::ElementNotDefined;
        });
#if OSTREL_OWN_PARSER
    const std::size_t parentDepth = childStarts_.Depth() - 1;
    const bool parentWaits = !undeclared_.empty() && undeclared_.back().parentDepth == parentDepth;
    const auto undeclared =
        std::find_if(held_.begin(), held_.end(), [](const HeldReport& r) { return IsUndeclared(r.code); });
    if (parentDepth > 0 && !parentWaits && undeclared != held_.end()) {
        Undeclared waiting{parentDepth, childStarts_.CurrentIndex(), std::move(*undeclared), path_.Text()};
        held_.erase(undeclared);
        Wait(std::move(waiting));
    }
#endif
    if (!held_.empty()) DeliverHeld(&attributes);
}

std::size_t HandlerBridge::WaitingBytes(const Undeclared& waiting) {
    return sizeof(Undeclared) +
           sizeof(char16_t) * (waiting.path.size() + waiting.report.message.size() + waiting.report.rejectedName.size());
}

void HandlerBridge::Wait(Undeclared waiting) {
    if (!budget_.Take(WaitingBytes(waiting)))
        throw ParseStop{codes::kMemoryBudget, ToWide(budget_.OverrunText()), false};
    undeclared_.push_back(std::move(waiting));
}

HandlerBridge::Undeclared HandlerBridge::StopWaiting(Undeclared waiting) {
    budget_.Give(WaitingBytes(waiting));
    return waiting;
}

// At the end tag of the parent of a child without a declaration: its
// report goes unless the parent's report of a rejected child names it.
void HandlerBridge::ResolveUndeclared() {
    const Undeclared waiting = StopWaiting(std::move(undeclared_.back()));
    undeclared_.pop_back();
    const bool rejected = std::any_of(held_.begin(), held_.end(),
                                      [&](const HeldReport& r) { return r.rejectedChild == waiting.childIndex; });
    if (!rejected) Deliver(waiting.report, waiting.path, nullptr);
}

// A parse that ends part-way still tells every problem it found.
void HandlerBridge::DeliverUndeclared() {
    std::vector<Undeclared> waiting;
    waiting.swap(undeclared_);
    for (Undeclared& report : waiting) {
        const Undeclared resolved = StopWaiting(std::move(report));
        Deliver(resolved.report, resolved.path, nullptr);
    }
}

bool HandlerBridge::IsAboutText(HRESULT code) {
    return code == codes::kValidityBase + xercesc::XMLValid::NoCharDataInCM ||
           code == codes::kValidityBase + xercesc::XMLValid::NonWSContent;
}

void HandlerBridge::DeliverHeldAboutText() {
    const auto firstOther =
        std::stable_partition(held_.begin(), held_.end(), [](const HeldReport& r) { return IsAboutText(r.code); });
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

// Text is reported where it starts to matter: at its first character that
// is not white space. The parser stands where it ends; lines are counted
// back from there, and a column from the line break before that character
// or, on the line where the text began, from the tag before it.
ChildStarts::Place HandlerBridge::TextStart(std::u16string_view text, std::uint64_t line, std::uint64_t column) const {
    std::size_t first = 0;
    while (first < text.size() &&
           (text[first] == u' ' || text[first] == u'\t' || text[first] == u'\n' || text[first] == u'\r'))
        ++first;
    if (first == text.size()) first = 0;
    const auto breaksAfter = static_cast<std::uint64_t>(std::count(text.begin() + first, text.end(), u'\n'));
    const std::uint64_t startLine = line > breaksAfter ? line - breaksAfter : 1;
    const std::size_t breakBefore = first == 0 ? std::u16string_view::npos : text.rfind(u'\n', first - 1);
    std::uint64_t startColumn = 1;
    if (breakBefore != std::u16string_view::npos) startColumn = first - breakBefore;
    else if (breaksAfter == 0 && column > text.size() - first) startColumn = column - (text.size() - first);
    else if (tagEnd_.line == startLine) startColumn = tagEnd_.column + first;
    return PlaceAt(startLine, startColumn);
}

// A rejected child is reported where it starts, with its own path: the
// parent's end tag, where the parser judges it, may be far away.
HandlerBridge::ReportPlace HandlerBridge::PlaceOfReport(const HeldReport& report, std::u16string_view path) const {
    const std::optional<ChildStarts::Place> start =
        report.rejectedChild == kNoRejectedChild ? std::nullopt : childStarts_.Child(report.rejectedChild);
    if (!start) return {std::u16string(path), report.line, report.column};
    std::u16string childPath(path == u"/" ? u"" : path);
    childPath += u'/';
    childPath += report.rejectedName;
    if (report.rejectedPosition > 1) {
        const std::string position = "[" + std::to_string(report.rejectedPosition) + "]";
        childPath.append(position.begin(), position.end());
    }
    return {std::move(childPath), start->line, start->column};
}

void HandlerBridge::Deliver(const HeldReport& report, std::u16string_view path, const AttributeIndex* attributes) {
    const ReportPlace at = PlaceOfReport(report, path);
    const std::u16string place = PlaceOf(at.path, AttributeConcerned(report.message, attributes));
    const std::u16string message = Located(place, report.message);
    if (report.severity != Severity::Warning) NoteFailure(report.code, message, at.line, at.column);
    if (!errors_) return;
    Charge(report, message.size());
    reportLocator_.Fix(at.line, at.column, place);
    if (report.rejectedChild != kNoRejectedChild)
        reportLocator_.FixRejectedChild(report.rejectedChild, childStarts_.Child(report.rejectedChild));
    HRESULT status = S_OK;
    switch (report.severity) {
        case Severity::Warning:
            status = errors_->ignorableWarning(&reportLocator_, message, report.code);
            break;
        case Severity::Error:
            status = errors_->error(&reportLocator_, message, report.code);
            break;
        case Severity::Fatal:
            status = errors_->fatalError(&reportLocator_, message, report.code);
            break;
    }
    reportLocator_.Unfix();
    if (FAILED(status) || (report.severity == Severity::Error && !exhaustive_))
        throw ParseStop{report.code, WithPosition(message, at.line, at.column), true};
}

void HandlerBridge::Stop(ParseStop& stop) { TellStop(stop, documentLocator_.Line(), documentLocator_.Column()); }

void HandlerBridge::ReportStop(ParseStop& stop) {
    documentLocator_.Follow(nullptr);
    TellStop(stop, 0, 0);
}

void HandlerBridge::TellStop(ParseStop& stop, std::uint64_t line, std::uint64_t column) {
    if (stop.reported) return;
    stop.reported = true;
    try {
        DeliverUndeclared();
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
