// Where a schema document's include, import or redefine leads. Decided here
// alone, for the schema's load and for the reading of occurrence bounds
// before it, so that the two can never read different files.
//
// The catalogs come first, then a local location as a path. In a fetched
// document, locations are taken against its URL and must be http or https
// URLs, which the catalogs may then map to local copies (as they may an
// import's namespace): a remote document never leads to a local file the
// catalogs do not map.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

class CatalogSet;

struct SchemaReferenceTarget {
    enum class Kind {
        None,     // nothing to read: the parser goes on without it
        Local,    // `where` is a local path
        Remote,   // `where` is a URL: fetched when the user asked for it
        Refused,  // `refusal` says why, in one sentence
    };
    Kind kind = Kind::None;
    std::string where;
    std::string named;    // what the schema named: the location, else the namespace
    bool mapped = false;  // a catalog led to it
    std::string refusal;
};

// `location` (a schemaLocation, may be empty) and `space` (an import's
// namespace, else empty), named in the document known as `base` (a local
// path, or the URL of a fetched copy); `catalogs` may be null.
SchemaReferenceTarget ResolveSchemaReference(std::string_view location, std::string_view space, std::string_view base,
                                             const CatalogSet* catalogs);

}  // namespace ostrel
