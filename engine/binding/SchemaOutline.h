// The content models of a set of schema documents, as far as their
// occurrence bounds go: which particles each complex type and named group
// holds, nested as written, with their minOccurs and maxOccurs. Read with a
// plain, non-validating parse, before the schema itself is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "com/ComTypes.h"

namespace ostrel {
class CatalogSet;
class MemoryBudget;
}  // namespace ostrel

namespace ostrel::binding {

struct Occurs {
    static constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t min = 1;
    std::uint64_t max = 1;  // kUnbounded for "unbounded"
    std::string minText;    // as written, for messages; empty when not written
    std::string maxText;
};

struct Particle {
    enum class Kind { Element, Wildcard, Sequence, Choice, All, GroupReference };
    Kind kind;
    Occurs occurs;
    std::string name;  // an element's or a referenced group's (local) name
    std::size_t document;
    std::uint64_t line;
    std::uint64_t column;
    std::vector<std::size_t> children;  // indices into SchemaOutline::particles
    // A wildcard with a list of namespaces is built as a choice of one
    // wildcard per namespace: how many it stands for.
    std::uint64_t alternatives = 1;

    bool IsGroup() const { return kind == Kind::Sequence || kind == Kind::Choice || kind == Kind::All; }
};

// A complex type (named or not) or a named group.
struct ContentModel {
    bool isGroup = false;
    std::string name;      // empty for an anonymous type
    std::string owner;     // the element whose anonymous type this is
    std::string baseName;  // the base type that a complexContent extension extends
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t top = kNone;  // the model group it holds, if any
};

// A document of the set that goes beyond a limit every document is read
// under (nesting, entity expansion). The loader's own reading of schema
// documents has none of those limits, so such a set must not reach it.
struct LimitBreach {
    HRESULT code;
    std::string message;
    std::size_t document;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

struct SchemaOutline {
    std::vector<std::string> documents;  // paths, in the order read
    std::vector<Particle> particles;
    std::vector<ContentModel> models;
    std::optional<LimitBreach> breach;  // the first; reading ends there
};

// An include's, import's or redefine's schemaLocation, and an import's
// namespace.
struct SchemaReference {
    std::string location;
    std::string space;
};

// A schema document to read: its local file, and the location its
// references are taken against (the file itself, or the URL of a fetched
// copy).
struct OutlineSource {
    std::string path;
    std::string base;
};

// Reads the documents of `sources` and, from local files, whatever they
// include, import or redefine, found as the loader finds them
// (ResolveSchemaReference, through `catalogs`, may be null). A remote
// document is not followed here: each fetched one is read before the
// loader sees it, with the documents it joins. Documents that cannot be
// read or are not well-formed contribute what was read of them: loading
// them fails anyway. The parser's memory and the outline are counted
// against `budget` (may be null) while they are read; `cancelRequested`
// (may be null) is asked all the while, and a yes ends the reading with a
// breach of code codes::kCancelled.
SchemaOutline ReadSchemaOutline(const std::vector<OutlineSource>& sources, const CatalogSet* catalogs = nullptr,
                                MemoryBudget* budget = nullptr, const std::function<bool()>* cancelRequested = nullptr);

}  // namespace ostrel::binding
