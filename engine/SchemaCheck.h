// Checking a set of schema documents alone, before any document is
// validated against them: every error, with the document it is in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Catalogs.h"
#include "SchemaFetching.h"
#include "uMessageList.h"

namespace ostrel {

// A message of the check: the schema document it is in, and the message
// with its place there (line 0: no place within it).
struct SchemaProblem {
    std::string document;
    TMessageDetail detail;
};

struct SchemaCheck {
    bool loaded = false;
    std::vector<SchemaProblem> problems;  // warnings (documents left out) first
};

// Loads `schemaPaths` together into one schema cache, as a validation would.
// `maxMemory` bounds the load's memory in bytes (0: the default of a parse).
SchemaCheck CheckSchemas(const std::vector<std::string>& schemaPaths, const LoadedCatalogs& catalogs,
                         const FetchChoice& fetch = {}, std::uint64_t maxMemory = 0);

}  // namespace ostrel
