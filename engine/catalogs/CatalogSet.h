// XML catalogs (OASIS XML Catalogs 1.1): where a published identifier or
// URL has a local copy. The catalogs are read by libxml2's catalog code,
// the one xmllint uses, which follows delegate, nextCatalog and rewrite
// entries. Nothing is ever read over a network: a catalog that names a
// remote catalog gets no answer from it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogs.h"

namespace ostrel {

using ostrel::CatalogChoice;
using ostrel::CatalogError;

// The system catalog's path: OSTREL_SYSTEM_CATALOG when set, else
// /etc/xml/catalog.
std::string SystemCatalogPath();

class CatalogSet {
public:
    // Reads the chosen catalogs; throws CatalogError naming the first file
    // named on the command line or in XML_CATALOG_FILES that cannot be used.
    // A missing system catalog is simply left out.
    static std::shared_ptr<const CatalogSet> Load(const CatalogChoice& choice);

    ~CatalogSet();
    CatalogSet(const CatalogSet&) = delete;
    CatalogSet& operator=(const CatalogSet&) = delete;

    // The local copy (a file: URL, or the URL or relative location the
    // catalog gives) of a resource named by public and system identifier;
    // public may be empty. LocalPathOf reads a local one.
    std::optional<std::string> ResolveSystem(std::string_view publicId, std::string_view systemId) const;
    // The local copy of a resource named by URI (a schemaLocation, a namespace).
    std::optional<std::string> ResolveUri(std::string_view uri) const;

    // Before any look-up, on the loading thread.
    bool Empty() const { return catalogs_.empty() && !pendingSystemCatalog_; }

private:
    struct Catalog;
    CatalogSet() = default;
    // Const for the system catalog's reading at the first look-up.
    void Add(const std::string& path) const;
    void LoadPendingSystemCatalog() const;

    // Most runs need no catalog at all: the system catalog, which delegates
    // to dozens of others, is read at the first look-up, not at the start.
    // A broken one is then left out, as a missing one is.
    mutable std::optional<std::string> pendingSystemCatalog_;
    mutable std::vector<std::string> files_;
    mutable std::vector<std::unique_ptr<Catalog>> catalogs_;
};

}  // namespace ostrel
