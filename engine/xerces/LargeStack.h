// Runs a piece of work on a thread with a large stack and waits for it.
// The parser builds its content models recursively, one level per particle:
// a schema with tens of thousands of alternatives in one group needs far
// more stack than a thread gets by default and would crash the program.
// The stack is reserved, not committed: only what the work touches counts.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace ostrel::xerces {

inline constexpr std::size_t kParserStackBytes = std::size_t{512} << 20;

// Calls `work` on a thread with a stack of kParserStackBytes and returns
// when it has finished; an exception it throws is thrown again here.
void RunOnLargeStack(const std::function<void()>& work);

}  // namespace ostrel::xerces
