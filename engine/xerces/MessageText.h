// Turns the parser's report texts into messages a user can act on: the
// location first, then the text without the parser's internal words.
#pragma once

#include <string>
#include <string_view>

#include <xercesc/sax2/Attributes.hpp>

namespace ostrel::xerces {

// The parser's text, tidied: no internal exception class names, no doubled
// spaces, no stray full stops.
std::u16string TidyMessage(std::u16string_view message);

// The attribute of `attributes` that `message` is about, if it names one by
// name or quotes its value; for a missing attribute, the name it quotes.
std::u16string AttributeConcerned(std::u16string_view message, const xercesc::Attributes* attributes);

// "<path>: <message>", or "<path>/@<attribute>: <message>".
std::u16string Located(std::u16string_view path, std::u16string_view attribute, std::u16string_view message);

}  // namespace ostrel::xerces
