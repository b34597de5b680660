// libxml2, loaded when its URI or catalog functions are first needed. It is
// not linked: loading it and the libraries it brings (its compressors) would
// cost every start, and a run that names no catalog and resolves no schema
// reference uses none of it. Loaded privately, its functions are reached
// only through this table.
#pragma once

#include <libxml/catalog.h>
#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlmemory.h>

namespace ostrel {

struct LibXml2Library {
    // URIs
    decltype(&::xmlParseURI) parseURI;
    decltype(&::xmlParseURIRaw) parseURIRaw;
    decltype(&::xmlFreeURI) freeURI;
    decltype(&::xmlSaveUri) saveUri;
    decltype(&::xmlBuildURI) buildURI;
    decltype(&::xmlNormalizeURIPath) normalizeURIPath;
    decltype(&::xmlURIEscapeStr) uriEscapeStr;
    decltype(&::xmlURIUnescapeString) uriUnescapeString;
    decltype(&::xmlPathToURI) pathToURI;
    decltype(&::xmlStrdup) strDup;
    xmlFreeFunc* freeFunction;  // the library's own variable: what it allocates is freed by it
    // Its parser, its input and its error reporting
    decltype(&::xmlInitParser) initParser;
    decltype(&::xmlCleanupInputCallbacks) cleanupInputCallbacks;
    decltype(&::xmlRegisterInputCallbacks) registerInputCallbacks;
    decltype(&::xmlFileRead) fileRead;
    decltype(&::xmlFileClose) fileClose;
    decltype(&::xmlGetExternalEntityLoader) getExternalEntityLoader;
    decltype(&::xmlSetExternalEntityLoader) setExternalEntityLoader;
    decltype(&::xmlThrDefSetGenericErrorFunc) thrDefSetGenericErrorFunc;
    decltype(&::xmlSetGenericErrorFunc) setGenericErrorFunc;
    decltype(&::xmlThrDefSetStructuredErrorFunc) thrDefSetStructuredErrorFunc;
    decltype(&::xmlSetStructuredErrorFunc) setStructuredErrorFunc;
    decltype(&::xmlNewParserCtxt) newParserCtxt;
    decltype(&::xmlFreeParserCtxt) freeParserCtxt;
    decltype(&::xmlCtxtReadFile) ctxtReadFile;
    decltype(&::xmlCtxtGetLastError) ctxtGetLastError;
    decltype(&::xmlFreeDoc) freeDoc;
    decltype(&::xmlDocGetRootElement) docGetRootElement;
    decltype(&::xmlGetProp) getProp;
    decltype(&::xmlNodeGetBase) nodeGetBase;
    // Catalogs
    decltype(&::xmlLoadACatalog) loadACatalog;
    decltype(&::xmlFreeCatalog) freeCatalog;
    decltype(&::xmlACatalogResolve) aCatalogResolve;
    decltype(&::xmlACatalogResolveURI) aCatalogResolveURI;

    void free(void* memory) const { (*freeFunction)(memory); }
};

// The library, loaded and initialised once per process, whichever thread
// asks first, and kept until its end. It is a dependency of the package:
// where it cannot be loaded, the program ends as it would have at its start
// had it been linked, with the loader's reason on stderr and status 127.
const LibXml2Library& LibXml2();

// Frees what the library allocated, for its texts held in a unique_ptr.
struct LibXml2Free {
    void operator()(void* memory) const { LibXml2().free(memory); }
};

}  // namespace ostrel
