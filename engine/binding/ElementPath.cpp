#include "ElementPath.h"

#include <algorithm>
#include <cstring>

namespace ostrel::binding {
namespace {

// Names are mostly short: up to a few characters a loop here beats calling
// memcmp, which beats the loop that comparing u16string_views compiles to.
[[gnu::always_inline]] inline bool SameName(const std::u16string& kept, std::u16string_view name) {
    const std::size_t size = name.size();
    if (kept.size() != size) return false;
    if (size > 8) return std::memcmp(kept.data(), name.data(), size * sizeof(char16_t)) == 0;
    for (std::size_t i = 0; i < size; ++i)
        if (kept[i] != name[i]) return false;
    return true;
}

// FNV-1a over the name's code units: names are short, so this costs a
// few instructions a character.
std::uint32_t HashOf(std::u16string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char16_t unit : name) hash = (hash ^ unit) * 16777619u;
    return hash;
}

}  // namespace

std::size_t ElementPath::FindHashed(const Frame& parent, std::u16string_view qname, std::uint32_t hash) {
    const std::size_t mask = parent.slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = parent.slots[slot];
        if (entry == 0) return parent.children.size();
        const Child& child = parent.children[entry - 1];
        if (child.hash == hash && SameName(child.name, qname)) return entry - 1;
    }
}

void ElementPath::Slot(Frame& parent, std::size_t index) {
    const std::size_t mask = parent.slots.size() - 1;
    std::size_t slot = parent.children[index].hash & mask;
    while (parent.slots[slot] != 0) slot = (slot + 1) & mask;
    parent.slots[slot] = static_cast<std::uint32_t>(index + 1);
}

// Rebuilds the index at a size that keeps it at most half full.
void ElementPath::Index(Frame& parent) {
    std::size_t size = 32;
    while (size < 2 * parent.children.size()) size *= 2;
    parent.slots.assign(size, 0);
    for (std::size_t i = 0; i < parent.children.size(); ++i) Slot(parent, i);
}

// Siblings mostly come in runs of one name or in the order of the previous
// parent's children: the child after the last one, then the last one again,
// are tried before the others.
inline std::size_t ElementPath::FindChild(Frame& parent, std::u16string_view qname, std::u16string_view localName) {
    std::vector<Child>& children = parent.children;
    const std::size_t count = children.size();
    if (count > 0) {
        const std::size_t last = parent.lastChild;
        const std::size_t next = last + 1 < count ? last + 1 : 0;
        if (SameName(children[next].name, qname)) return next;
        if (SameName(children[last].name, qname)) return last;
    }
    return FindOrAdd(parent, qname, localName);
}

// Any other name: looked up by hash or among a few, or added.
std::size_t ElementPath::FindOrAdd(Frame& parent, std::u16string_view qname, std::u16string_view localName) {
    std::vector<Child>& children = parent.children;
    const std::size_t count = children.size();
    const std::uint32_t hash = HashOf(qname);
    if (parent.slots.empty()) {
        for (std::size_t i = 0; i < count; ++i)
            if (children[i].hash == hash && SameName(children[i].name, qname)) return i;
    } else if (const std::size_t found = FindHashed(parent, qname, hash); found < count) {
        return found;
    }
    const std::size_t localStart = qname.size() - std::min(localName.size(), qname.size());
    children.push_back({std::u16string(qname), localStart, 0, 0, hash});
    if (children.size() > kScannedNames && 2 * children.size() > parent.slots.size()) Index(parent);
    else if (!parent.slots.empty()) Slot(parent, count);
    return count;
}

void ElementPath::Push(std::u16string_view qname, std::u16string_view localName) {
    if (depth_ == frames_.size()) frames_.emplace_back();  // before references into frames_ are taken
    Frame& parent = depth_ == 0 ? document_ : frames_[depth_ - 1];
    const std::size_t index = FindChild(parent, qname, localName);
    parent.lastChild = index;
    Child& child = parent.children[index];
    if (child.generation != parent.generation) {
        child.generation = parent.generation;
        child.count = 0;
    }
    const std::uint64_t position = ++child.count;
    Frame& frame = frames_[depth_++];
    frame.name = child.name;
    frame.localName = std::u16string_view(child.name.data() + child.localStart, child.name.size() - child.localStart);
    frame.position = position;
    ++frame.generation;  // the counts kept for the previous element here no longer hold
    if (frame.children.size() > kKeptNames) {
        frame.children.clear();
        frame.slots.clear();
        frame.lastChild = 0;
    }
}

// Between documents the memory goes too, not only the names.
void ElementPath::Forget(Frame& frame) {
    frame.children.clear();
    frame.children.shrink_to_fit();
    frame.slots.clear();
    frame.slots.shrink_to_fit();
    frame.lastChild = 0;
}

void ElementPath::Restart() {
    depth_ = 0;
    ++document_.generation;
    if (frames_.size() > kKeptDepth) {
        frames_.resize(kKeptDepth);
        frames_.shrink_to_fit();
    }
    if (document_.children.size() > kKeptNames) Forget(document_);
    for (Frame& frame : frames_)
        if (frame.children.size() > kKeptNames) Forget(frame);
}

std::u16string ElementPath::Text() const {
    // Before the root there is no element; after it, the document's last
    // checks (dangling references) concern the root.
    if (depth_ == 0) {
        if (document_.children.empty()) return u"/";
        const Child& root = document_.children[document_.lastChild];
        return root.generation == document_.generation ? u"/" + root.name : u"/";
    }
    std::u16string text;
    for (std::size_t i = 0; i < depth_; ++i) {
        text += u'/';
        text += frames_[i].name;
        if (frames_[i].position > 1) {
            text += u'[';
            for (char c : std::to_string(frames_[i].position)) text += static_cast<char16_t>(c);
            text += u']';
        }
    }
    return text;
}

}  // namespace ostrel::binding
