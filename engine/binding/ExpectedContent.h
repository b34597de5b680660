// What an element's content model would have taken where its children
// stopped fitting, as the parser tells it with a report about those
// children, and the words a message gives it ("expected one of: b, c").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "NamespaceScope.h"

namespace ostrel::binding {

// The `rejectedChild` of a report that is about no child its element's
// content model rejected.
inline constexpr std::size_t kNoRejectedChild = static_cast<std::size_t>(-1);

// One thing a content model may take next: an element, or a wildcard.
struct ExpectedChild {
    enum class Kind { Element, AnyElement, AnyOfNamespace, AnyNotOfNamespace };
    Kind kind;
    std::u16string_view uri;        // the element's namespace, or the wildcard's ("" for none)
    std::u16string_view localName;  // empty for a wildcard
};

// What the parser tells with a report about an element's children. The
// views are valid for the report's call only.
struct ContentFacts {
    // The child the content model rejected, by its index among the
    // element's element children; kNoRejectedChild when the content ended
    // too early instead.
    std::size_t rejectedChild = kNoRejectedChild;
    std::u16string_view rejectedUri;
    std::u16string_view rejectedLocalName;
    // Its name as the parser keeps it: for an element without a
    // declaration, as the document wrote it.
    std::u16string_view rejectedRawName;
    // Its position among its siblings of the same name, from 1.
    std::uint64_t rejectedPosition = 1;
    // What the model would have taken there, when it could tell.
    bool expectedKnown = false;
    bool mayEnd = false;
    std::vector<ExpectedChild> expected;
    // For a report that the element allows no text: that text; the
    // report's position is where it ends.
    std::u16string_view rejectedText;
};

// The names a message lists at most; the rest are counted.
inline constexpr std::size_t kMaxNamesListed = 10;

// "expected one of: b, c", "expected b or no more elements", "expected no
// more elements": names as `scope` lets the document write them. Empty
// when the model could not tell.
std::u16string ExpectedText(const ContentFacts& facts, const NamespaceScope& scope);

// "a, b, c" of the first kMaxNamesListed names, then ", and N more".
std::u16string ListedNames(const std::vector<std::u16string>& names);

}  // namespace ostrel::binding
