/*
 * Turns what a content model would have taken next into the words a message gives. ExpectedText
 * spells each expected child through the document's namespace scope, drops repeated spellings, and
 * picks a phrase by how many remain and whether the content may end there. An empty result means
 * there is nothing useful to say, and callers can then add nothing to their message.
 */
#include "ExpectedContent.h"

#include <algorithm>
#include <string>

namespace ostrel::binding {
namespace {

// Widens char by char, which is right for ASCII only; here it is given just the digits of a count.
std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

std::u16string Quoted(std::u16string_view text) {
    std::u16string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append(1, u'\'').append(text).append(1, u'\'');
    return quoted;
}

std::u16string Spelled(const ExpectedChild& child, const NamespaceScope& scope) {
    switch (child.kind) {
        case ExpectedChild::Kind::Element:
            return scope.NameOf(child.uri, child.localName);
        case ExpectedChild::Kind::AnyElement:
            return u"any element";
        case ExpectedChild::Kind::AnyOfNamespace:
            return child.uri.empty() ? u"any element in no namespace"
                                     : u"any element in namespace " + Quoted(child.uri);
        case ExpectedChild::Kind::AnyNotOfNamespace:
            return child.uri.empty() ? u"any element in a namespace"
                                     : u"any element in a namespace other than " + Quoted(child.uri);
    }
    // Reached only if kind holds no named enumerator; the switch has no default.
    return {};
}

}  // namespace

std::u16string ListedNames(const std::vector<std::u16string>& names) {
    std::u16string text;
    const std::size_t listed = std::min(names.size(), kMaxNamesListed);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) text += u", ";
        text += names[i];
    }
    // With 12 names, ten are listed and the text ends in ", and 2 more".
    if (names.size() > listed) text += u", and " + Wide(std::to_string(names.size() - listed)) + u" more";
    return text;
}

std::u16string ExpectedText(const ContentFacts& facts, const NamespaceScope& scope) {
    if (!facts.expectedKnown) return {};
    std::vector<std::u16string> names;
    for (const ExpectedChild& child : facts.expected) {
        std::u16string name = Spelled(child, scope);
        // A model may list a name twice (a substitution group's member
        // that is also a particle of its own); the message names it once.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    const std::u16string orEnd = facts.mayEnd ? u" or no more elements" : u"";
    // Nothing listed and no end allowed gives an empty text rather than a bare "expected".
    if (names.empty()) return facts.mayEnd ? u"expected no more elements" : u"";
    if (names.size() == 1) return u"expected " + names.front() + orEnd;
    return u"expected one of: " + ListedNames(names) + (facts.mayEnd ? u", or no more elements" : u"");
}

}  // namespace ostrel::binding
