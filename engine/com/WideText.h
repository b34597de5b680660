// Conversion between the program's 8-bit texts (UTF-8) and the parser's wide
// texts (UTF-16). Independent of the process locale; every invalid sequence
// becomes U+FFFD, so no text is ever cut short or refused.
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
