// Turns the parser's report texts into messages a user can act on: the
// location first, then the text without the parser's internal words.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <xercesc/sax2/Attributes.hpp>

namespace ostrel::binding {

// The parser's text, tidied: no internal exception class names, no doubled
// spaces, no stray full stops.
std::u16string TidyMessage(std::u16string_view message);

// The attributes of one start tag, looked up by name and by value.
class AttributeIndex {
public:
    explicit AttributeIndex(const xercesc::Attributes* attributes);
    // The qualified name of the attribute called `name`, or null.
    const XMLCh* ByName(std::u16string_view name) const;
    // The qualified name of the only attribute holding `value`, or null.
    const XMLCh* ByValue(std::u16string_view value) const;

private:
    std::unordered_map<std::u16string_view, const XMLCh*> names_;
    std::unordered_map<std::u16string_view, const XMLCh*> values_;  // null: held by several
};

// The attribute that `message` is about, if it names one of `attributes` or
// quotes one's value; for a missing attribute, the name it quotes.
std::u16string AttributeConcerned(std::u16string_view message, const AttributeIndex* attributes);

// The place a report is about: "<path>", or "<path>/@<attribute>".
std::u16string PlaceOf(std::u16string_view path, std::u16string_view attribute);

// "<place>: <message>".
std::u16string Located(std::u16string_view place, std::u16string_view message);

}  // namespace ostrel::binding
