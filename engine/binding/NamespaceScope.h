// The namespace prefixes the document has in scope at the current element,
// so that a message names an element as the document would write it there.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ostrel::binding {

class NamespaceScope {
public:
    // A start tag declares `prefix` ("" for the default namespace) for `uri`.
    void Bind(std::u16string_view prefix, std::u16string_view uri);
    // The innermost declaration of `prefix` goes out of scope.
    void Unbind(std::u16string_view prefix);
    void Clear();

    // "prefix:local", "local" (the default namespace, or no namespace where
    // no default one is declared), or "{uri}local" where the document has
    // no prefix for `uri` here.
    std::u16string NameOf(std::u16string_view uri, std::u16string_view localName) const;

private:
    // Declarations in scope, innermost last, by prefix and by namespace: a
    // name is found without a walk over all of them, however many a
    // document declares.
    struct Declaration {
        std::u16string prefix;
        std::u16string uri;
    };
    std::vector<Declaration> declarations_;
    std::unordered_map<std::u16string, std::vector<std::size_t>> byPrefix_;
    std::unordered_map<std::u16string, std::vector<std::size_t>> byUri_;
};

}  // namespace ostrel::binding
