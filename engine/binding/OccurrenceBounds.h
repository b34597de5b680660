// Finds the schemas whose occurrence bounds the parser cannot afford.
//
// The parser checks a content model with a finite automaton, and it builds
// that automaton by copying a particle once per occurrence its bounds allow:
// a group with maxOccurs="2000" becomes two thousand copies of the group.
// The automaton's construction then grows with the cube of the copies, so
// a bound of a few thousand takes minutes and larger ones take the machine's
// memory. Only a lone element or wildcard in a model with nothing else
// repeated as a group is counted instead of copied, whatever its bound.
//
// So before a schema set is handed to the parser, its documents are read
// once here, each content model is measured as the parser would build it,
// and a set with a model that bounds would add more than kMaxParticleCopies
// copies to is
// refused with a message that names the particle and its bound, as other
// processors do under secure processing. Bounds the parser can only hold
// approximately (beyond its integer range it silently takes 500) are
// refused too, so that no verdict rests on a bound other than the one written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com/ComTypes.h"
#include "SchemaLoader.h"
#include "SchemaOutline.h"

namespace ostrel {
class CatalogSet;
class MemoryBudget;
}  // namespace ostrel

namespace ostrel::binding {

// Copies of particles that occurrence bounds may add to one content model.
inline constexpr std::uint64_t kMaxParticleCopies = 1000;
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
