// A look for leaks in the middle of a test, where the build has
// LeakSanitizer: a test that stops the parser again and again can tell which
// of its cases left memory behind, not only that the process did.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ostrel::test {

// Whether LeakSanitizer finds memory that nothing points to any more (it
// prints what it found and where it was taken); false without it.
inline bool LeaksFound() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

}  // namespace ostrel::test
