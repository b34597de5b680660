#include "ElementPath.h"

namespace ostrel::xerces {

std::uint64_t ElementPath::CountChild(Frame& parent, std::u16string_view qname) {
    for (std::size_t i = 0; i < parent.childCount; ++i) {
        Child& child = parent.children[i];
        if (child.name == qname) return ++child.count;
    }
    if (parent.childCount == parent.children.size()) parent.children.emplace_back();
    Child& added = parent.children[parent.childCount++];
    added.name.assign(qname);
    added.count = 1;
    return 1;
}

void ElementPath::Push(std::u16string_view qname) {
    Frame& parent = depth_ == 0 ? document_ : frames_[depth_ - 1];
    const std::uint64_t position = CountChild(parent, qname);
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.name.assign(qname);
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
        text += frames_[i].name;
        if (frames_[i].position > 1) {
            text += u'[';
            for (char c : std::to_string(frames_[i].position)) text += static_cast<char16_t>(c);
            text += u']';
        }
    }
    return text;
}

}  // namespace ostrel::xerces
