// Finds the schemas whose occurrence bounds the parser could not hold, and
// the schema documents that go beyond a limit of every document.
//
// The parser holds a bound in an int: beyond 2,147,483,647 it silently takes
// 500, so such a bound is refused before the schema is handed to it, and no
// verdict rests on a bound other than the one written. What large bounds cost
// to build into a content model is bounded by the parser itself, which
// refuses a model too large to build with a message naming its type.
//
// The schema documents are read here once, under the limits of every
// document (nesting, entity expansion), before the parser reads them: the
// parser's own reading of schema documents would not stop there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/ComTypes.h"
#include "SchemaLoader.h"
#include "SchemaOutline.h"

namespace ostrel::binding {

// The largest bound the parser holds exactly.
inline constexpr std::uint64_t kMaxCountableOccurs = 2147483647;

struct OccurrenceRefusal {
    HRESULT code;
    std::string message;
    std::string document;  // the schema document that holds the particle
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// Reads the schema documents of `sources` and of what they include, import
// or redefine from local files, directly or through `catalogs` (may be
// null), and the copies of remote documents in `fetched` (each with its
// URL as its base), all as one set. A document that cannot be read or
// parsed is passed over: loading it reports that better. One that goes
// beyond a limit of every document (nesting, entity expansion) refuses the
// set: the parser's own reading of schema documents would not stop there.
// Reading them counts against `budget` (may be null), and going over it
// refuses the set too; so does a yes of `cancelRequested` (may be null),
// with codes::kCancelled.
std::optional<OccurrenceRefusal> CheckOccurrenceBounds(const std::vector<SchemaSource>& sources,
                                                       const CatalogSet* catalogs = nullptr,
                                                       const std::vector<OutlineSource>& fetched = {},
                                                       MemoryBudget* budget = nullptr,
                                                       const std::function<bool()>* cancelRequested = nullptr);

}  // namespace ostrel::binding
