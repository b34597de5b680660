// The processor time this process has spent: for bounds that guard against
// runaway work (a quadratic blow-up, a loop), which other programs on a busy
// machine do not stretch as they stretch wall time. Each test runs in a
// process of its own, so it is the test's time.
#pragma once

#include <ctime>

namespace ostrel::test {

inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace ostrel::test
