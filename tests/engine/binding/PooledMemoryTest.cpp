#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <xercesc/util/OutOfMemoryException.hpp>

#include "LeakCheck.h"
#include "PooledMemory.h"

namespace ostrel::binding {
namespace {

bool AlignedForTheParser(const void* block) { return reinterpret_cast<std::uintptr_t>(block) % 8 == 0; }

// Small, boundary and large sizes each get a block of their own that holds
// what is written into it while the others are written too.
TEST(PooledMemoryTest, BlocksOfEverySizeAreSeparateAndWholeUntilReleased) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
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

// Enough small blocks of mixed sizes to fill several slabs: none overlaps
// another, wherever runs and slabs end.
TEST(PooledMemoryTest, SmallBlocksFillingSeveralSlabsStaySeparate) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    const std::vector<std::size_t> sizes = {8, 40, 1016, 24, 500, 40, 120, 1000};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    std::size_t total = 0;
    for (std::size_t i = 0; total < (3 << 20); ++i) {
        const std::size_t size = sizes[i % sizes.size()];
        auto* block = static_cast<unsigned char*>(memory.allocate(size));
        std::memset(block, static_cast<int>(i % 251), size);
        blocks.emplace_back(block, size);
        total += size;
    }
    EXPECT_GE(memory.HeldBytes(), std::size_t{3} << 20);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        ASSERT_EQ(block[0], i % 251) << i;
        ASSERT_EQ(block[size - 1], i % 251) << i;
        memory.deallocate(block);
    }
}

// What a grammar's look-ups read together was made together, between
// blocks of other sizes: fresh blocks of one size lie side by side.
// Once a size is in use, its fresh blocks follow one another in runs of a
// page, whatever other sizes are asked for between them.
TEST(PooledMemoryTest, FreshBlocksOfOneSizeLieTogether) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    for (int i = 0; i < 64; ++i) {
        memory.allocate(32);
        memory.allocate(100);
        memory.allocate(16);
    }
    std::vector<std::uintptr_t> sameSize;
    for (int i = 0; i < 32; ++i) {
        sameSize.push_back(reinterpret_cast<std::uintptr_t>(memory.allocate(32)));
        memory.allocate(100);
        memory.allocate(16);
    }
    std::vector<std::uintptr_t> steps;
    for (std::size_t i = 1; i < sameSize.size(); ++i) steps.push_back(sameSize[i] - sameSize[i - 1]);
    const std::uintptr_t blockBytes = *std::min_element(steps.begin(), steps.end());
    EXPECT_LE(blockBytes, 64u);
    EXPECT_LE(std::count_if(steps.begin(), steps.end(), [&](std::uintptr_t step) { return step != blockBytes; }), 1);
}

// A small document asks for many sizes a few times each: they share pages
// rather than touching one page a size.
TEST(PooledMemoryTest, SizesAskedForOnceSharePages) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    std::vector<std::uintptr_t> blocks;
    for (std::size_t size = 16; size <= 640; size += 16)
        blocks.push_back(reinterpret_cast<std::uintptr_t>(memory.allocate(size)));
    const auto [lowest, highest] = std::minmax_element(blocks.begin(), blocks.end());
    EXPECT_LT(*highest - *lowest, 5u * 4096u);  // a page for each size would be 40
}

TEST(PooledMemoryTest, ReleasedSmallBlockServesTheNextRequestOfItsSize) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    void* first = memory.allocate(40);
    void* other = memory.allocate(200);
    memory.deallocate(first);
    EXPECT_EQ(memory.allocate(36), first);  // same size class
    EXPECT_NE(memory.allocate(40), first);
    memory.deallocate(other);
}

TEST(PooledMemoryTest, LargeBlocksGoBackToTheHeapAtOnce) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    void* small = memory.allocate(64);
    const std::size_t slabs = memory.HeldBytes();
    void* large = memory.allocate(8 << 20);
    EXPECT_GE(memory.HeldBytes(), slabs + (8 << 20));
    memory.deallocate(large);
    EXPECT_EQ(memory.HeldBytes(), slabs);
    memory.deallocate(small);
}

// Under the sanitizers the engine's memories take every block from the
// heap: a small block the parser never gives back is a leak that
// LeakSanitizer finds, not a chunk freed unseen with its slab. The block is
// taken on a thread of its own, whose stack and registers are gone when
// the leak is looked for, and its address is kept only in a disguise.
TEST(PooledMemoryTest, UnderTheSanitizersABlockNeverGivenBackIsFoundAsALeak) {
    if (!kAddressSanitizer) GTEST_SKIP() << "only the sanitizer build takes every block from the heap";
    constexpr std::uintptr_t kDisguise = ~std::uintptr_t{0};
    PooledMemory memory;
    std::uintptr_t disguised = 0;
    std::thread([&] { disguised = reinterpret_cast<std::uintptr_t>(memory.allocate(24)) ^ kDisguise; }).join();
    EXPECT_TRUE(test::LeaksFound());
    memory.deallocate(reinterpret_cast<void*>(disguised ^ kDisguise));
    EXPECT_FALSE(test::LeaksFound());
}

// A valid document may need one large block (the list of a root's 17
// million children takes 136 MB): only the budget bounds it.
TEST(PooledMemoryTest, ALargeBlockIsServedWithinTheBudget) {
    MemoryBudget budget(std::uint64_t{512} << 20);
    PooledMemory memory(PooledMemory::Serving::Pooled);
    ASSERT_TRUE(memory.ChargeTo(&budget));
    void* block = memory.allocate(std::size_t{200} << 20);
    EXPECT_NE(block, nullptr);
    EXPECT_THROW(memory.allocate(std::size_t{400} << 20), xercesc::OutOfMemoryException);
    memory.deallocate(block);
    memory.ChargeTo(nullptr);
}

TEST(PooledMemoryTest, BlockAboveTheBoundIsRefused) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    EXPECT_THROW(memory.allocate(kMaxBlockBytes + 1), xercesc::OutOfMemoryException);
    // A size near the top of the range must not wrap around to a small one.
    EXPECT_THROW(memory.allocate(std::numeric_limits<XMLSize_t>::max() - 4), xercesc::OutOfMemoryException);
    EXPECT_EQ(memory.HeldBytes(), 0u);
}

// The parser's loops that take no memory (building a content model) poll
// the manager: a poll asks the watched cancel hook and, once it said yes,
// fails as the next request would, once, so that the clean-up after the
// failure can take memory again.
#if OSTREL_OWN_PARSER
TEST(PooledMemoryTest, APollAsksTheWatchedCancelHookAndFailsOnce) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    int asked = 0;
    bool cancel = false;
    const std::function<bool()> hook = [&] {
        ++asked;
        return cancel;
    };
    EXPECT_NO_THROW(memory.pollInterrupt()) << "nothing watched";
    {
        CancelWatch watch(memory, &hook);
        EXPECT_NO_THROW(memory.pollInterrupt());
        EXPECT_EQ(asked, 1);
        cancel = true;
        EXPECT_THROW(memory.pollInterrupt(), xercesc::OutOfMemoryException);
        EXPECT_TRUE(memory.Cancelled());
        EXPECT_NO_THROW(memory.pollInterrupt());
        void* block = memory.allocate(64);
        memory.deallocate(block);
    }
    EXPECT_NO_THROW(memory.pollInterrupt()) << "the watch is over";
}

// A document's parse asks the run between its events: its memory asks the
// hook only at the parser's polls, never for a request, small or large.
TEST(PooledMemoryTest, AWatchAtPollsOnlyLeavesRequestsAlone) {
    PooledMemory memory(PooledMemory::Serving::Pooled);
    int asked = 0;
    const std::function<bool()> hook = [&] {
        ++asked;
        return true;
    };
    CancelWatch watch(memory, &hook, PooledMemory::CancelPoints::PollsOnly);
    for (int i = 0; i < 2000; ++i) {
        memory.deallocate(memory.allocate(64));
        memory.deallocate(memory.allocate(64 * 1024));
    }
    EXPECT_EQ(asked, 0);
    EXPECT_THROW(memory.pollInterrupt(), xercesc::OutOfMemoryException);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(memory.Cancelled());
}
#endif

}  // namespace
}  // namespace ostrel::binding
