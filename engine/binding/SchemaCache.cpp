/*
 * Keeps one grammar pool built from every schema added so far, and a validating parser that works
 * over it. An add checks the file's identity first, then loads the whole list of schemas into a
 * new pool and swaps it in only on success, so a failed add leaves the schemas in use as they
 * were. A failure is remembered and repeated for an unchanged file. Parsers hold the pool and the
 * catalogs, so they are let go before either is replaced.
 */
#include "SchemaCache.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include "com/ErrorInfo.h"
#include "ErrorCodes.h"
#include "FileInput.h"
#include "Locations.h"
#include "ParserThread.h"
#include "ShownName.h"
#include "XercesPlatform.h"

namespace ostrel::binding {
namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Whether two choices would load the same schema documents.
bool SameFetching(const FetchChoice& a, const FetchChoice& b) {
    // With fetching off, the other fields have no effect: two disabled choices are the same
    // whatever folder or limits they carry.
    if (!a.enabled || !b.enabled) return a.enabled == b.enabled;
    if (a.refresh != b.refresh || (a.refresh && a.refreshBefore != b.refreshBefore)) return false;
    return a.cacheFolder == b.cacheFolder && a.maxDocuments == b.maxDocuments &&
           a.maxDocumentBytes == b.maxDocumentBytes && a.maxFetchTime == b.maxFetchTime;
}

}  // namespace

// The shown path is left out on purpose, as it only serves messages. A file rewritten with the
// same size and the same modification time counts as unchanged.
bool XMLSchemaCache60::IsSame(const Entry& a, const Entry& b) {
    return a.source.path == b.source.path && a.source.namespaceURI == b.source.namespaceURI && a.size == b.size &&
           SameTime(a.modified, b.modified);
}

XMLSchemaCache60::XMLSchemaCache60() { AcquirePlatform(); }

XMLSchemaCache60::~XMLSchemaCache60() {
    // The order matters: both parsers may use the pool, and all three need the platform. Left to
    // the members' own destructors, they would be freed after ReleasePlatform.
    retired_.reset();
    parser_.reset();
    pool_.reset();
    ReleasePlatform();
}

HRESULT XMLSchemaCache60::QueryInterface(REFIID iid, void** object) {
    if (object && iid == IID_IOstrelSchemaCache) {
        *object = static_cast<IOstrelSchemaCache*>(this);
        AddRef();
        return S_OK;
    }
    return RefCounted::QueryInterface(iid, object);
}

XMLSchemaCache60* XMLSchemaCache60::From(IDispatch* object) { return dynamic_cast<XMLSchemaCache60*>(object); }

ReportingParser& XMLSchemaCache60::ValidatingParser(ErrorSink& sink) {
    // Before the next document grows: the two are never held at once.
    retired_.reset();
    if (!parser_)
        parser_ = std::make_unique<ReportingParser>(
            pool_.get(), sink,
            ReportingParser::Settings{
                .validate = true, .mode = ResourceResolver::Mode::Instance, .catalogs = catalogs_.get()});
    return *parser_;
}

void XMLSchemaCache60::DocumentDone() {
    constexpr std::size_t kMaxKeptBytes = std::size_t{64} << 20;
    // The move leaves parser_ null, so the next ValidatingParser call builds a fresh one over the
    // same pool.
    if (parser_ && parser_->HeldBytes() > kMaxKeptBytes) retired_ = std::move(parser_);
}

void XMLSchemaCache60::UseFetching(const FetchChoice& choice, std::function<bool()> cancelRequested) {
    // Taken over on every call, even when the choice is unchanged and the loaded entries stay.
    fetching_.cancelRequested = std::move(cancelRequested);
    const bool same = SameFetching(fetching_.choice, choice);
    fetching_.choice = choice;
    if (same) return;
    // Only the list is emptied: pool_ stays usable until a later add replaces it, while get_length
    // reports 0 at once.
    entries_.clear();
    lastFailure_.reset();
}

HRESULT XMLSchemaCache60::get_length(std::int32_t* length) {
    if (!length) return E_POINTER;
    *length = static_cast<std::int32_t>(entries_.size());
    return S_OK;
}

HRESULT XMLSchemaCache60::add(WideView namespaceURI, const Variant& schema) {
    ClearErrorInfo();
    retired_.reset();
    if (schema.vt() != VT_BSTR)
        return FailWith(E_INVALIDARG, std::string_view("A schema is added by the path of its file"));
    try {
        return Add(namespaceURI, ToNarrow(schema.bstrVal()));
    } catch (const CatalogError& error) {
        return FailWith(codes::kCannotOpen, std::string_view(error.what()));
    } catch (const std::bad_alloc&) {
        return FailWith(codes::kOutOfMemory, std::string_view("Out of memory while loading the schema"));
    } catch (...) {
        return FailWith(codes::kInternal, std::string_view("The schema could not be loaded"));
    }
}

HRESULT XMLSchemaCache60::Add(WideView namespaceURI, const std::string& location) {
    if (IsRemoteLocation(location))
        return FailWith(codes::kRemoteRefused,
                        "The remote schema '" + ShownName(location) + "' is not fetched: only local files are read");
    // One file under two spellings is one schema.
    const std::string shown = LocalPathOf(location);
    const std::string path = CanonicalPath(shown);
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return FailWith(codes::kCannotOpen,
                        "Cannot open the schema '" + ShownName(path) + "': " + std::strerror(errno));

    // Built aside so that entries_ survives a failure. An entry with the same path and namespace
    // is dropped here and added anew at the end; the same path under another namespace stays as a
    // separate entry.
    std::vector<Entry> next;
    for (const Entry& entry : entries_) {
        if (entry.source.path != path || entry.source.namespaceURI != namespaceURI) {
            next.push_back(entry);
            continue;
        }
        if (IsSame(entry, {entry.source, status.st_size, status.st_mtim})) return S_OK;
    }
    // Messages name it on a line of their own: escaped where it would break one.
    const Entry added{{path, ShownName(shown), std::u16string(namespaceURI)}, status.st_size, status.st_mtim};
    // A changed size or time makes this comparison fail, so an edited file gets a real load.
    if (lastFailure_ && IsSame(lastFailure_->entry, added)) {
        skipped_ = lastFailure_->skipped;
        errors_ = lastFailure_->errors;
        return FailWith(lastFailure_->code, lastFailure_->description);
    }
    next.push_back(added);

    if (!catalogs_) catalogs_ = CatalogSet::Load({});
    std::vector<SchemaSource> sources;
    // Every load starts from an empty pool, so the earlier schemas are read again with the new
    // one: a third distinct add loads three sources.
    for (const Entry& entry : next) sources.push_back(entry.source);
    SchemaLoadResult loaded;
    RunOnLargeStack([&] { loaded = LoadSchemas(sources, catalogs_.get(), &fetching_, memoryLimit_); });
    skipped_ = loaded.skipped;
    errors_ = loaded.errors;
    if (!loaded.pool) {
        // A cancelled load says nothing about the schema: the next run loads it again.
        if (loaded.code != codes::kCancelled)
            lastFailure_ = Failure{added, loaded.code, loaded.description, loaded.skipped, loaded.errors};
        return FailWith(loaded.code, loaded.description);
    }
    lastFailure_.reset();
    // The kept parser points into the old pool, which the next line frees.
    parser_.reset();
    pool_ = std::move(loaded.pool);
    leftOut_ = loaded.skipped;
    entries_ = std::move(next);
    return S_OK;
}

}  // namespace ostrel::binding
