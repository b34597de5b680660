/*
 * Keeps a reader's settings (features, numeric limits, schemas, handlers and a run observer) and
 * parses one local file with them. Features and numeric properties are looked up by name to a
 * pointer to the member that holds the value, which the callers then read or write through.
 * parseURL is the exception barrier around Parse, which opens the file, takes its own references
 * to the handlers, picks the cache's kept parser or builds one for this document, and charges
 * memory to a budget. RunParse then does the parsing on a large stack and returns any failure as a
 * stop, which Parse turns into an HRESULT with a description.
 */
#include "SaxReader.h"

#include <functional>
#include <new>
#include <optional>

#include "com/ErrorInfo.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "Locations.h"
#include "HandlerBridge.h"
#include "MemoryBudget.h"
#include "ParserThread.h"
#include "ParseStop.h"
#include "ReportingParser.h"
#include "XercesPlatform.h"

namespace ostrel::binding {
namespace {

HRESULT UnknownName(std::string_view what, WideView name) {
    return FailWith(codes::kUnknownName,
                    "The SAX reader has no " + std::string(what) + " named '" + ToNarrow(name) + "'");
}

constexpr char16_t kOutOfMemoryText[] = u"The document needs more memory than the system gives";

// Accepts only an unsigned 64-bit value above 0. A VT_UI8 of 4096 gives 4096, while a VT_UI8 of 0
// or a signed VT_I4 of 4096 gives nothing.
std::optional<std::uint64_t> NumberIn(const Variant& value) {
    if (value.vt() != VT_UI8 || value.ullVal() == 0) return std::nullopt;
    return value.ullVal();
}

// Runs the parse and turns every way it can end into a stop, or none.
std::optional<ParseStop> RunParse(ReportingParser& parser, FileInputSource& input, HandlerBridge& bridge,
                                  const MemoryBudget& budget) {
    try {
        parser.parse(input);
        return std::nullopt;
    } catch (...) {
        // A cancel noticed by the parser's memory ends the parse as a
        // request it could not serve would.
        ParseStop stop = parser.Memory().Cancelled() ? CancelledStop() : StopForCurrentFailure(kOutOfMemoryText);
        // Running out of memory has two causes that call for different answers: the document went
        // over the budget set for the reader, or the system itself had no more to give. Only the
        // first is renamed to a budget stop, with the budget's own text.
        if (stop.code == codes::kOutOfMemory && budget.Overrun())
            stop = ParseStop{codes::kMemoryBudget, ToWide(budget.OverrunText())};
        bridge.ReportStop(stop);
        return stop;
    }
}

}  // namespace

SAXXMLReader60::SAXXMLReader60() : memoryLimit_(DefaultMemoryLimit()) { AcquirePlatform(); }

// Members are destroyed after this body has run, which would be after the platform was released.
// The handlers and schemas are therefore dropped by hand first: this may be the last reference to
// a schema cache, whose grammar pool and parser are Xerces objects that need the platform to be
// freed.
SAXXMLReader60::~SAXXMLReader60() {
    contentHandler_.reset();
    errorHandler_.reset();
    schemas_.reset();
    ReleasePlatform();
}

bool* SAXXMLReader60::FeatureSlot(WideView name) {
    if (name == kFeatureSchemaValidation) return &schemaValidation_;
    if (name == kFeatureExhaustiveErrors) return &exhaustiveErrors_;
    return nullptr;
}

HRESULT SAXXMLReader60::getFeature(WideView name, VARIANT_BOOL* value) {
    ClearErrorInfo();
    if (!value) return E_POINTER;
    bool* slot = FeatureSlot(name);
    if (!slot) return UnknownName("feature", name);
    *value = *slot ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT SAXXMLReader60::putFeature(WideView name, VARIANT_BOOL value) {
    ClearErrorInfo();
    bool* slot = FeatureSlot(name);
    if (!slot) return UnknownName("feature", name);
    *slot = value != VARIANT_FALSE;
    return S_OK;
}

// The unit travels with the slot so that putProperty can word its error for any of the limits. An
// unknown name gives a null slot, which lets putProperty go on to the properties that are not
// numbers.
SAXXMLReader60::NumberProperty SAXXMLReader60::NumberSlot(WideView name) {
    if (name == kPropertyMaxMemory) return {&memoryLimit_, "bytes"};
    if (name == kPropertyMaxDepth) return {&bounds_.depth, "levels"};
    if (name == kPropertyMaxExpansion) return {&bounds_.expansion, "characters"};
    return {};
}

HRESULT SAXXMLReader60::putProperty(WideView name, const Variant& value) {
    ClearErrorInfo();
    // A value that is refused leaves the earlier limit in force, since the slot is written only
    // after the check.
    if (const NumberProperty property = NumberSlot(name); property.slot) {
        const std::optional<std::uint64_t> number = NumberIn(value);
        if (!number)
            return FailWith(E_INVALIDARG, "The " + ToNarrow(name) + " property takes a number of " +
                                              property.unit + ", more than 0");
        *property.slot = *number;
        return S_OK;
    }
    if (name == kPropertyRunObserver) return PutObserver(value);
    if (name != kPropertySchemas) return UnknownName("property", name);
    if (value.vt() == VT_EMPTY) {
        schemas_.reset();
        return S_OK;
    }
    // Only VT_EMPTY clears the schemas. The object is checked here so that the reader never stores
    // one that is not a schema cache.
    if (value.vt() != VT_DISPATCH || !XMLSchemaCache60::From(value.pdispVal()))
        return FailWith(E_INVALIDARG, std::string_view("The schemas property takes a schema cache"));
    schemas_ = ComPtr<IDispatch>(value.pdispVal());
    return S_OK;
}

HRESULT SAXXMLReader60::PutObserver(const Variant& value) {
    if (value.vt() == VT_EMPTY) {
        observer_.reset();
        return S_OK;
    }
    IRunObserver* observer = nullptr;
    // The order matters: pdispVal is read only once the type says it is there, and called only
    // once it is known not to be null. A null object is an error here, not a way to clear the
    // observer.
    if (value.vt() != VT_DISPATCH || !value.pdispVal() ||
        FAILED(value.pdispVal()->QueryInterface(IID_IRunObserver, reinterpret_cast<void**>(&observer))))
        return FailWith(E_INVALIDARG, std::string_view("The run-observer property takes a run observer"));
    // QueryInterface has already added a reference for this caller, so it is handed over and not
    // counted again.
    observer_ = ComPtr<IRunObserver>::Adopt(observer);
    return S_OK;
}

HRESULT SAXXMLReader60::get_contentHandler(IVBSAXContentHandler** handler) {
    if (!handler) return E_POINTER;
    *handler = contentHandler_.get();
    // The caller receives a reference of its own and must release it. With no handler set, it gets
    // null and S_OK.
    if (*handler) (*handler)->AddRef();
    return S_OK;
}

// A handler set from inside a callback serves from the next parse on, as Parse works with the
// references it took at its start.
HRESULT SAXXMLReader60::putref_contentHandler(IVBSAXContentHandler* handler) {
    ClearErrorInfo();
    contentHandler_ = ComPtr<IVBSAXContentHandler>(handler);
    return S_OK;
}

HRESULT SAXXMLReader60::get_errorHandler(IVBSAXErrorHandler** handler) {
    if (!handler) return E_POINTER;
    *handler = errorHandler_.get();
    if (*handler) (*handler)->AddRef();
    return S_OK;
}

HRESULT SAXXMLReader60::putref_errorHandler(IVBSAXErrorHandler* handler) {
    ClearErrorInfo();
    errorHandler_ = ComPtr<IVBSAXErrorHandler>(handler);
    return S_OK;
}

// No exception may leave through the COM interface. RunParse already catches what the parser
// throws, so these handlers cover the work around it, such as building the parser.
HRESULT SAXXMLReader60::parseURL(WideView url) {
    ClearErrorInfo();
    try {
        return Parse(ToNarrow(url));
    } catch (const std::bad_alloc&) {
        return FailWith(codes::kOutOfMemory, std::string_view("The parser ran out of memory"));
    } catch (...) {
        return FailWith(codes::kInternal, std::string_view("The parse failed inside the parser"));
    }
}

HRESULT SAXXMLReader60::Parse(const std::string& location) {
    if (location.empty()) return FailWith(codes::kCannotOpen, std::string_view("No file to parse was named"));
    if (IsRemoteLocation(location))
        return FailWith(codes::kRemoteRefused,
                        "The remote document '" + location + "' is not fetched: only local files are read");
    const std::string path = LocalPathOf(location);
    OpenFailure failure;
    OpenedFile file = OpenRegularFile(path, failure);
    // The status tells why as a number: a front end acts on it without
    // opening the file again.
    if (file.descriptor() < 0) return FailWith(codes::DocumentNotOpened(failure.error), failure.description);

    // Held for the whole parse, whatever the handlers do to the reader.
    const ComPtr<IVBSAXContentHandler> content = contentHandler_;
    const ComPtr<IVBSAXErrorHandler> errors = errorHandler_;
    const ComPtr<IDispatch> schemas = schemas_;
    const ComPtr<IRunObserver> observer = observer_;
    // A plain pointer that is valid only because `schemas` holds the object until the end of this
    // call.
    XMLSchemaCache60* cache = schemas ? XMLSchemaCache60::From(schemas.get()) : nullptr;

    // Declared before the parsers it counts for, so that it outlives them.
    MemoryBudget budget(memoryLimit_);
    // The kept parser validates against the cache's pool, so it serves only when validation is on
    // and a schema was added. In the other cases, such as validation with an empty cache, a parser
    // is built for this document alone.
    const bool keptParser = cache && cache->Pool() && schemaValidation_;
    ElementPath ownPath;
    HandlerBridge bridge(content.get(), errors.get(), exhaustiveErrors_, keptParser ? cache->KeptPath() : ownPath,
                         budget);
    if (cache && cache->Pool() && schemaValidation_) bridge.TellLeftOut(cache->LeftOut());
    std::optional<ReportingParser> ownParser;
    ReportingParser& parser =
        keptParser ? cache->ValidatingParser(bridge)
                   : ownParser.emplace(cache ? cache->Pool() : nullptr, bridge,
                                       ReportingParser::Settings{.validate = schemaValidation_,
                                                                 .catalogs = cache ? cache->Catalogs() : nullptr});
    // The limits are passed for each document, because a kept parser may have served earlier ones
    // under other limits.
    parser.Attach(bridge, &bridge, bounds_);
    bridge.Watch(observer.get());
    FileInputSource input(std::move(file), path);
    input.Watch(observer.get());

    std::optional<ParseStop> stop;
    {
        // The schema's memory grows while documents are checked against it.
        std::optional<BudgetCharge> schemaCharge;
        if (cache && cache->Pool()) schemaCharge.emplace(MemoryOf(*cache->Pool()), budget);
        // The charges and the cancel watch refer to the parser's memory, so they end with this
        // inner block, before the calls below that may let the parser go.
        const BudgetCharge parserCharge(parser.Memory(), budget);
        // Some of the parser's work takes no event for long: a value matched
        // against its pattern. Its memory asks for a cancel there.
        const std::function<bool()> stopRequested = [&observer] { return observer->StopRequested(); };
        // The lambda calls the observer without a check, so it is passed on only when there is
        // one.
        const CancelWatch cancelWatch(parser.Memory(), observer ? &stopRequested : nullptr,
                                      PooledMemory::CancelPoints::PollsOnly);
        // The schemas and a kept parser hold memory before the first byte is read. If that alone
        // does not fit the budget, the document is not parsed.
        if ((schemaCharge && !schemaCharge->Charged()) || !parserCharge.Charged())
            stop = ParseStop{codes::kMemoryBudget, ToWide(budget.OverrunText())};
        else RunOnLargeStack([&] { stop = RunParse(parser, input, bridge, budget); });
    }
    parser.Attach(bridge, nullptr);
    // This may free the parser that `parser` refers to, so the reference must not be used from
    // here on.
    if (cache && stop && (stop->code == codes::kMemoryBudget || stop->code == codes::kOutOfMemory))
        cache->ForgetParser();
    if (cache) cache->DocumentDone();
    if (stop) return FailWith(stop->code, stop->description);
    // A parse can reach the end of the document and still have failed, by a failure the bridge
    // recorded on the way. A stop comes first, as it is what ended the parse.
    if (bridge.HasFailure()) return FailWith(bridge.FailureCode(), bridge.FailureDescription());
    return S_OK;
}

}  // namespace ostrel::binding
