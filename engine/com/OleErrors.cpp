/*
 * Turns failure statuses into exceptions. A failed call prefers the description pending on the
 * thread, and falls back to the fixed text for its status when that is missing or trims to
 * nothing. Taking the description also clears it, so it cannot attach to a later failure.
 */
#include "OleErrors.h"

#include <cstdio>

#include "ErrorInfo.h"
#include "WideText.h"

namespace {

struct StatusText {
    HRESULT status;
    const char* text;
};

// The texts this platform gives for the statuses our own layer produces.
constexpr StatusText kStatusTexts[] = {
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_ABORT, "Operation aborted"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_ACCESSDENIED, "Access is denied"},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation"},
    {E_INVALIDARG, "The parameter is incorrect"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called"},
};

// The cast matters where char is signed: bytes of 128 and above would be negative and be trimmed
// as if they were control characters.
bool IsTrimmedAtEnd(char c) { return static_cast<unsigned char>(c) <= 32 || c == '.'; }

// Only the end is cut: "No file. Stop. " becomes "No file. Stop", and text made of blanks and
// stops becomes empty.
std::string TrimDescription(std::string text) {
    while (!text.empty() && IsTrimmedAtEnd(text.back())) text.pop_back();
    return text;
}

}  // namespace

std::string SysErrorMessage(HRESULT status) {
    for (const auto& entry : kStatusTexts)
        if (entry.status == status) return entry.text;
    // The longest result is 10 characters of prefix, 8 hex digits and the terminator, 19 of the 32
    // bytes.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "OLE error %.8x", static_cast<unsigned>(status));
    return buffer;
}

void RaiseCreationError(HRESULT status) { throw EOleSysError(SysErrorMessage(status), status); }

HRESULT OleCheck(HRESULT status) {
    // Any non-negative status passes through, S_FALSE included, and a pending description is left
    // untouched.
    if (SUCCEEDED(status)) return status;
    std::u16string description;
    std::string text;
    if (TakeErrorDescription(description)) text = TrimDescription(ToNarrow(description));
    if (text.empty()) RaiseCreationError(status);
    throw EOleException(std::move(text), status);
}
