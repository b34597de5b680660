#include "SchemaLoader.h"

#include <functional>
#include <new>
#include <optional>

#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/validators/schema/SchemaGrammar.hpp>

#include "com/WideText.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "Locations.h"
#include "MemoryBudget.h"
#include "OccurrenceBounds.h"
#include "ParseStop.h"
#include "PooledMemory.h"
#include "RemoteSchemas.h"
#include "ReportingParser.h"

namespace ostrel::binding {
namespace {

// Keeps every error of a load, with where it was found.
class LoadErrors final : public ErrorSink {
public:
    void Report(Severity severity, HRESULT code, std::u16string_view message, std::u16string_view systemId,
                std::uint64_t line, std::uint64_t column, const ContentFacts*) override {
        if (severity == Severity::Warning) return;
        errors_.push_back({code, ToNarrow(message), ToNarrow(systemId), line, column});
    }
    void Stop(ParseStop& stop) override {
        stop.reported = true;
        Report(Severity::Fatal, stop.code, stop.description, {}, 0, 0, nullptr);
    }
    void Fail(HRESULT code, std::string text) { errors_.push_back({code, std::move(text), {}, 0, 0}); }

    bool Any() const { return !errors_.empty(); }
    HRESULT Code() const { return errors_.front().code; }
    std::vector<SchemaLoadError> Take() { return std::move(errors_); }

    // The first error, after the first document left out: a missing
    // component is most often the fault of a document that was not read.
    std::string Describe(const SchemaSource& schema, const std::vector<std::string>& skipped) const {
        const SchemaLoadError& first = errors_.front();
        std::string text = "The schema '" + schema.shownPath + "' cannot be loaded: ";
        if (!skipped.empty()) text += skipped.front() + ". Then: ";
        text += first.message;
        if (first.line > 0) {
            text += " (";
            if (!first.document.empty() && first.document != schema.path) text += "in '" + first.document + "', ";
            text += "line " + std::to_string(first.line) + ", column " + std::to_string(first.column) + ")";
        }
        if (errors_.size() > 1) text += "; " + std::to_string(errors_.size() - 1) + " more error(s)";
        return text;
    }

private:
    std::vector<SchemaLoadError> errors_;
};

void CheckNamespace(const xercesc::Grammar* grammar, const SchemaSource& source, LoadErrors& errors) {
    if (source.namespaceURI.empty() || !grammar) return;
    const XMLCh* target = grammar->getTargetNamespace();
    const std::u16string_view declared = target ? target : u"";
    if (declared != source.namespaceURI)
        errors.Fail(codes::kSchemaNotLoaded, "its target namespace '" + ToNarrow(declared) +
                                                 "' is not the namespace '" + ToNarrow(source.namespaceURI) +
                                                 "' it was added for");
}

void LoadOne(ReportingParser& parser, const SchemaSource& source, LoadErrors& errors, const MemoryBudget& budget) {
    OpenFailure failure;
    OpenedFile file = OpenRegularFile(source.path, failure);
    if (file.descriptor() < 0) {
        errors.Fail(failure.code, failure.description);
        return;
    }
    FileInputSource input(std::move(file), source.path);
    try {
        const xercesc::Grammar* grammar = parser.loadGrammar(input, xercesc::Grammar::SchemaGrammarType, true);
        if (!grammar && !errors.Any()) errors.Fail(codes::kSchemaNotLoaded, "it holds no schema");
        CheckNamespace(grammar, source, errors);
    } catch (...) {
        const ParseStop stop = StopForCurrentFailure(u"the parser ran out of memory");
        if (stop.code == codes::kOutOfMemory && budget.Overrun())
            errors.Fail(codes::kMemoryBudget, budget.OverrunText("it needs", "load"));
        else if (!stop.reported) errors.Fail(stop.code, ToNarrow(stop.description));
    }
}

// A grammar pool with memory of its own. The grammars' validators ask it for
// small blocks while documents are checked (a pattern's match state, a
// value's canonical form), many times per element; pooled, those cost a
// few instructions instead of a trip to the heap. A pool serves the parsers
// of one schema cache, so one thread at a time.
class OwnMemoryGrammarPool final : private PooledMemoryHolder, public xercesc::XMLGrammarPoolImpl {
public:
    OwnMemoryGrammarPool() : XMLGrammarPoolImpl(&memory_) {}
    PooledMemory& Memory() { return memory_; }
};

// A cancelled load tells nothing about the schema.
SchemaLoadResult CancelledLoad(const SchemaSource& source) {
    SchemaLoadResult result;
    result.code = codes::kCancelled;
    result.description = "The schema '" + source.shownPath + "' was not loaded: the load was cancelled";
    return result;
}

}  // namespace

void PoolDeleter::operator()(xercesc::XMLGrammarPool* pool) const { delete pool; }

PooledMemory& MemoryOf(xercesc::XMLGrammarPool& pool) { return static_cast<OwnMemoryGrammarPool&>(pool).Memory(); }

SchemaLoadResult LoadSchemas(const std::vector<SchemaSource>& sources, const CatalogSet* catalogs,
                             const FetchSetup* fetching, std::uint64_t memoryLimit) {
    SchemaLoadResult result;
    // Declared before the memories it counts, so that it outlives them.
    MemoryBudget budget(memoryLimit > 0 ? memoryLimit : DefaultMemoryLimit());
    // The run's cancel hook, which the cache hands over with the fetch
    // choice, is asked all through the load, not only during transfers.
    const std::function<bool()>* cancelRequested = fetching ? &fetching->cancelRequested : nullptr;
    // Refused before the parser sees it: building such a model would not end.
    if (auto refusal = CheckOccurrenceBounds(sources, catalogs, {}, &budget, cancelRequested)) {
        if (refusal->code == codes::kCancelled) return CancelledLoad(sources.front());
        LoadErrors errors;
        errors.Report(Severity::Fatal, refusal->code, ToWide(refusal->message), ToWide(refusal->document),
                      refusal->line, refusal->column, nullptr);
        result.code = errors.Code();
        result.description = errors.Describe(sources.back(), {});
        result.errors = errors.Take();
        return result;
    }
    // Fetched documents are measured with the local ones they join.
    std::optional<FetchSetup> measured;
    if (fetching) {
        measured = *fetching;
        measured->startedFrom = sources;
    }
    GrammarPool pool(new OwnMemoryGrammarPool);
    {
        LoadErrors errors;
        ReportingParser loader(pool.get(), errors,
                               {.validate = false,
                                .mode = ResourceResolver::Mode::Schema,
                                .catalogs = catalogs,
                                .fetching = measured ? &*measured : nullptr,
                                .boundsMovable = false});
        // The grammar is charged while it is built, and again by each parse
        // that uses it.
        const BudgetCharge grammarCharge(MemoryOf(*pool), budget);
        const BudgetCharge loaderCharge(loader.Memory(), budget);
        if (!grammarCharge.Charged() || !loaderCharge.Charged())
            errors.Fail(codes::kMemoryBudget, budget.OverrunText("it needs", "load"));
        const CancelWatch grammarWatch(MemoryOf(*pool), cancelRequested);
        const CancelWatch loaderWatch(loader.Memory(), cancelRequested);
        for (const SchemaSource& source : sources) {
            if (!errors.Any()) LoadOne(loader, source, errors, budget);
            result.skipped = loader.Resolver().Skipped();
            if (MemoryOf(*pool).Cancelled() || loader.Memory().Cancelled()) return CancelledLoad(source);
            if (errors.Any()) {
                result.code = errors.Code();
                result.description = errors.Describe(source, result.skipped);
                result.errors = errors.Take();
                return result;
            }
        }
    }
    // Read-only from here on, so parsers cannot add to it.
    pool->lockPool();
    result.pool = std::move(pool);
    return result;
}

}  // namespace ostrel::binding
