// The items of an XML list value (an IDREFS value, a wildcard's list of
// namespaces): the words between white space.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ostrel::binding {

// Calls `each` with the items of `list` in order while it answers true.
template <class Each>
void ForEachListItem(std::u16string_view list, Each&& each) {
    constexpr std::u16string_view kBlanks = u" \t\r\n";
    for (std::size_t start = list.find_first_not_of(kBlanks); start != std::u16string_view::npos;) {
        const std::size_t end = std::min(list.find_first_of(kBlanks, start), list.size());
        if (!each(list.substr(start, end - start))) return;
        start = list.find_first_not_of(kBlanks, end);
    }
}

}  // namespace ostrel::binding
