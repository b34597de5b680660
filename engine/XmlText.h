// Text made safe to place inside an XML document written by hand: as
// element content or as a quoted attribute value.
#pragma once

#include <string>
#include <string_view>

// `text` (UTF-8) with &, <, >, " and ' written as references, and every
// character that XML 1.0 does not allow in a document (control characters,
// U+FFFE, U+FFFF) and every byte that is not part of valid UTF-8 replaced
// by U+FFFD, so that any message or file name can be written. The parser library must be initialised.
std::string XmlEscaped(std::string_view text);
