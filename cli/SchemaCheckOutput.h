// ostrel-check with schemas and no document: whether the schema set loads,
// and if not every error in it, in the chosen format.
#pragma once

#include <string>
#include <vector>

#include "Catalogs.h"
#include "CommandLine.h"
#include "SchemaCheck.h"
#include "SchemaFetching.h"

namespace ostrel::cli {

// The text for a check's outcome; `shownName` names the set in the summary
// line (the first schema).
std::string SchemaCheckText(const SchemaCheck& check, const std::string& shownName, OutputFormat format);

// Checks the set and prints the outcome; gives whether it loaded.
// `maxMemory` bounds the load (0: the default).
bool PrintSchemaCheck(const std::vector<std::string>& schemaPaths, const LoadedCatalogs& catalogs,
                      const FetchChoice& fetch, OutputFormat format, std::uint64_t maxMemory = 0);

}  // namespace ostrel::cli
