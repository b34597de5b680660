// Runs a piece of work on a large stack and waits for it.
// The parser builds its content models recursively, one level per particle:
// a schema with tens of thousands of alternatives in one group needs far
// more stack than a thread gets by default and would crash the program.
// The stack is reserved, not committed: only what the work touches counts,
// and a guard below it stops a parse that runs off its end.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

#include "Sanitizers.h"

namespace ostrel {

inline constexpr std::size_t kParserStackBytes = std::size_t{512} << 20;

// Whether RunOnLargeStack switches the calling thread to the large stack.
// The address sanitizer follows such a switch only in part and warns at the
// first one, so under it the work runs on a thread of its own instead.
inline constexpr bool kLargeStackInCallingThread = !kAddressSanitizer;

// Calls `work` on a stack of kParserStackBytes (in the calling thread
// where kLargeStackInCallingThread) and returns when it has finished; an
// exception it throws is thrown again here. Work called from such work, or
// on a ParserThread, stays on the stack it is on.
void RunOnLargeStack(const std::function<void()>& work);

// A thread with a stack of kParserStackBytes running `work`, joined when
// this goes; for threads that parse many documents. Throws
// std::system_error when no thread can be started.
class ParserThread {
public:
    explicit ParserThread(std::function<void()> work);
    ~ParserThread();
    ParserThread(ParserThread&& other) noexcept;
    ParserThread(const ParserThread&) = delete;
    ParserThread& operator=(const ParserThread&) = delete;
    ParserThread& operator=(ParserThread&&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ostrel
