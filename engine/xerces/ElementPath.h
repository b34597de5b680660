// Where the parser is in the document, as a path from the root:
// /order/item[3]/qty, with a position wherever an element has earlier
// siblings of the same name. Kept up with every element start and end
// without allocating once the document's shape has been seen.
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
    struct Child {
        std::u16string name;
        std::uint64_t count;
    };
    struct Frame {
        std::u16string name;
        std::uint64_t position = 1;
        std::vector<Child> children;
        std::size_t childCount = 0;
    };
    static std::uint64_t CountChild(Frame& parent, std::u16string_view qname);

    Frame document_;
    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
};

}  // namespace ostrel::xerces
