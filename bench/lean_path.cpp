/*
 * Tracks the open elements as a stack of frames, of which the first depth_ are in use. Push finds
 * or adds the name in the parent's child list, counts it and opens a frame; Pop only lowers the
 * depth, so names and buffers serve the next element at that level. Text walks the frames from the
 * root down.
 */
#include "lean_path.h"

#include <cstring>

namespace ostrel::bench {
namespace {

// Names are short: a length check and memcmp beat the character loop of
// char_traits<char16_t>::compare.
bool SameName(const std::u16string& kept, std::u16string_view name) {
    return kept.size() == name.size() && std::memcmp(kept.data(), name.data(), name.size() * sizeof(char16_t)) == 0;
}

}  // namespace

std::size_t LeanPath::FindChild(Frame& parent, std::u16string_view qname) {
    std::vector<Child>& children = parent.children;
    const std::size_t count = children.size();
    if (count > 0) {
        const std::size_t last = parent.lastChild;
        // With three known names and the last at index 1, index 2 is tried first; after index 2 it
        // wraps to 0. A lone repeated name matches at once.
        const std::size_t next = last + 1 < count ? last + 1 : 0;
        if (SameName(children[next].name, qname)) return next;
        if (SameName(children[last].name, qname)) return last;
        for (std::size_t i = 0; i < count; ++i)
            if (SameName(children[i].name, qname)) return i;
    }
    const std::size_t colon = qname.find(u':');
    children.push_back({std::u16string(qname), colon == std::u16string_view::npos ? 0 : colon + 1, 0, 0});
    return count;
}

void LeanPath::Push(std::u16string_view qname) {
    Frame& parent = depth_ == 0 ? document_ : frames_[depth_ - 1];
    const std::size_t index = FindChild(parent, qname);
    parent.lastChild = index;
    Child& child = parent.children[index];
    // A count left by an earlier instance of the parent restarts here, so nothing has to be reset
    // when an element opens.
    if (child.generation != parent.generation) {
        child.generation = parent.generation;
        child.count = 0;
    }
    const std::uint64_t position = ++child.count;
    // Growing frames_ may move the frames, so parent must not be used after this. child stays
    // valid: moving a frame keeps its children's buffer.
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.nameIndex = index;
    frame.named = &child;
    frame.position = position;
    ++frame.generation;  // the counts of the previous instance's children no longer hold
    // Safe to clear here, since no open frame lies below this one to point into its children.
    if (frame.children.size() > kKeptNames) {
        frame.children.clear();
        frame.lastChild = 0;
    }
}

void LeanPath::Pop() {
    if (depth_ > 0) --depth_;
}

std::u16string_view LeanPath::CurrentName() const {
    return depth_ == 0 ? std::u16string_view() : std::u16string_view(frames_[depth_ - 1].named->name);
}

std::u16string_view LeanPath::CurrentLocalName() const {
    if (depth_ == 0) return {};
    const Child& named = *frames_[depth_ - 1].named;
    return std::u16string_view(named.name).substr(named.localStart);
}

std::u16string LeanPath::Text() const {
    // After the root has ended, this still gives the root's name, as in /orders.
    if (depth_ == 0) return document_.children.empty() ? u"/" : u"/" + document_.children[document_.lastChild].name;
    std::u16string text;
    for (std::size_t level = 0; level < depth_; ++level) {
        const Frame& frame = frames_[level];
        text += u'/';
        text += ParentOf(level).children[frame.nameIndex].name;
        // A first occurrence gets no index: the path reads order, then order[2].
        if (frame.position > 1) {
            text += u'[';
            for (char c : std::to_string(frame.position)) text += static_cast<char16_t>(c);
            text += u']';
        }
    }
    return text;
}

}  // namespace ostrel::bench
