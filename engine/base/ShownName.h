// File names and texts as they are shown on a line of output. A name on
// Linux is any bytes but '/' and NUL: a line break in it would end the line
// it is printed on and start one of the name's choosing, a terminal's
// control characters would act on the terminal, and bytes that are not
// UTF-8 would print as some other name or as nothing legible.
#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// `name` kept as it is where it is printable UTF-8; a backslash doubled;
// \n, \r and \t for those characters; every other control character (C0,
// DEL, C1) and every byte that is not part of valid UTF-8 as \xHH, one per
// byte; U+2028 and U+2029, which some viewers take as line breaks, as
// \u2028 and \u2029. Two different names never look the same.
std::string ShownName(std::string_view name);

// A text (a message, a reason) on one line: the same escapes for control
// characters and bytes that are not UTF-8, but a backslash kept as it is,
// since messages quote patterns and paths that hold them.
std::string PrintableText(std::string_view text);

}  // namespace ostrel
