// Where each forward reference was made: a value referenced as an ID
// before any element declared that ID. Only at the end of the document is
// it known never to have been declared, and its report then names the
// attribute (or element) that first referenced it, at that element's
// start tag (or end tag, for an element's value). A reference is kept,
// by the parser's number for it, until its ID is declared or it has been
// reported; what is kept counts in the run's memory budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <xercesc/sax2/Attributes.hpp>

#include "MemoryBudget.h"

namespace ostrel::binding {

class ForwardReferences {
public:
    // Where a reference was made: its element's path, with the attribute
    // that holds it; and where the parser stood when it read it.
    struct Spot {
        std::u16string place;
        std::uint64_t line;
        std::uint64_t column;
    };

    explicit ForwardReferences(MemoryBudget& budget) : budget_(budget) {}
    ForwardReferences(const ForwardReferences&) = delete;
    ForwardReferences& operator=(const ForwardReferences&) = delete;
    ~ForwardReferences();

    // The reference numbered `number` to `value` (which the parser keeps
    // for the whole parse), read where the parser stands at `line` and
    // `column`. Its element is told by the next element event, with
    // Place... below. Called from inside the parser, it never throws: a
    // reference over the budget is not kept, and Place... stops the parse.
    void Made(std::uint64_t number, std::u16string_view value, std::uint64_t line, std::uint64_t column);
    bool HasUnplaced() const { return !unplaced_.empty() || overrun_; }

    // The references made since the last event were in the start tag of
    // the element at `path`: each is found, in order, among the values of
    // `attributes`. Stops the parse (ParseStop) past the memory budget.
    void PlaceInStartTag(std::u16string_view path, const xercesc::Attributes& attributes);
    // They were in the value of the element at `path`, read at its end tag.
    void PlaceInContent(std::u16string_view path);

    // Where the reference `number` was made; null when it is not kept.
    const Spot* Find(std::uint64_t number) const;
    // Its ID was declared, or it has been reported.
    void Forget(std::uint64_t number);

private:
    struct Unplaced {
        std::uint64_t number;
        std::u16string_view value;
        std::uint64_t line;
        std::uint64_t column;
        bool forgotten;
    };
    struct Kept {
        Spot spot;
        std::size_t bytes;  // taken from the budget for it
    };
    // The attributes holding each unplaced reference, by its index.
    std::vector<const XMLCh*> HoldingAttributes(const xercesc::Attributes& attributes) const;
    void Keep(const Unplaced& reference, std::u16string place);
    void StopIfOverrun() const;

    MemoryBudget& budget_;
    std::vector<Unplaced> unplaced_;
    std::unordered_map<std::uint64_t, Kept> kept_;
    bool overrun_ = false;
};

}  // namespace ostrel::binding
