#include "uMessageList.h"

void TMessageList::Add(std::string text, TMessageDetail detail) {
    entries_.push_back({std::move(text), std::move(detail)});
}

std::string TMessageList::Text() const {
    std::size_t size = 0;
    for (const Entry& entry : entries_) size += entry.text.size() + 2;
    std::string joined;
    joined.reserve(size);
    for (const Entry& entry : entries_) {
        joined += entry.text;
        joined += "\r\n";
    }
    return joined;
}
