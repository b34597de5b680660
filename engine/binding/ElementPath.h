// Where the parser is in the document, as a path from the root:
// /order/item[3]/qty, with a position wherever an element has earlier
// siblings of the same name. Kept up with every element start and end at
// the cost of a few comparisons: no name is copied per element, and the
// path is only spelled out when a message needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::binding {

class ElementPath {
public:
    // An element starts. localName is the end of qname after its prefix, as
    // the parser gives it (all of an unprefixed name).
    void Push(std::u16string_view qname, std::u16string_view localName);
    void Pop();
    // A document starts (again, after one that stopped part way): the names
    // kept from earlier documents stay, their counts start again, and what a
    // document of unusual shape left behind (great depth, a parent with
    // very many names) is let go.
    void Restart();
    bool Empty() const { return depth_ == 0; }

    // The path of the current element ("/" before the root, the root's
    // path after it).
    std::u16string Text() const;

    // The names the current element was pushed with, so that its end need
    // not measure them again; empty before the root. Valid until the next Push.
    std::u16string_view CurrentName() const;
    std::u16string_view CurrentLocalName() const;

private:
    // A child name seen under an element at this depth, and how often under
    // the present one: the count is stale when its generation is not the
    // element's.
    struct Child {
        std::u16string name;
        std::size_t localStart = 0;
        std::uint64_t count = 0;
        std::uint64_t generation = 0;
        std::uint32_t hash = 0;
    };
    // An open element: its names, its position among its same-named
    // siblings, and the names of its own children. Frames are reused from
    // element to element and keep the names, which mostly recur in the same
    // order; a new generation makes their counts start again.
    struct Frame {
        // The element's names, viewed in its parent's entry for them, which
        // stays put while this frame is open: a parent gains children only
        // while it is the innermost open element.
        std::u16string_view name;
        std::u16string_view localName;
        std::uint64_t position = 1;
        std::vector<Child> children;
        // An open-addressed index of children by name hash (entries are
        // index + 1, 0 is free), built once a parent has more names than a
        // scan finds quickly; empty before that.
        std::vector<std::uint32_t> slots;
        std::uint64_t generation = 1;
        std::size_t lastChild = 0;
    };
    // Beyond this many kept names, a reused frame forgets them all, so that
    // names of earlier parents do not slow down the search for long.
    static constexpr std::size_t kKeptNames = 64;
    // Frames kept from one document for the next.
    static constexpr std::size_t kKeptDepth = 64;
    // Up to this many names a parent's children are scanned; beyond it they
    // are looked up by hash.
    static constexpr std::size_t kScannedNames = 8;

    [[gnu::always_inline]] static std::size_t FindChild(Frame& parent, std::u16string_view qname,
                                                        std::u16string_view localName);
    [[gnu::noinline]] static std::size_t FindOrAdd(Frame& parent, std::u16string_view qname,
                                                   std::u16string_view localName);
    static std::size_t FindHashed(const Frame& parent, std::u16string_view qname, std::uint32_t hash);
    static void Index(Frame& parent);
    static void Slot(Frame& parent, std::size_t index);
    static void Forget(Frame& frame);

    Frame document_;
    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
};

// At every element's end: kept here, where the compiler sees them.
inline void ElementPath::Pop() {
    if (depth_ > 0) --depth_;
}

inline std::u16string_view ElementPath::CurrentName() const {
    return depth_ == 0 ? std::u16string_view() : frames_[depth_ - 1].name;
}

inline std::u16string_view ElementPath::CurrentLocalName() const {
    return depth_ == 0 ? std::u16string_view() : frames_[depth_ - 1].localName;
}

}  // namespace ostrel::binding
