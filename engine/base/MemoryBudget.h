// The memory one parse may take from the heap, shared by the parser's own
// memory and the loaded schema's (which grows while documents are checked).
// Going over it ends the parse: one hostile or huge document must not take
// the memory of the machine, or of the other files of a batch.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// A quarter of the physical memory, at most 4 GiB.
std::uint64_t DefaultMemoryLimit();

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t limit) : limit_(limit) {}
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Counts `bytes` as taken; false (counting nothing) when that would
    // exceed the limit, which is then remembered as overrun.
    bool Take(std::size_t bytes);
    void Give(std::size_t bytes) { used_.fetch_sub(bytes, std::memory_order_relaxed); }

    bool Overrun() const { return overrun_.load(std::memory_order_relaxed) != 0; }
    // "The document needs more than N MiB of memory to check; the limit is
    // M MiB (--max-memory)", after an overrun; `need` is the sentence's start up to "needs".
    std::string OverrunText(std::string_view need = "The document needs", std::string_view purpose = "check") const;

private:
    std::uint64_t limit_;
    std::atomic<std::uint64_t> used_{0};
    std::atomic<std::uint64_t> overrun_{0};  // what was asked for in all, at the overrun
};

}  // namespace ostrel
