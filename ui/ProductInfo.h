// The names and version the program presents itself with.
#pragma once

inline constexpr char kProductName[] = "Ostrel";

// Sets the application's name, version, icon and desktop entry. The display
// name is left unset on purpose: Qt would append it to every window title.
void ApplyProductInfo();
