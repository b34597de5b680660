// Where the parser is in the document, as a path from the root:
// /order/item[3]/qty, with a position wherever an element has earlier
// siblings of the same name. Kept up with every element start and end at
// the cost of a few comparisons: names are stored once per parent and
// shape, and the path is only spelled out when a message needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::xerces {

class ElementPath {
public:
    void Push(std::u16string_view qname);
    void Pop();
    bool Empty() const { return depth_ == 0; }

    // The path of the current element ("/" before the root, the root's
    // path after it).
    std::u16string Text() const;

private:
    // A child name seen under an element, and how often so far.
    struct Child {
        std::u16string name;
        std::uint64_t count;
    };
    // An open element: which of its parent's children it is, and the names
    // of its own children. Frames are reused from element to element, and
    // so are the names they keep, which mostly recur in the same order.
    struct Frame {
        std::size_t slot = 0;
        std::uint64_t position = 1;
        std::vector<Child> children;
        std::size_t childCount = 0;
    };
    static std::size_t CountChild(Frame& parent, std::u16string_view qname);
    const Frame& ParentOf(std::size_t depth) const { return depth == 0 ? document_ : frames_[depth - 1]; }

    Frame document_;
    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
};

}  // namespace ostrel::xerces
