/*
 * Keeps the children's places of all open elements in one stack, with firsts_ marking where each
 * element's share begins.
 */
#include "ChildStarts.h"

#include <limits>

#include "com/WideText.h"
#include "ErrorCodes.h"
#include "ParseStop.h"

namespace ostrel::binding {
namespace {

// Larger values stop at 2147483647 instead of wrapping.
std::uint32_t Clamped(std::uint64_t value) {
    constexpr std::uint64_t most = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::uint32_t>(value < most ? value : most);
}

}  // namespace

void ChildStarts::Start(std::uint64_t line, std::uint64_t column) {
    places_.push_back({Clamped(line), Clamped(column)});
    // Taken after the push, so the element's own place stays with its parent: root then child
    // gives firsts_ {1, 2}, and End cuts places_ back to 2, keeping the child's place.
    firsts_.push_back(places_.size());
    if (places_.capacity() * sizeof(Place) + firsts_.capacity() * sizeof(std::size_t) > charged_) [[unlikely]]
        Charge();
}

// Only when a list has grown: what both hold now, less what was charged.
void ChildStarts::Charge() {
    const std::size_t held = places_.capacity() * sizeof(Place) + firsts_.capacity() * sizeof(std::size_t);
    if (!budget_.Take(held - charged_)) throw ParseStop{codes::kMemoryBudget, ToWide(budget_.OverrunText()), false};
    charged_ = held;
}

void ChildStarts::End() {
    if (firsts_.empty()) return;
    places_.resize(firsts_.back());
    firsts_.pop_back();
}

std::optional<ChildStarts::Place> ChildStarts::Child(std::size_t index) const {
    if (firsts_.empty()) return std::nullopt;
    const std::size_t first = firsts_.back();
    // Subtracting avoids the overflow that first + index could have with a huge index.
    if (index >= places_.size() - first) return std::nullopt;
    return places_[first + index];
}

}  // namespace ostrel::binding
