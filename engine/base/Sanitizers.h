// Whether this build runs under AddressSanitizer, for the few places that
// must do otherwise under it (the sanitizer cannot follow a stack switch,
// and memory carved from a block of our own hides overruns from it).
#pragma once

namespace ostrel {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace ostrel
