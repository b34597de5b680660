// Carries the parser's events to the handler objects of the SAX reader:
// content events to the content handler, reports to the error handler. A
// handler's failure status ends the parse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/ContentHandler.hpp>

#include "MSXML6_TLB.h"
#include "com/LateBound.h"
#include "ReportPlace.h"
#include "ChildStarts.h"
#include "ElementPath.h"
#include "ForwardReferences.h"
#include "MemoryBudget.h"
#include "MessageText.h"
#include "NamespaceScope.h"
#include "ParseStop.h"
#include "ReportingParser.h"

namespace ostrel::binding {

// A locator whose lifetime is the parse: counting references on it changes
// nothing, and handlers must not keep it beyond the call they were given it in.
// Fixed at a report, it also tells the element the report is about.
class ParseLocator final : public WithoutLateBinding<IVBSAXLocator>, public IReportPlace {
public:
    void Follow(const xercesc::Locator* live) { live_ = live; }
    void Fix(std::uint64_t line, std::uint64_t column, std::u16string_view elementPath = {});
    // Fixed at a report that the element's content model rejected a child:
    // that child's index and where it started, until Unfix.
    void FixRejectedChild(std::size_t index, std::optional<ChildStarts::Place> start);
    void Unfix();
    std::uint64_t Line() const;
    std::uint64_t Column() const;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT get_columnNumber(std::int32_t* column) override;
    HRESULT get_lineNumber(std::int32_t* line) override;
    HRESULT get_publicId(WideString* publicId) override;
    HRESULT get_systemId(WideString* systemId) override;
    HRESULT get_elementPath(WideString* path) override;
    HRESULT get_rejectedChild(std::int32_t* index, std::int32_t* line, std::int32_t* column) override;

private:
    const xercesc::Locator* live_ = nullptr;
    bool fixed_ = false;
    std::int32_t rejectedChild_ = -1;
    ChildStarts::Place rejectedChildStart_{0, 0};
    std::uint64_t line_ = 0;
    std::uint64_t column_ = 0;
    std::u16string_view elementPath_;
};

// The attributes of the element being started, valid for that call.
class AttributesView final : public WithoutLateBinding<IVBSAXAttributes> {
public:
    void Show(const xercesc::Attributes* attributes) { attributes_ = attributes; }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT get_length(std::int32_t* length) override;
    HRESULT getURI(std::int32_t index, WideView* uri) override;
    HRESULT getLocalName(std::int32_t index, WideView* localName) override;
    HRESULT getQName(std::int32_t index, WideView* qName) override;
    HRESULT getValue(std::int32_t index, WideView* value) override;

private:
    bool InRange(std::int32_t index) const;
    const xercesc::Attributes* attributes_ = nullptr;
};

class HandlerBridge final : public xercesc::ContentHandler, public ErrorSink {
public:
    // `path` is kept up for this document from its start (see
    // ElementPath::Restart); it may come from earlier documents. Each report
    // handed on is charged to `budget` (which outlives the bridge) for the
    // record and the report text a handler makes of it, as many as a message
    // list records.
    HandlerBridge(IVBSAXContentHandler* content, IVBSAXErrorHandler* errors, bool exhaustive, ElementPath& path,
                  MemoryBudget& budget);

    // Schema documents left out of the schema set, each told in one
    // sentence: the error handler hears of each as a warning, without a
    // place, once the document has begun.
    void TellLeftOut(std::vector<std::string> leftOut) { leftOut_ = std::move(leftOut); }

    // ContentHandler
    void setDocumentLocator(const xercesc::Locator* const locator) override;
    void startDocument() override;
    void endDocument() override;
    void startPrefixMapping(const XMLCh* const prefix, const XMLCh* const uri) override;
    void endPrefixMapping(const XMLCh* const prefix) override;
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;
    void characters(const XMLCh* const chars, const XMLSize_t length) override;
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length) override;
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override;
    void skippedEntity(const XMLCh* const name) override;

    // ErrorSink
    void Report(Severity severity, HRESULT code, std::u16string_view message, std::u16string_view systemId,
                std::uint64_t line, std::uint64_t column, const ContentFacts* content) override;
    void ForwardReference(std::uint64_t number, std::u16string_view value) override;
    void ForwardReferenceDeclared(std::uint64_t number) override;
    void ReportDangling(std::uint64_t number, Severity severity, HRESULT code, std::u16string_view message,
                        std::u16string_view systemId, std::uint64_t line, std::uint64_t column) override;

    // A failure that ends the parse but came from outside the reports (an
    // entity limit, a refused resource): the error handler hears of it as a
    // fatal error, once the document has begun. Stop is told while the
    // parser runs and gives the current position; ReportStop comes after it
    // has unwound, when there is no position left to give.
    void Stop(ParseStop& stop) override;
    void ReportStop(ParseStop& stop);

    // Asks `observer` (kept by the caller for the whole parse; null for
    // none) every few thousand elements and texts whether to stop.
    void Watch(IRunObserver* observer) { observer_ = observer; }

    bool HasFailure() const { return failed_; }
    HRESULT FailureCode() const { return failureCode_; }
    const std::u16string& FailureDescription() const { return failureDescription_; }

private:
    // A report waits for the next event, which tells which element it
    // concerns: Xerces reports a start tag's problems before the element
    // starts, problems in text before the text, and content problems
    // before the element ends.
    struct HeldReport {
        Severity severity;
        HRESULT code;
        std::u16string message;
        std::uint64_t line;
        std::uint64_t column;
        // A child the element's content model rejected: its index, and its
        // name and position among its same-named siblings for its path.
        std::size_t rejectedChild = kNoRejectedChild;
        std::u16string rejectedName = {};
        std::uint64_t rejectedPosition = 1;
    };
    // The place a report is about: its element's path, or its rejected
    // child's; and where that is in the document.
    struct ReportPlace {
        std::u16string path;
        std::uint64_t line;
        std::uint64_t column;
    };
    ReportPlace PlaceOfReport(const HeldReport& report, std::u16string_view path) const;
    // Where the first character of `text` that is not white space is,
    // given that the text ends at `line` and `column`.
    ChildStarts::Place TextStart(std::u16string_view text, std::uint64_t line, std::uint64_t column) const;
    void Deliver(const HeldReport& report, std::u16string_view path, const AttributeIndex* attributes);
    void DeliverHeld(const xercesc::Attributes* attributes = nullptr);
    void DeliverHeldAtStart(const xercesc::Attributes& attributes);
    void ResolveUndeclared();
    void DeliverUndeclared();
    static bool IsUndeclared(HRESULT code);
    void DeliverHeldAboutText();
    static bool IsAboutText(HRESULT code);
    WideView UriView(const XMLCh* uri);
    // After every handler call: the test inline, the stop out of line.
    void Check(HRESULT status, const char* operation) {
        if (FAILED(status)) StopForHandler(operation);
    }
    [[noreturn, gnu::noinline]] static void StopForHandler(const char* operation);
    // Per event only the count; the observer is asked out of line.
    void CountEvent() {
        if (++eventsSincePoll_ == kEventsBetweenPolls) [[unlikely]]
            PollObserver();
    }
    [[gnu::noinline]] void PollObserver();
    // Few enough that a slow content handler still stops soon.
    static constexpr std::uint32_t kEventsBetweenPolls = 4096;
    void TellStop(ParseStop& stop, std::uint64_t line, std::uint64_t column);
    void NoteFailure(HRESULT code, std::u16string_view message, std::uint64_t line, std::uint64_t column);
    void Charge(const HeldReport& report, std::size_t messageLength);
    void DeliverLeftOut();

    IVBSAXContentHandler* content_;
    IVBSAXErrorHandler* errors_;
    bool exhaustive_;
    ParseLocator documentLocator_;
    ParseLocator reportLocator_;
    AttributesView attributes_;
    ElementPath& path_;
    ChildStarts childStarts_;
    NamespaceScope namespaces_;
    // Where the last start or end tag ended: where text after it starts.
    ChildStarts::Place tagEnd_{1, 1};
    const XMLCh* lastUri_ = nullptr;
    WideView lastUriView_;
    std::vector<HeldReport> held_;
    // An element without a declaration whose parent's content model may
    // reject it at its end tag: one problem, told once. Its report waits
    // for that end tag and goes only if the parent's report names another
    // child. At most one per open parent.
    struct Undeclared {
        std::size_t parentDepth;
        std::size_t childIndex;
        HeldReport report;
        std::u16string path;
    };
    // A waiting report keeps its element's path, as deep as the document:
    // it counts in the run's budget until it is resolved.
    static std::size_t WaitingBytes(const Undeclared& waiting);
    void Wait(Undeclared waiting);
    Undeclared StopWaiting(Undeclared waiting);
    std::vector<Undeclared> undeclared_;
    bool documentStarted_ = false;
    bool failed_ = false;
    HRESULT failureCode_ = S_OK;
    std::u16string failureDescription_;
    IRunObserver* observer_ = nullptr;
    std::uint32_t eventsSincePoll_ = 0;
    MemoryBudget& budget_;
    std::size_t charged_ = 0;  // reports charged, fatal errors aside
    // Where each value referenced before its ID was declared was first
    // referenced, for the report if it never is.
    ForwardReferences references_{budget_};
    std::vector<std::string> leftOut_;
};

}  // namespace ostrel::binding
