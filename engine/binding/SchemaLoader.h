// Loads schema documents into a new grammar pool. A schema with any error,
// in itself or in what it includes or imports, gives no pool at all: a
// broken schema must never be used to judge documents. A document that an
// include, import or redefine names but that cannot be had is left out, as
// the XML Schema recommendation allows: the load fails only when something
// the schema needs from it is then missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xercesc/framework/XMLGrammarPool.hpp>

#include "OstrelParser.h"
#include "com/ComTypes.h"

namespace ostrel {
class CatalogSet;
}  // namespace ostrel

namespace ostrel::binding {

struct SchemaSource {
    std::string path;             // canonical: the one name of the file
    std::string shownPath;        // as the user gave it, for messages
    std::u16string namespaceURI;  // empty: whatever the schema declares
};

struct PoolDeleter {
    void operator()(xercesc::XMLGrammarPool* pool) const;
};
using GrammarPool = std::unique_ptr<xercesc::XMLGrammarPool, PoolDeleter>;

// One error of a schema document, where it is.
struct SchemaLoadResult {
    GrammarPool pool;  // null on failure
    HRESULT code = S_OK;
    std::string description;
    std::vector<SchemaLoadError> errors;  // every one, in the order found
    std::vector<std::string> skipped;     // documents left out, one sentence each
};

struct FetchSetup;

// `fetching` (may be null) says whether and how remote schema documents are
// fetched; its cancel hook is asked all through the load, which it ends
// with codes::kCancelled. The memory the load takes, the parser's and the grammar's, is
// bounded by `memoryLimit` bytes (0: the default limit of a parse).
SchemaLoadResult LoadSchemas(const std::vector<SchemaSource>& sources, const CatalogSet* catalogs = nullptr,
                             const FetchSetup* fetching = nullptr, std::uint64_t memoryLimit = 0);

class PooledMemory;
// The memory of a pool that LoadSchemas made.
PooledMemory& MemoryOf(xercesc::XMLGrammarPool& pool);

}  // namespace ostrel::binding
