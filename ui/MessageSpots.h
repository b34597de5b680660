// The messages of the report in the report box, as the run found them
// (line, column, element path, kind), and where each one sits in the box.
// The report's text is only shown: nothing here reads its wording.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "uMessageList.h"

class MessageSpots {
public:
    MessageSpots() = default;
    // `messages` as the run kept them; `spans` where each one sits in the
    // report box (positions as the box counts them), one per entry in order.
    MessageSpots(std::shared_ptr<const TMessageList> messages, std::vector<MessageSpan> spans);

    std::size_t Count() const { return spans_.size(); }
    const TMessageDetail& Message(std::size_t index) const { return messages_->Detail(index); }
    const MessageSpan& Span(std::size_t index) const { return spans_[index]; }

    // The message that holds `position` (the end of its last line
    // included), if any.
    std::optional<std::size_t> At(std::size_t position) const;
    // The first message that begins after `position` / the last one that
    // begins before it; none at the ends.
    std::optional<std::size_t> After(std::size_t position) const;
    std::optional<std::size_t> Before(std::size_t position) const;

private:
    std::shared_ptr<const TMessageList> messages_;
    std::vector<MessageSpan> spans_;
};
