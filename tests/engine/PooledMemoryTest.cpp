#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <xercesc/util/OutOfMemoryException.hpp>

#include "xerces/PooledMemory.h"

namespace ostrel::xerces {
namespace {

bool AlignedForTheParser(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 8 == 0; }

// Small, boundary and large sizes each get a block of their own that holds
// what is written into it while the others are written too.
TEST(PooledMemoryTest, BlocksOfEverySizeAreSeparateAndWholeUntilReleased) {
    PooledMemory memory;
    const std::vector<std::size_t> sizes = {1, 7, 8, 9, 16, 24, 100, 1000, 1015, 1016, 1017, 4096, 1 << 20, 3 << 20};
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        void* block = memory.allocate(sizes[i]);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(AlignedForTheParser(block)) << sizes[i];
        std::memset(block, static_cast<int>(i + 1), sizes[i]);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        EXPECT_EQ(bytes[0], i + 1) << sizes[i];
        EXPECT_EQ(bytes[sizes[i] - 1], i + 1) << sizes[i];
        memory.deallocate(blocks[i]);
    }
    memory.deallocate(nullptr);
}

TEST(PooledMemoryTest, ReleasedSmallBlockServesTheNextRequestOfItsSize) {
    PooledMemory memory;
    void* first = memory.allocate(40);
    void* other = memory.allocate(200);
    memory.deallocate(first);
    EXPECT_EQ(memory.allocate(36), first);  // same size class
    EXPECT_NE(memory.allocate(40), first);
    memory.deallocate(other);
}

TEST(PooledMemoryTest, LargeBlocksGoBackToTheHeapAtOnce) {
    PooledMemory memory;
    void* small = memory.allocate(64);
    const std::size_t slabs = memory.HeldBytes();
    void* large = memory.allocate(8 << 20);
    EXPECT_GE(memory.HeldBytes(), slabs + (8 << 20));
    memory.deallocate(large);
    EXPECT_EQ(memory.HeldBytes(), slabs);
    memory.deallocate(small);
}

TEST(PooledMemoryTest, BlockAboveTheBoundIsRefused) {
    PooledMemory memory;
    EXPECT_THROW(memory.allocate(kMaxBlockBytes + 1), xercesc::OutOfMemoryException);
    // A size near the top of the range must not wrap around to a small one.
    EXPECT_THROW(memory.allocate(std::numeric_limits<XMLSize_t>::max() - 4), xercesc::OutOfMemoryException);
    EXPECT_EQ(memory.HeldBytes(), 0u);
}

}  // namespace
}  // namespace ostrel::xerces
