// Test main for the engine: the parser library is initialised around the
// whole run, as the programs do it.
#include <gtest/gtest.h>

#include "MSXML6_TLB.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CoInitialize(nullptr);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
