// Loads one schema into a grammar pool, locked afterwards, as the engine's
// schema cache does. A schema with any error gives no pool.
#pragma once

#include <memory>
#include <string>

#include <xercesc/framework/XMLGrammarPool.hpp>

namespace ostrel::bench {

using GrammarPool = std::unique_ptr<xercesc::XMLGrammarPool>;

// Null when the schema could not be loaded; `why` then says why.
GrammarPool LoadSchemaPool(const std::string& schemaPath, std::string& why);

}  // namespace ostrel::bench
