// Ends a parse from inside one of the parser's callbacks, with the status
// and description that the failed call gives.
#pragma once

#include <string>

#include "../com/ComTypes.h"

namespace ostrel::xerces {

struct ParseStop {
    HRESULT code;
    std::u16string description;
    // Whether the error handler has already been told about it.
    bool reported = false;
};

}  // namespace ostrel::xerces
