// Which XML catalogs a run looks published schemas and DTDs up in, and the
// loaded set that the reader hands on to its schema cache.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ostrel {
class CatalogSet;
}

namespace ostrel {

// First match wins: `files` in order, then those of XML_CATALOG_FILES, then
// the system catalog (OSTREL_SYSTEM_CATALOG, else /etc/xml/catalog) when it
// exists.
struct CatalogChoice {
    std::vector<std::string> files;
    bool useEnvironment = true;
    bool useSystemCatalog = true;
};

// A catalog named by the user that cannot be read or is not a catalog; the
// text names the file.
class CatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using LoadedCatalogs = std::shared_ptr<const CatalogSet>;

// Reads the chosen catalogs once; the result may be shared by readers on
// several threads. Throws CatalogError.
LoadedCatalogs LoadCatalogs(const CatalogChoice& choice);

}  // namespace ostrel
