// The parser library's own memory: carved from one block while the library
// is first made, from the heap otherwise, and a block freed into it (carved
// or not) is handled either way.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "LibraryMemory.h"
#include "Sanitizers.h"

namespace ostrel::test {
namespace {

using binding::LibraryMemory;

std::uintptr_t Address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

constexpr std::uintptr_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

bool AlignedForAnyObject(const void* block) { return Address(block) % kAlignment == 0; }

std::uintptr_t RoundedUp(std::uintptr_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

TEST(LibraryMemoryTest, CarvesInTurnWhileTheLibraryIsMade) {
    if (kAddressSanitizer) GTEST_SKIP() << "nothing is carved under AddressSanitizer";
    LibraryMemory memory(1024);
    memory.BeginInitialisation();
    void* first = memory.allocate(10);
    void* second = memory.allocate(40);
    void* third = memory.allocate(1);
    memory.EndInitialisation();
    void* later = memory.allocate(10);

    for (void* block : {first, second, third, later}) EXPECT_TRUE(AlignedForAnyObject(block));
    EXPECT_EQ(Address(second), Address(first) + RoundedUp(10));
    EXPECT_EQ(Address(third), Address(second) + RoundedUp(40));
    EXPECT_TRUE(Address(later) < Address(first) || Address(later) >= Address(first) + 1024);
    for (void* block : {first, second, third, later}) memory.deallocate(block);
}

// What does not fit in what is left of the block comes from the heap; the
// block keeps serving what does.
TEST(LibraryMemoryTest, WhatDoesNotFitComesFromTheHeap) {
    if (kAddressSanitizer) GTEST_SKIP() << "nothing is carved under AddressSanitizer";
    LibraryMemory memory(64);
    memory.BeginInitialisation();
    void* big = memory.allocate(100);
    void* fits = memory.allocate(48);
    void* tooMuch = memory.allocate(32);
    void* last = memory.allocate(16);
    memory.EndInitialisation();

    const auto inBlock = [&](const void* block) {
        return Address(block) >= Address(fits) && Address(block) < Address(fits) + 64;
    };
    EXPECT_FALSE(inBlock(big));
    EXPECT_FALSE(inBlock(tooMuch));
    EXPECT_EQ(Address(last), Address(fits) + RoundedUp(48));
    for (void* block : {big, fits, tooMuch, last}) memory.deallocate(block);
}

// Carving happens once: a library made again (after it was ended) takes
// its memory from the heap, while blocks carved the first time may still be
// freed into it.
TEST(LibraryMemoryTest, CarvesOnlyTheFirstTime) {
    LibraryMemory memory(1024);
    memory.BeginInitialisation();
    void* carved = memory.allocate(16);
    memory.EndInitialisation();
    memory.BeginInitialisation();
    std::vector<void*> again;
    for (int i = 0; i < 4; ++i) again.push_back(memory.allocate(16));
    memory.EndInitialisation();

    if (!kAddressSanitizer) {
        for (void* block : again)
            EXPECT_TRUE(Address(block) < Address(carved) || Address(block) >= Address(carved) + 1024);
    }
    memory.deallocate(carved);
    for (void* block : again) memory.deallocate(block);
    memory.deallocate(nullptr);
}

}  // namespace
}  // namespace ostrel::test
