// Runs a piece of work on a thread with a large stack and waits for it.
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

namespace ostrel {

inline constexpr std::size_t kParserStackBytes = std::size_t{512} << 20;

// Calls `work` on a thread with a stack of kParserStackBytes and returns
// when it has finished; an exception it throws is thrown again here. A
// calling thread whose own stack is that large runs `work` itself.
void RunOnParserThread(const std::function<void()>& work);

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
