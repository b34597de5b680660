// The thread's error information: a failing call leaves a description that
// its caller can read once.
#pragma once

#include <string>
#include <string_view>

#include "ComTypes.h"

void SetErrorDescription(std::u16string_view description);
void ClearErrorInfo();
// Hands over the description and clears it; false when there is none.
bool TakeErrorDescription(std::u16string& description);

// Sets the description and gives the status back, for `return Fail(...)`.
HRESULT FailWith(HRESULT status, std::u16string_view description);
HRESULT FailWith(HRESULT status, std::string_view description);
