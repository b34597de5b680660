// The bounds of a document's parse that a user may move. A parse that goes
// beyond one has no verdict: it fails, naming the bound and the option
// that moves it.
#pragma once

#include <cstdint>

namespace ostrel {

struct ParseBounds {
    // Levels of open elements. The parser's namespace look-up walks the
    // whole element stack at every element, so time grows with the square
    // of the depth (100,000 levels take minutes), and no real document
    // nests so deep.
    std::uint64_t depth = 10'000;
    // Characters that entity references expand to in all, each reference
    // counting at least one (so that references to empty entities, nested,
    // cannot multiply without bound); an entity declared with a larger
    // expansion is refused where it is declared.
    std::uint64_t expansion = 16'000'000;
};

}  // namespace ostrel
