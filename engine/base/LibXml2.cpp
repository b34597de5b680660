/*
 * Fills one table of function pointers from libxml2 by looking each symbol up by name. The first
 * call of LibXml2() opens the library, resolves the entries and runs the parser's initialisation;
 * later calls return the same table. Callers reach the library through that table, so an entry has
 * to be resolved here before it can be used.
 */
#include "LibXml2.h"

#include "SharedLibrary.h"

namespace ostrel {
namespace {

constexpr const char* kSoname = "libxml2.so.2";

// The pointer type is deduced from the table's field, so the cast gives the symbol the type that
// libxml2's header declares. The compiler cannot check that name and field belong together: a
// wrong pair still builds.
template <class Pointer>
void Resolve(void* library, const char* name, Pointer& pointer) {
    pointer = reinterpret_cast<Pointer>(SharedLibrarySymbol(library, kSoname, name));
}

LibXml2Library Load() {
    void* library = OpenSharedLibrary(kSoname);
    // Entries start null, so a field added to the struct without a line below stays null and must
    // not be called.
    LibXml2Library t{};
    Resolve(library, "xmlParseURI", t.parseURI);
    Resolve(library, "xmlParseURIRaw", t.parseURIRaw);
    Resolve(library, "xmlFreeURI", t.freeURI);
    Resolve(library, "xmlSaveUri", t.saveUri);
    Resolve(library, "xmlBuildURI", t.buildURI);
    Resolve(library, "xmlNormalizeURIPath", t.normalizeURIPath);
    Resolve(library, "xmlURIEscapeStr", t.uriEscapeStr);
    Resolve(library, "xmlURIUnescapeString", t.uriUnescapeString);
    Resolve(library, "xmlPathToURI", t.pathToURI);
    Resolve(library, "xmlStrdup", t.strDup);
    // This symbol is a variable holding a function pointer, so the lookup gives the variable's
    // address, which free() dereferences at each call.
    Resolve(library, "xmlFree", t.freeFunction);
    Resolve(library, "xmlInitParser", t.initParser);
    Resolve(library, "xmlCleanupInputCallbacks", t.cleanupInputCallbacks);
    Resolve(library, "xmlRegisterInputCallbacks", t.registerInputCallbacks);
    Resolve(library, "xmlFileRead", t.fileRead);
    Resolve(library, "xmlFileClose", t.fileClose);
    Resolve(library, "xmlGetExternalEntityLoader", t.getExternalEntityLoader);
    Resolve(library, "xmlSetExternalEntityLoader", t.setExternalEntityLoader);
    Resolve(library, "xmlThrDefSetGenericErrorFunc", t.thrDefSetGenericErrorFunc);
    Resolve(library, "xmlSetGenericErrorFunc", t.setGenericErrorFunc);
    Resolve(library, "xmlThrDefSetStructuredErrorFunc", t.thrDefSetStructuredErrorFunc);
    Resolve(library, "xmlSetStructuredErrorFunc", t.setStructuredErrorFunc);
    Resolve(library, "xmlNewParserCtxt", t.newParserCtxt);
    Resolve(library, "xmlFreeParserCtxt", t.freeParserCtxt);
    Resolve(library, "xmlCtxtReadFile", t.ctxtReadFile);
    Resolve(library, "xmlCtxtGetLastError", t.ctxtGetLastError);
    Resolve(library, "xmlFreeDoc", t.freeDoc);
    Resolve(library, "xmlDocGetRootElement", t.docGetRootElement);
    Resolve(library, "xmlGetProp", t.getProp);
    Resolve(library, "xmlNodeGetBase", t.nodeGetBase);
    Resolve(library, "xmlLoadACatalog", t.loadACatalog);
    Resolve(library, "xmlFreeCatalog", t.freeCatalog);
    Resolve(library, "xmlACatalogResolve", t.aCatalogResolve);
    Resolve(library, "xmlACatalogResolveURI", t.aCatalogResolveURI);
    // Initialised here, once and before any thread uses it: its URI
    // functions may first be called by several workers at once.
    t.initParser();
    // Never unloaded: its catalogs and handlers are kept for the process.
    return t;
}

}  // namespace

const LibXml2Library& LibXml2() {
    // The language runs a local static's initialiser once; threads that arrive meanwhile wait for
    // the filled table.
    static const LibXml2Library library = Load();
    return library;
}

}  // namespace ostrel
