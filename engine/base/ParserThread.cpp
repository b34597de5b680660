#include "ParserThread.h"

#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

namespace ostrel {
namespace {

// Below the stack, never readable or writable: running off its end stops
// the program instead of writing over whatever lies below. Larger than one
// page, so that one large frame cannot step over it.
constexpr std::size_t kGuardBytes = std::size_t{64} << 10;

// The memory of one large stack, mapped for the work that runs on it and
// unmapped after it. MAP_NORESERVE: the system counts only the pages the
// parse touches against its memory commitments, not the whole reservation;
// the thread library's own stacks of this size are counted in full, 512 MiB
// for each worker whatever it parses.
class StackMemory {
public:
    StackMemory() {
        void* start = ::mmap(nullptr, kGuardBytes + kParserStackBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (start == MAP_FAILED) return;
        start_ = static_cast<std::byte*>(start);
        if (::mprotect(start_, kGuardBytes, PROT_NONE) != 0) Release();
    }
    ~StackMemory() { Release(); }
    StackMemory(const StackMemory&) = delete;
    StackMemory& operator=(const StackMemory&) = delete;

    // Gives 0 when the thread can be started, or the error number.
    int Start(pthread_t& thread, void* (*routine)(void*), void* argument) const {
        if (!start_) return ENOMEM;
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0) return ENOMEM;
        int status = pthread_attr_setstack(&attributes, Base(), kParserStackBytes);
        if (status == 0) status = pthread_create(&thread, &attributes, routine, argument);
        pthread_attr_destroy(&attributes);
        return status;
    }

    // Where the usable stack begins (its lowest address), or null.
    std::byte* Base() const { return start_ ? start_ + kGuardBytes : nullptr; }

private:
    void Release() {
        if (start_) ::munmap(start_, kGuardBytes + kParserStackBytes);
        start_ = nullptr;
    }

    std::byte* start_ = nullptr;
};

// Set while work runs on a large stack: on the threads started here, and
// in RunOnLargeStack.
thread_local bool onLargeStack = false;

struct Job {
    const std::function<void()>* work = nullptr;
    std::exception_ptr failure;
};

void RunJob(Job& job) {
    try {
        (*job.work)();
    } catch (...) {
        job.failure = std::current_exception();
    }
}

// The calling thread switched to the large stack and back. Cheaper than a
// thread of its own: no thread start, no heap arena of its own, and no
// flushes on other processors at each change of the memory map.
struct StackSwitch {
    Job* job = nullptr;
    ucontext_t caller{};
    ucontext_t callee{};
};

thread_local StackSwitch* currentSwitch = nullptr;

void RunSwitchedJob() { RunJob(*currentSwitch->job); }

// False, having run nothing, when the thread cannot switch.
bool SwitchAndRun(Job& job, std::byte* stack, std::size_t bytes) {
    StackSwitch change{&job};
    if (getcontext(&change.callee) != 0) return false;
    change.callee.uc_stack.ss_sp = stack;
    change.callee.uc_stack.ss_size = bytes;
    change.callee.uc_link = &change.caller;
    makecontext(&change.callee, RunSwitchedJob, 0);
    currentSwitch = &change;
    const bool switched = swapcontext(&change.caller, &change.callee) == 0;
    currentSwitch = nullptr;
    return switched;
}

void* RunJobOnThread(void* argument) {
    onLargeStack = true;
    RunJob(*static_cast<Job*>(argument));
    return nullptr;
}

bool RunOnThread(Job& job, const StackMemory& stack) {
    pthread_t thread;
    if (stack.Start(thread, RunJobOnThread, &job) != 0) return false;
    pthread_join(thread, nullptr);
    return true;
}

void* RunThreadWork(void* argument) {
    onLargeStack = true;
    try {
        static_cast<std::function<void()>*>(argument)->operator()();
    } catch (...) {
        std::terminate();  // as std::thread does with an escaping exception
    }
    return nullptr;
}

}  // namespace

void RunOnLargeStack(const std::function<void()>& work) {
    if (onLargeStack) {
        work();
        return;
    }
    const StackMemory stack;
    Job job{&work, nullptr};
    bool ran = false;
    if constexpr (kLargeStackInCallingThread) {
        onLargeStack = true;
        ran = stack.Base() && SwitchAndRun(job, stack.Base(), kParserStackBytes);
        onLargeStack = false;
    } else {
        ran = RunOnThread(job, stack);
    }
    // No stack or thread to be had (a process at its limits): run here.
    if (!ran) work();
    if (job.failure) std::rethrow_exception(job.failure);
}

struct ParserThread::State {
    std::function<void()> work;
    StackMemory stack;  // outlives the thread: joined before this goes
    pthread_t thread{};
};

ParserThread::ParserThread(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
    const int status = state_->stack.Start(state_->thread, RunThreadWork, &state_->work);
    if (status != 0) throw std::system_error(status, std::generic_category(), "cannot start a thread");
}

ParserThread::ParserThread(ParserThread&& other) noexcept = default;

ParserThread::~ParserThread() {
    if (state_) pthread_join(state_->thread, nullptr);
}

}  // namespace ostrel
