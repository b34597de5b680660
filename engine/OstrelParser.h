// What Ostrel adds to the parser services of MSXML6_TLB.h: the run observer,
// the reader's extra properties, a second interface of the schema cache for
// what a run sets up beside the schemas themselves, and what a failed parse's
// status means. Code above the binding reaches the parser through these and
// MSXML6_TLB.h only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogs.h"
#include "ParseBounds.h"
#include "MSXML6_TLB.h"
#include "SchemaFetching.h"

extern const IID IID_IRunObserver;
extern const IID IID_IOstrelSchemaCache;

// Watches one parse from the thread that parses: told of the document's
// bytes as they are read, and asked whether the parse should stop. Either
// answer true ends the parse with codes::kCancelled.
struct IRunObserver : IDispatch {
    // After each block of the document is read.
    virtual bool DocumentRead(std::uint64_t bytesRead, std::uint64_t totalBytes) = 0;
    // Now and then between the document's events.
    virtual bool StopRequested() = 0;

protected:
    ~IRunObserver() = default;
};

// One error of a schema load, at its place in the schema document.
struct SchemaLoadError {
    HRESULT code = S_OK;
    std::string message;
    std::string document;  // empty: the schema itself could not be read
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// The schema cache's second interface, served through QueryInterface.
struct IOstrelSchemaCache : IUnknown {
    // Where schema documents, and the DTDs of the documents checked against
    // the cache, are looked up; set before the first add, else the
    // environment's and the system's catalogs are loaded then.
    virtual HRESULT useCatalogs(ostrel::LoadedCatalogs catalogs) = 0;
    // Whether and how remote schema documents are fetched from the next
    // load on; `cancelRequested` (may be unset) is asked during each
    // transfer and stops it.
    virtual HRESULT useFetching(const ostrel::FetchChoice& choice, std::function<bool()> cancelRequested) = 0;
    // The memory each schema load may take (0: the default of
    // kPropertyMaxMemory), as a parse is bounded by that property.
    virtual HRESULT useMemoryLimit(std::uint64_t bytes) = 0;
    // Frees what the last document's parse left to be freed later, so that
    // a front end can show the outcome first.
    virtual HRESULT releaseRetired() = 0;
    // What the last add left out, and, when it failed, every error found.
    // Valid until the next add.
    virtual const std::vector<std::string>& skippedDocuments() const = 0;
    virtual const std::vector<SchemaLoadError>& loadErrors() const = 0;

protected:
    ~IOstrelSchemaCache() = default;
};

// The cache's second interface; raises EIntfCastError when `cache` does not
// serve it.
ComPtr<IOstrelSchemaCache> OstrelSide(IXMLDOMSchemaCollection2& cache);

// The memory a parse may take, parser and schema together: a number of
// bytes (Variant::FromNumber), more than 0. Without it, a quarter of the physical memory, at
// most 4 GiB.
inline constexpr std::u16string_view kPropertyMaxMemory = u"max-memory";
// A document's bounds (see ParseBounds, whose defaults hold without them):
// numbers (Variant::FromNumber), more than 0.
inline constexpr std::u16string_view kPropertyMaxDepth = u"max-depth";
inline constexpr std::u16string_view kPropertyMaxExpansion = u"max-expansion";
// An IRunObserver that watches every parse until the property is emptied.
inline constexpr std::u16string_view kPropertyRunObserver = u"run-observer";

// The errors and warnings one run records; later ones are counted, not
// kept. Fatal errors end a parse, so there are few of them: each is kept.
inline constexpr std::size_t kMaxRecordedMessages = 200'000;

// What the parser charges to a run's memory budget for each message it
// reports, beside twice the message's length: the handlers above it keep
// each message within that.
inline constexpr std::size_t kReportedMessageBytes = 512;

// Whether a failed parseURL status says the document could not be read
// through (a read error, the memory limit reached, a bound of the parser:
// nesting depth, entity expansion, the largest block of memory), rather
// than anything about what it holds: such a run has no verdict.
bool IsUnreadDocument(HRESULT status);

// Whether a failed parseURL status says the run observer stopped the parse.
bool IsCancelledParse(HRESULT status);

// For a parseURL status that says the document could not be opened: why,
// as the system's error number (ENOENT, EACCES, EISDIR for a folder; 0 for
// a path that names no regular file, such as a FIFO or a device). Nothing
// for any other status.
std::optional<int> UnopenedDocumentError(HRESULT status);

// Test seam: while set to a failure status, every creation fails with it, as
// if the parser services were not installed. S_OK lifts it.
void SetCreationFailure(HRESULT status);
