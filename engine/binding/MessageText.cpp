/*
 * Rewrites report texts for a reader and works out which attribute a report concerns. TidyMessage
 * makes two passes: exception class names go first, because removing them can leave blanks and
 * stops that the second pass clears. AttributeConcerned matches the texts quoted in a message
 * against an AttributeIndex of the start tag; its result, possibly empty, fits the second argument
 * of PlaceOf, whose result fits the first of Located. The index and the quoted texts are views, so
 * the strings behind them must outlive their use.
 */
#include "MessageText.h"

#include <cctype>
#include <vector>

namespace ostrel::binding {
namespace {

// std::isalnum is defined only for the values of an unsigned char, so the test against 128 comes
// first; letters beyond ASCII end a word.
bool IsWordChar(char16_t c) { return c < 128 && std::isalnum(static_cast<unsigned char>(c)); }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char16_t a = text[i] < 128 ? std::tolower(static_cast<unsigned char>(text[i])) : text[i];
        const char16_t b = prefix[i] < 128 ? std::tolower(static_cast<unsigned char>(prefix[i])) : prefix[i];
        if (a != b) return false;
    }
    return true;
}

// Drops "Type:SomethingException, Message:" (in any case and spacing) and a
// bare "SomethingException: " wherever they stand.
std::u16string WithoutExceptionNames(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        if (StartsWithNoCase(text.substr(i), u"type:")) {
            j = i + 5;
            while (j < text.size() && text[j] == u' ') ++j;
        }
        std::size_t wordEnd = j;
        while (wordEnd < text.size() && IsWordChar(text[wordEnd])) ++wordEnd;
        const std::u16string_view word = text.substr(j, wordEnd - j);
        // A match must start at a word boundary and be longer than the nine letters of
        // "Exception", so that word alone stays in the text. In "Type:RuntimeException,
        // Message:Bad" j is 5, the word ends at 21, and k passes the comma, the blank and the
        // label, leaving "Bad".
        if ((i == 0 || !IsWordChar(text[i - 1])) && word.size() > 9 && word.ends_with(u"Exception")) {
            std::size_t k = wordEnd;
            while (k < text.size() && (text[k] == u',' || text[k] == u':' || text[k] == u' ')) ++k;
            for (std::u16string_view label : {u"message:", u"reason:"})
                if (StartsWithNoCase(text.substr(k), label)) k += label.size();
            while (k < text.size() && text[k] == u' ') ++k;
            i = k;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// Whether the full stop at `i` is followed by nothing but full stops
// before a space or the end.
bool EndsSentence(std::u16string_view text, std::size_t i) {
    while (i < text.size() && text[i] == u'.') ++i;
    return i == text.size() || text[i] == u' ' || text[i] == u'\r' || text[i] == u'\n' || text[i] == u'\t';
}

std::u16string Tidied(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
        if (c == u' ' && (out.empty() || out.back() == u' ')) continue;
        // A doubled full stop ends a sentence; inside a name or path
        // ("../x.dtd") the dots are the text's own.
        if (c == u'.' && !out.empty() && out.back() == u'.' && EndsSentence(text, i)) continue;
        if ((c == u',' || c == u'.' || c == u':') && !out.empty() && out.back() == u' ') out.pop_back();
        out += c;
    }
    while (!out.empty() && (out.back() == u' ' || out.back() == u'.' || out.back() == u',' || out.back() == u':'))
        out.pop_back();
    return out;
}

// The texts the message quotes between apostrophes, in order.
std::vector<std::u16string_view> Quoted(std::u16string_view message) {
    std::vector<std::u16string_view> quoted;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = message.find(u'\'', pos);
        if (open == std::u16string_view::npos) break;
        const std::size_t close = message.find(u'\'', open + 1);
        if (close == std::u16string_view::npos) break;
        quoted.push_back(message.substr(open + 1, close - open - 1));
        // The search resumes after the closing apostrophe, so the marks are paired from left to
        // right and a last one without a partner is ignored.
        pos = close + 1;
    }
    return quoted;
}

// Whether the message quotes `token` as a value ("value 'x'"), not as the
// name of an element or type.
bool QuotedAsValue(std::u16string_view message, std::u16string_view token) {
    std::u16string needle = u"value '";
    needle += token;
    needle += u'\'';
    return message.find(needle) != std::u16string_view::npos;
}

}  // namespace

std::u16string TidyMessage(std::u16string_view message) { return Tidied(WithoutExceptionNames(message)); }

AttributeIndex::AttributeIndex(const xercesc::Attributes* attributes) {
    if (!attributes) return;
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
        const XMLCh* qname = attributes->getQName(i);
        // emplace keeps an entry already there, so when a:id and b:id share the local name id, it
        // leads to whichever comes first in the tag.
        names_.emplace(qname, qname);
        names_.emplace(attributes->getLocalName(i), qname);
        const auto [slot, added] = values_.emplace(attributes->getValue(i), qname);
        // A second holder makes the value ambiguous: with x="1" and y="1", looking up 1 gives
        // null, and a third holder changes nothing.
        if (!added) slot->second = nullptr;
    }
}

const XMLCh* AttributeIndex::ByName(std::u16string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second;
}

const XMLCh* AttributeIndex::ByValue(std::u16string_view value) const {
    const auto found = values_.find(value);
    return found == values_.end() ? nullptr : found->second;
}

std::u16string AttributeConcerned(std::u16string_view message, const AttributeIndex* attributes) {
    const auto quoted = Quoted(message);
    if (attributes) {
        // The quoted texts are all tried as names before one is tried as a value, so a name late
        // in the message wins over a value quoted earlier.
        for (std::u16string_view token : quoted)
            if (const XMLCh* name = attributes->ByName(token)) return name;
        for (std::u16string_view token : quoted)
            if (QuotedAsValue(message, token))
                if (const XMLCh* name = attributes->ByValue(token)) return name;
    }
    // An attribute missing from the tag cannot be in the index, so these two openings let the
    // first quoted text stand as the name, even when no index is given.
    const bool namesMissingOne =
        StartsWithNoCase(message, u"attribute '") || StartsWithNoCase(message, u"missing required attribute '");
    if (namesMissingOne && !quoted.empty()) return std::u16string(quoted.front());
    return {};
}

std::u16string PlaceOf(std::u16string_view path, std::u16string_view attribute) {
    std::u16string place(path);
    if (!attribute.empty()) {
        // The root path already ends in a slash: "/" with id gives "/@id", while "/a" gives
        // "/a/@id".
        if (place != u"/") place += u'/';
        place += u'@';
        place += attribute;
    }
    return place;
}

std::u16string Located(std::u16string_view place, std::u16string_view message) {
    std::u16string text(place);
    text += u": ";
    text += message;
    return text;
}

}  // namespace ostrel::binding
