#include "ElementPath.h"

#include <algorithm>
#include <cstring>

namespace ostrel::xerces {
namespace {

// Names are short: a length check and memcmp beat the character-by-character
// loop that comparing u16string_views compiles to.
bool SameName(const std::u16string& kept, std::u16string_view name) {
    return kept.size() == name.size() && std::memcmp(kept.data(), name.data(), name.size() * sizeof(char16_t)) == 0;
}

}  // namespace

// Siblings mostly come in runs of one name or in the order of the previous
// parent's children: the child after the last one, then the last one again,
// are tried before all the names.
std::size_t ElementPath::FindChild(Frame& parent, std::u16string_view qname, std::u16string_view localName) {
    std::vector<Child>& children = parent.children;
    const std::size_t count = children.size();
    if (count > 0) {
        const std::size_t last = parent.lastChild;
        const std::size_t next = last + 1 < count ? last + 1 : 0;
        if (SameName(children[next].name, qname)) return next;
        if (SameName(children[last].name, qname)) return last;
        for (std::size_t i = 0; i < count; ++i)
            if (SameName(children[i].name, qname)) return i;
    }
    const std::size_t localStart = qname.size() - std::min(localName.size(), qname.size());
    children.push_back({std::u16string(qname), localStart, 0, 0});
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
    frame.named = &child;
    frame.position = position;
    ++frame.generation;  // the counts kept for the previous element here no longer hold
    if (frame.children.size() > kKeptNames) {
        frame.children.clear();
        frame.lastChild = 0;
    }
}

void ElementPath::Pop() {
    if (depth_ > 0) --depth_;
}

std::u16string_view ElementPath::CurrentName() const {
    return depth_ == 0 ? std::u16string_view() : std::u16string_view(frames_[depth_ - 1].named->name);
}

std::u16string_view ElementPath::CurrentLocalName() const {
    if (depth_ == 0) return {};
    const Child& named = *frames_[depth_ - 1].named;
    return std::u16string_view(named.name).substr(named.localStart);
}

std::u16string ElementPath::Text() const {
    // Before the root there is no element; after it, the document's last
    // checks (dangling references) concern the root.
    if (depth_ == 0)
        return document_.children.empty() ? u"/" : u"/" + document_.children[document_.lastChild].name;
    std::u16string text;
    for (std::size_t i = 0; i < depth_; ++i) {
        text += u'/';
        text += frames_[i].named->name;
        if (frames_[i].position > 1) {
            text += u'[';
            for (char c : std::to_string(frames_[i].position)) text += static_cast<char16_t>(c);
            text += u']';
        }
    }
    return text;
}

}  // namespace ostrel::xerces
