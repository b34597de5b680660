/*
 * Keeps at most one pending description per thread: storing replaces the earlier one, and taking
 * empties the slot. An empty description still counts as present.
 */
#include "ErrorInfo.h"

#include <optional>

#include "WideText.h"

namespace {
thread_local std::optional<std::u16string> threadError;
}

void SetErrorDescription(std::u16string_view description) { threadError.emplace(description); }

void ClearErrorInfo() { threadError.reset(); }

bool TakeErrorDescription(std::u16string& description) {
    if (!threadError) return false;
    description = std::move(*threadError);
    // A moved-from optional still holds a value, so without this reset a second take would
    // succeed.
    threadError.reset();
    return true;
}

HRESULT FailWith(HRESULT status, std::u16string_view description) {
    SetErrorDescription(description);
    return status;
}

HRESULT FailWith(HRESULT status, std::string_view description) { return FailWith(status, ToWide(description)); }
