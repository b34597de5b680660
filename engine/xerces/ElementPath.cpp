#include "ElementPath.h"

namespace ostrel::xerces {

std::size_t ElementPath::CountChild(Frame& parent, std::u16string_view qname) {
    for (std::size_t i = 0; i < parent.childCount; ++i) {
        Child& child = parent.children[i];
        if (child.name == qname) {
            ++child.count;
            return i;
        }
    }
    if (parent.childCount == parent.children.size()) parent.children.emplace_back();
    Child& added = parent.children[parent.childCount];
    if (added.name != qname) added.name.assign(qname);
    added.count = 1;
    return parent.childCount++;
}

void ElementPath::Push(std::u16string_view qname) {
    Frame& parent = depth_ == 0 ? document_ : frames_[depth_ - 1];
    const std::size_t slot = CountChild(parent, qname);
    const std::uint64_t position = parent.children[slot].count;
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.slot = slot;
    frame.position = position;
    frame.childCount = 0;
}

void ElementPath::Pop() {
    if (depth_ > 0) --depth_;
}

std::u16string ElementPath::Text() const {
    // Before the root there is no element; after it, the document's last
    // checks (dangling references) concern the root.
    if (depth_ == 0)
        return document_.childCount > 0 ? u"/" + document_.children[0].name : u"/";
    std::u16string text;
    for (std::size_t i = 0; i < depth_; ++i) {
        text += u'/';
        text += ParentOf(i).children[frames_[i].slot].name;
        if (frames_[i].position > 1) {
            text += u'[';
            for (char c : std::to_string(frames_[i].position)) text += static_cast<char16_t>(c);
            text += u']';
        }
    }
    return text;
}

}  // namespace ostrel::xerces
