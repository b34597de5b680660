/*
 * Parses a schema file with a temporary parser that stores the grammar in a new pool, then locks
 * the pool and hands it to the caller. Reported errors and a thrown XMLException both end in a
 * null pool with the reason in why; other exception types pass through to the caller.
 */
#include "schema_pool.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include "error_counter.h"
#include "raw_parser.h"

namespace ostrel::bench {
namespace {

std::string Narrow(const XMLCh* text) {
    char* narrow = xercesc::XMLString::transcode(text);
    std::string result = narrow ? narrow : "";
    // The transcoded buffer belongs to the caller, so it is released once the string has its copy.
    xercesc::XMLString::release(&narrow);
    return result;
}

bool LoadInto(xercesc::XMLGrammarPool& pool, const std::string& schemaPath, std::string& why) {
    RawParser loader(&pool, {.validate = true});
    ErrorCounter errors;
    loader.Reader().setErrorHandler(&errors);
    XMLCh* path = xercesc::XMLString::transcode(schemaPath.c_str());
    const xercesc::LocalFileInputSource input(path);
    xercesc::XMLString::release(&path);
    // The final true caches the grammar in the pool; without it the pool would stay empty.
    const xercesc::Grammar* grammar = loader.Reader().loadGrammar(input, xercesc::Grammar::SchemaGrammarType, true);
    // Warnings are counted but do not refuse the schema.
    if (grammar && errors.Errors() == 0 && errors.Fatal() == 0) return true;
    why = "the schema '" + schemaPath + "' has errors";
    return false;
}

}  // namespace

GrammarPool LoadSchemaPool(const std::string& schemaPath, std::string& why) {
    auto pool = std::make_unique<xercesc::XMLGrammarPoolImpl>(xercesc::XMLPlatformUtils::fgMemoryManager);
    try {
        if (!LoadInto(*pool, schemaPath, why)) return nullptr;
    } catch (const xercesc::XMLException& e) {
        why = "the schema '" + schemaPath + "' cannot be loaded: " + Narrow(e.getMessage());
        return nullptr;
    }
    // Locking has to follow the load, as a locked pool takes no new grammars.
    pool->lockPool();
    return pool;
}

}  // namespace ostrel::bench
