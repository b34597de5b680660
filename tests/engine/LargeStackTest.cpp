/*
 * Checks that work handed to RunOnLargeStack leaves the calling thread and its exceptions come
 * back to the caller, while a caller already on a LargeStackThread runs the work in place.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "xerces/LargeStack.h"

namespace ostrel::xerces {
namespace {

TEST(LargeStackTest, RunsOnAnotherThreadAndPassesFailuresBack) {
    std::thread::id ranOn;
    RunOnLargeStack([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_THROW(RunOnLargeStack([] { throw std::runtime_error("inside"); }), std::runtime_error);
}

TEST(LargeStackTest, ThreadWithALargeStackRunsTheWorkItself) {
    bool inline_ = false;
    {
        // The inner scope destroys the worker before inline_ is read.
        LargeStackThread worker([&] {
            const auto self = std::this_thread::get_id();
            std::thread::id ranOn;
            RunOnLargeStack([&] { ranOn = std::this_thread::get_id(); });
            inline_ = ranOn == self;
        });
    }
    EXPECT_TRUE(inline_);
}

}  // namespace
}  // namespace ostrel::xerces
