/*
 * Counts a parse's memory against one limit with relaxed atomics, since only the totals matter and
 * no other data is published through them; a refused request leaves its would-be total for the
 * error message.
 */
#include "MemoryBudget.h"

#include <algorithm>

#include <unistd.h>

namespace ostrel {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    if (bytes < kMiB) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes / kMiB) + " MiB";
}

}  // namespace

std::uint64_t DefaultMemoryLimit() {
    constexpr std::uint64_t kMost = std::uint64_t{4} << 30;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageBytes = ::sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 on failure, which the unsigned casts below would turn into a huge size.
    if (pages <= 0 || pageBytes <= 0) return kMost;
    // 8 GiB of memory gives 2 GiB; from 16 GiB up the cap holds.
    return std::min(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageBytes) / 4, kMost);
}

bool MemoryBudget::Take(std::size_t bytes) {
    // Adding before checking keeps two threads from both passing on the same old total.
    const std::uint64_t before = used_.fetch_add(bytes, std::memory_order_relaxed);
    if (before + bytes <= limit_) return true;
    used_.fetch_sub(bytes, std::memory_order_relaxed);
    std::uint64_t expected = 0;
    // Only the first overrun is kept, as the exchange needs a zero: with limit 100 and 90 used,
    // taking 20 records 110.
    overrun_.compare_exchange_strong(expected, before + bytes, std::memory_order_relaxed);
    return false;
}

std::string MemoryBudget::OverrunText(std::string_view need, std::string_view purpose) const {
    // Rounded down: never a claim of more than was asked for.
    return std::string(need) + " more than " + SizeText(overrun_.load(std::memory_order_relaxed)) + " of memory to " +
           std::string(purpose) + "; the limit is " + SizeText(limit_) + " (--max-memory)";
}

}  // namespace ostrel
