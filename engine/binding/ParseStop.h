// Ends a parse from inside one of the parser's callbacks, with the status
// and description that the failed call gives.
#pragma once

#include <string>
#include <string_view>

#include "com/ComTypes.h"

namespace ostrel::binding {

struct ParseStop {
    HRESULT code;
    std::u16string description;
    // Whether the error handler has already been told about it.
    bool reported = false;
};

// Stops the parse with `code` and `description`.
[[noreturn]] void Refuse(HRESULT code, const std::string& description);

// The stop that a failure thrown out of the parser amounts to: a stop
// itself, the parser running out of memory (told as `outOfMemoryText`) or
// one of the parser's own exceptions. Call it only while handling the
// failure; anything else is thrown on.
ParseStop StopForCurrentFailure(std::u16string_view outOfMemoryText);

}  // namespace ostrel::binding
