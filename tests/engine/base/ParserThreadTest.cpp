#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "ParserThread.h"

namespace ostrel {
namespace {

// Goes `depth` frames down, each with a kilobyte of its own, and gives the
// sum of what it wrote: the frames cannot be folded away.
std::size_t Descend(std::size_t depth) {
    volatile unsigned char frame[1024];
    for (std::size_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<unsigned char>(depth + i);
    const std::size_t below = depth == 0 ? 0 : Descend(depth - 1);
    return below + frame[depth % sizeof frame];
}

// 64 MiB of stack: eight times what a default thread has, an eighth of the
// large one.
constexpr std::size_t kDeepFrames = 64 * 1024;

// Where a frame of the caller lies.
std::uintptr_t StackSpot() {
    volatile char here = 0;
    return reinterpret_cast<std::uintptr_t>(&here);
}

std::uintptr_t Distance(std::uintptr_t a, std::uintptr_t b) { return a > b ? a - b : b - a; }

TEST(ParserThreadTest, RunsOnAnotherStackAndPassesFailuresBack) {
    std::thread::id ranOn;
    std::uintptr_t inner = 0;
    std::uintptr_t nested = 0;
    RunOnLargeStack([&] {
        ranOn = std::this_thread::get_id();
        inner = StackSpot();
        RunOnLargeStack([&] { nested = StackSpot(); });  // stays where it is
    });
    EXPECT_EQ(ranOn == std::this_thread::get_id(), kLargeStackInCallingThread);
    EXPECT_GT(Distance(inner, StackSpot()), std::size_t{8} << 20);
    EXPECT_LT(Distance(nested, inner), std::size_t{64} << 10);
    EXPECT_THROW(RunOnLargeStack([] { throw std::runtime_error("inside"); }), std::runtime_error);
    std::size_t after = 0;  // the caller's stack is whole after a throw
    RunOnLargeStack([&] { after = Descend(16); });
    EXPECT_NE(after, 0u);
}

TEST(ParserThreadTest, ThreadWithALargeStackRunsTheWorkItself) {
    bool inline_ = false;
    {
        ParserThread worker([&] {
            const auto self = std::this_thread::get_id();
            std::thread::id ranOn;
            RunOnLargeStack([&] { ranOn = std::this_thread::get_id(); });
            inline_ = ranOn == self;
        });
    }
    EXPECT_TRUE(inline_);
}

TEST(ParserThreadTest, DeepWorkFitsOnBothKindsOfLargeStack) {
    std::size_t once = 0;
    RunOnLargeStack([&] { once = Descend(kDeepFrames); });
    std::size_t fromAThread = 0;  // a thread of the default size, as a window's worker
    std::thread([&] { RunOnLargeStack([&] { fromAThread = Descend(kDeepFrames); }); }).join();
    EXPECT_EQ(fromAThread, once);
    std::size_t worker = 0;
    {
        ParserThread thread([&] { worker = Descend(kDeepFrames); });
    }
    EXPECT_NE(once, 0u);
    EXPECT_EQ(worker, once);
}

}  // namespace
}  // namespace ostrel
