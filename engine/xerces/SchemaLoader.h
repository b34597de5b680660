// Loads schema documents into a new grammar pool. A schema with any error,
// in itself or in what it includes or imports, gives no pool at all: a
// broken schema must never be used to judge documents.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <xercesc/framework/XMLGrammarPool.hpp>

#include "../com/ComTypes.h"

namespace ostrel::xerces {

struct SchemaSource {
    std::string path;
    std::u16string namespaceURI;  // empty: whatever the schema declares
};

struct PoolDeleter {
    void operator()(xercesc::XMLGrammarPool* pool) const;
};
using GrammarPool = std::unique_ptr<xercesc::XMLGrammarPool, PoolDeleter>;

struct SchemaLoadResult {
    GrammarPool pool;  // null on failure
    HRESULT code = S_OK;
    std::string description;
};

SchemaLoadResult LoadSchemas(const std::vector<SchemaSource>& sources);

class PooledMemory;
// The memory of a pool that LoadSchemas made.
PooledMemory& MemoryOf(xercesc::XMLGrammarPool& pool);

}  // namespace ostrel::xerces
