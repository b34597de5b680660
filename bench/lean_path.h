// A trial of a cheaper element path for the engine's reports: the same
// text as the engine's ElementPath (/orders/order[3]/line), but no name is
// copied per element. A frame names its element by the index of that name
// among its parent's children; a parent keeps its children's names from
// one instance to the next and tells stale counts by a generation number;
// the child that came last, or the one after it, is tried first; and the
// name kept is handed back at the element's end, so it is not measured again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::bench {

class LeanPath {
public:
    void Push(std::u16string_view qname);
    void Pop();
    std::u16string Text() const;
    // The qualified and the local name of the current element, as it was
    // pushed; empty before the root. Valid until the next Push.
    std::u16string_view CurrentName() const;
    std::u16string_view CurrentLocalName() const;

private:
    struct Child {
        std::u16string name;
        std::size_t localStart = 0;  // after the prefix and colon
        std::uint64_t count = 0;
        std::uint64_t generation = 0;
    };
    struct Frame {
        std::vector<Child> children;
        std::size_t nameIndex = 0;  // in the parent's children
        // The parent's entry: it stays put while this frame is in use, as
        // the parent gains children only while it is the innermost frame.
        const Child* named = nullptr;
        std::uint64_t position = 1;
        std::uint64_t generation = 1;
        std::size_t lastChild = 0;
    };
    // Beyond this many names a frame forgets the stale ones when reused.
    static constexpr std::size_t kKeptNames = 64;

    static std::size_t FindChild(Frame& parent, std::u16string_view qname);
    const Frame& ParentOf(std::size_t level) const { return level == 0 ? document_ : frames_[level - 1]; }

    Frame document_;
    std::vector<Frame> frames_;
    std::size_t depth_ = 0;
};

}  // namespace ostrel::bench
