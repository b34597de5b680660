/*
 * Looks for a display by environment variables alone, without connecting to one.
 */
#include "DisplayCheck.h"

#include <cstdlib>

namespace {

bool IsSet(const EnvironmentLookup& lookup, const char* name) {
    const char* value = lookup(name);
    // The null test comes first: getenv gives null for an unset name.
    return value && *value;
}

}  // namespace

bool HasDisplay(const EnvironmentLookup& lookup) {
    return IsSet(lookup, "QT_QPA_PLATFORM") || IsSet(lookup, "DISPLAY") || IsSet(lookup, "WAYLAND_DISPLAY");
}

bool HasDisplay() {
    return HasDisplay([](const char* name) -> const char* { return std::getenv(name); });
}
