// Whether the window can be shown at all: started with no display, Qt
// aborts; the program says so plainly instead.
#pragma once

#include <functional>

using EnvironmentLookup = std::function<const char*(const char*)>;

// True when a platform was chosen (QT_QPA_PLATFORM) or an X or Wayland
// display is named (DISPLAY, WAYLAND_DISPLAY). Empty values count as unset.
bool HasDisplay(const EnvironmentLookup& lookup);

// The same, asked of the process environment.
bool HasDisplay();

inline constexpr char kNoDisplayMessage[] =
    "ostrel: no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
    "Start it from a desktop session, or set QT_QPA_PLATFORM (for example QT_QPA_PLATFORM=offscreen).\n";
