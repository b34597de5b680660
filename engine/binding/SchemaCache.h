// The schema cache: the schemas that validation parses are checked against.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "MSXML6_TLB.h"
#include "OstrelParser.h"
#include "com/RefCounted.h"
#include "CatalogSet.h"
#include "ElementPath.h"
#include "RemoteSchemas.h"
#include "ReportingParser.h"
#include "SchemaLoader.h"

namespace ostrel::binding {

class XMLSchemaCache60 final : public RefCounted<IXMLDOMSchemaCollection2>, public IOstrelSchemaCache {
public:
    XMLSchemaCache60();

    // The cache behind an automation object, when it is one of ours.
    static XMLSchemaCache60* From(IDispatch* object);

    // Adds the schema at the path held by `schema` (a wide text) with all it
    // includes and imports. Adding a path that is already loaded and has not
    // changed since (size and modification time) does nothing.
    HRESULT add(WideView namespaceURI, const Variant& schema) override;
    HRESULT get_length(std::int32_t* length) override;

    // IUnknown, shared by both interfaces.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return RefCounted::AddRef(); }
    ULONG Release() override { return RefCounted::Release(); }

    // IOstrelSchemaCache.
    HRESULT useCatalogs(LoadedCatalogs catalogs) override {
        UseCatalogs(std::move(catalogs));
        return S_OK;
    }
    HRESULT useFetching(const FetchChoice& choice, std::function<bool()> cancelRequested) override {
        UseFetching(choice, std::move(cancelRequested));
        return S_OK;
    }
    HRESULT useMemoryLimit(std::uint64_t bytes) override {
        UseMemoryLimit(bytes);
        return S_OK;
    }
    HRESULT releaseRetired() override {
        ReleaseRetired();
        return S_OK;
    }
    const std::vector<std::string>& skippedDocuments() const override { return skipped_; }
    const std::vector<SchemaLoadError>& loadErrors() const override { return errors_; }

    // The catalogs that schema documents, and the DTDs of the documents
    // checked, are looked up in; set before the first add, else the
    // environment's and the system's are loaded then.
    void UseCatalogs(std::shared_ptr<const CatalogSet> catalogs) {
        if (catalogs == catalogs_) return;
        parser_.reset();  // it holds the old set
        retired_.reset();
        catalogs_ = std::move(catalogs);
    }
    const CatalogSet* Catalogs() const { return catalogs_.get(); }
    // Whether and how remote schema documents are fetched from the next
    // load on. A changed choice loads the schemas again at their next add,
    // as they may now be whole where they were not.
    void UseFetching(const FetchChoice& choice, std::function<bool()> cancelRequested);
    // The memory a load may take, as a parse may (0: the default). A schema
    // that failed for want of memory is loaded again at its next add.
    void UseMemoryLimit(std::uint64_t bytes) {
        if (bytes != memoryLimit_) lastFailure_.reset();
        memoryLimit_ = bytes;
    }
    // What the last add left out, and, when it failed, every error found.
    const std::vector<std::string>& Skipped() const { return skipped_; }
    const std::vector<SchemaLoadError>& Errors() const { return errors_; }
    // What the load of the schemas in use left out; documents checked
    // against them are told of it.
    const std::vector<std::string>& LeftOut() const { return leftOut_; }

    // Null until a schema was added.
    xercesc::XMLGrammarPool* Pool() const { return pool_.get(); }

    // A validating parser over this cache's schemas, kept for the next
    // document: building one costs as much as checking a small document.
    // One thread at a time, as the cache itself.
    ReportingParser& ValidatingParser(ErrorSink& sink);
    // The element path for documents checked with the kept parser: the
    // element names of one document mostly recur in the next, and finding
    // a name already kept costs less than keeping a new one.
    ElementPath& KeptPath() { return path_; }
    // Called after each document: a kept parser whose memory grew large (a
    // big document's IDs, say) is let go instead of holding that memory.
    // Freeing it walks every table it built, which for a large document is
    // long, so it is retired here and freed by ReleaseRetired, before the
    // next document or schema, or with the cache: a front end can give the
    // user the run's outcome first.
    void DocumentDone();
    void ReleaseRetired() { retired_.reset(); }
    // After a parse that ran out of memory: the kept parser is let go, its
    // state is not to be trusted.
    void ForgetParser() { parser_.reset(); }

protected:
    ~XMLSchemaCache60() override;
    const IID& OwnInterface() const override { return IID_IXMLDOMSchemaCollection2; }
    bool ServesDispatch() const override { return true; }

private:
    struct Entry {
        SchemaSource source;
        off_t size;
        timespec modified;
    };
    HRESULT Add(WideView namespaceURI, const std::string& location);
    static bool IsSame(const Entry& a, const Entry& b);

    // The last schema that failed to load, and why: asked for again
    // unchanged, it fails again at once instead of loading again.
    struct Failure {
        Entry entry;
        HRESULT code;
        std::string description;
        std::vector<std::string> skipped;
        std::vector<SchemaLoadError> errors;
    };

    std::shared_ptr<const CatalogSet> catalogs_;  // before the parser that uses it
    FetchSetup fetching_;
    std::uint64_t memoryLimit_ = 0;
    std::vector<Entry> entries_;
    std::vector<std::string> skipped_;
    std::vector<SchemaLoadError> errors_;
    std::vector<std::string> leftOut_;  // of the load that made pool_
    GrammarPool pool_;
    std::unique_ptr<ReportingParser> parser_;   // uses pool_: declared after it, so it goes first
    std::unique_ptr<ReportingParser> retired_;  // let go by DocumentDone, not yet freed
    ElementPath path_;
    std::optional<Failure> lastFailure_;
};

}  // namespace ostrel::binding
