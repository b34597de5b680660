/*
 * Keeps declarations as a stack and turns a namespace and local name into the name a message
 * shows. Bind appends to the stack and records the new index in two maps, Unbind takes the same
 * entries off again, and NameOf only reads. The index lists therefore rise from outer to inner,
 * and the last entry of each is its innermost declaration in scope.
 */
#include "NamespaceScope.h"

namespace ostrel::binding {
namespace {

constexpr std::u16string_view kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

}  // namespace

void NamespaceScope::Bind(std::u16string_view prefix, std::u16string_view uri) {
    const std::size_t index = declarations_.size();
    declarations_.push_back({std::u16string(prefix), std::u16string(uri)});
    byPrefix_[declarations_.back().prefix].push_back(index);
    byUri_[declarations_.back().uri].push_back(index);
}

// Declarations end in the reverse order of their start, so the innermost
// one of the prefix is also the last one made.
void NamespaceScope::Unbind(std::u16string_view prefix) {
    if (declarations_.empty() || declarations_.back().prefix != prefix) return;
    const Declaration& last = declarations_.back();
    if (auto found = byPrefix_.find(last.prefix); found != byPrefix_.end()) {
        found->second.pop_back();
        // An emptied list is removed, because NameOf calls back() on a prefix list it finds
        // without testing it for emptiness.
        if (found->second.empty()) byPrefix_.erase(found);
    }
    if (auto found = byUri_.find(last.uri); found != byUri_.end()) {
        found->second.pop_back();
        if (found->second.empty()) byUri_.erase(found);
    }
    // This comes after the map updates, since last refers into this vector and its strings are the
    // keys they use.
    declarations_.pop_back();
}

void NamespaceScope::Clear() {
    declarations_.clear();
    byPrefix_.clear();
    byUri_.clear();
}

std::u16string NamespaceScope::NameOf(std::u16string_view uri, std::u16string_view localName) const {
    const std::u16string local(localName);
    if (uri.empty()) {
        const auto defaults = byPrefix_.find(std::u16string());
        const bool defaultDeclared = defaults != byPrefix_.end() && !declarations_[defaults->second.back()].uri.empty();
        return defaultDeclared ? u"{}" + local : local;
    }
    if (uri == kXmlNamespace) return u"xml:" + local;
    if (const auto found = byUri_.find(std::u16string(uri)); found != byUri_.end()) {
        // The innermost declaration of this namespace whose prefix no
        // inner declaration took for another.
        for (auto index = found->second.rbegin(); index != found->second.rend(); ++index) {
            const std::u16string& prefix = declarations_[*index].prefix;
            // With p bound to A and then, further in, to B, the list of p ends in 1 while A has
            // index 0, so A is passed over and comes out as {A}local.
            if (byPrefix_.at(prefix).back() != *index) continue;
            return prefix.empty() ? local : prefix + u":" + local;
        }
    }
    std::u16string name;
    name.reserve(uri.size() + local.size() + 2);
    name.append(1, u'{').append(uri).append(1, u'}').append(local);
    return name;
}

}  // namespace ostrel::binding
