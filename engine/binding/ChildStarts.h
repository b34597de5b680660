// Where each element child of the open elements started. The parser tells
// that a content model rejected a child only at the parent's end tag, with
// the child's index; these places let the report say where that child is.
// Per child it keeps a line and a column, no more than the parser's own
// list of the children keeps, and it charges what it holds to the budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "MemoryBudget.h"

namespace ostrel::binding {

class ChildStarts {
public:
    struct Place {
        std::uint32_t line;
        std::uint32_t column;
    };

    explicit ChildStarts(MemoryBudget& budget) : budget_(budget) {}
    ChildStarts(const ChildStarts&) = delete;
    ChildStarts& operator=(const ChildStarts&) = delete;
    ~ChildStarts() { budget_.Give(charged_); }

    // An element starts at `line` and `column`: the next child of the
    // current element, and from now on the current element. Throws
    // ParseStop when the budget cannot hold it.
    void Start(std::uint64_t line, std::uint64_t column);
    // The current element ends: its children are forgotten.
    void End();
    // Where the current element's child `index` started; none when the
    // current element has no such child.
    std::optional<Place> Child(std::size_t index) const;
    // How many elements are open.
    std::size_t Depth() const { return firsts_.size(); }
    // The current element's index among its parent's element children.
    std::size_t CurrentIndex() const {
        if (firsts_.empty()) return 0;
        return firsts_.back() - 1 - (firsts_.size() > 1 ? firsts_[firsts_.size() - 2] : 0);
    }

private:
    void Charge();

    std::vector<Place> places_;        // the children of each open element, outermost first
    std::vector<std::size_t> firsts_;  // per open element, where its children begin in places_
    MemoryBudget& budget_;
    std::size_t charged_ = 0;
};

}  // namespace ostrel::binding
