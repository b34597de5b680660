#include <gtest/gtest.h>

#include <cstddef>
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

TEST(ParserThreadTest, RunsOnAnotherThreadAndPassesFailuresBack) {
    std::thread::id ranOn;
    RunOnParserThread([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_THROW(RunOnParserThread([] { throw std::runtime_error("inside"); }), std::runtime_error);
}

TEST(ParserThreadTest, ThreadWithALargeStackRunsTheWorkItself) {
    bool inline_ = false;
    {
        ParserThread worker([&] {
            const auto self = std::this_thread::get_id();
            std::thread::id ranOn;
            RunOnParserThread([&] { ranOn = std::this_thread::get_id(); });
            inline_ = ranOn == self;
        });
    }
    EXPECT_TRUE(inline_);
}

TEST(ParserThreadTest, DeepWorkFitsOnBothKindsOfLargeStack) {
    std::size_t once = 0;
    RunOnParserThread([&] { once = Descend(kDeepFrames); });
    std::size_t worker = 0;
    {
        ParserThread thread([&] { worker = Descend(kDeepFrames); });
    }
    EXPECT_NE(once, 0u);
    EXPECT_EQ(worker, once);
}

}  // namespace
}  // namespace ostrel
