/*
 * Finds messages by box position with binary searches over spans_, which must be in increasing
 * order of Start. An index found here addresses both spans_ and the shared message list.
 */
#include "MessageSpots.h"

#include <algorithm>

namespace {

bool BeginsAfter(std::size_t position, const MessageSpan& span) { return position < span.Start; }
bool BeginsBefore(const MessageSpan& span, std::size_t position) { return span.Start < position; }

}  // namespace

MessageSpots::MessageSpots(std::shared_ptr<const MessageList> messages, std::vector<MessageSpan> spans)
    : messages_(std::move(messages)),
      spans_(std::move(spans)) {
    // A span without its message would name nothing.
    const std::size_t held = messages_ ? messages_->Count() : 0;
    if (spans_.size() > held) spans_.resize(held);
}

std::optional<std::size_t> MessageSpots::At(std::size_t position) const {
    const auto after = std::upper_bound(spans_.begin(), spans_.end(), position, BeginsAfter);
    if (after == spans_.begin()) return std::nullopt;
    // The last span that starts at or before the position is the only candidate. With spans 0 to
    // 10 and 20 to 30, position 10 gives the first and 15 gives none.
    const auto holder = std::prev(after);
    if (position > holder->End) return std::nullopt;
    return static_cast<std::size_t>(holder - spans_.begin());
}

std::optional<std::size_t> MessageSpots::After(std::size_t position) const {
    const auto after = std::upper_bound(spans_.begin(), spans_.end(), position, BeginsAfter);
    if (after == spans_.end()) return std::nullopt;
    return static_cast<std::size_t>(after - spans_.begin());
}

std::optional<std::size_t> MessageSpots::Before(std::size_t position) const {
    // A span starting exactly at the position is not counted as before it, so stepping back from a
    // selected message moves on.
    const auto from = std::lower_bound(spans_.begin(), spans_.end(), position, BeginsBefore);
    if (from == spans_.begin()) return std::nullopt;
    return static_cast<std::size_t>(std::prev(from) - spans_.begin());
}
