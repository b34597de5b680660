#include "uMessageList.h"

void TMessageList::Add(std::string text, TMessageDetail detail) {
    entries_.push_back({std::move(text), std::move(detail)});
}

std::string TMessageList::Text() const {
    std::string joined;
    joined.reserve(TextSize());
    AppendText(joined);
    return joined;
}

void TMessageList::AppendText(std::string& out) const {
    for (const Entry& entry : entries_) {
        out += entry.text;
        out += "\r\n";
    }
}

std::size_t TMessageList::TextSize() const {
    std::size_t size = 0;
    for (const Entry& entry : entries_) size += entry.text.size() + 2;
    return size;
}
