// Conversion between the program's 8-bit texts (UTF-8) and the parser's wide
// texts (UTF-16). Independent of the process locale. Any bytes go there and
// back unchanged, so that a file name that is not UTF-8 still names its own
// file: each byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC80..U+DCFF and goes back to that byte. Other lone surrogates become
// U+FFFD; no text is ever cut short or refused.
#pragma once

#include <string>
#include <string_view>

using WideString = std::u16string;
using WideView = std::u16string_view;

std::u16string ToWide(std::string_view text);
std::string ToNarrow(std::u16string_view text);

// Appends without building a temporary string.
void AppendWide(std::u16string& out, std::string_view text);
void AppendNarrow(std::string& out, std::u16string_view text);

// Whether `text` is valid UTF-8 throughout: a text that is not holds bytes
// that ToWide escapes.
bool IsUtf8(std::string_view text);
