#include "ParserThread.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cerrno>
#include <system_error>

namespace ostrel {
namespace {

// Below the stack, never readable or writable: running off its end stops
// the program instead of writing over whatever lies below. Larger than one
// page, so that one large frame cannot step over it.
constexpr std::size_t kGuardBytes = std::size_t{64} << 10;

// The memory of one large stack, mapped for its thread and unmapped after
// it. MAP_NORESERVE: the system counts only the pages the parse touches
// against its memory commitments, not the whole reservation; the thread
// library's own stacks of this size are counted in full, 512 MiB for each
// worker whatever it parses.
class StackMemory {
public:
    StackMemory() {
        void* start = ::mmap(nullptr, kGuardBytes + kParserStackBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (start == MAP_FAILED) return;
        start_ = static_cast<char*>(start);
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
        int status = pthread_attr_setstack(&attributes, start_ + kGuardBytes, kParserStackBytes);
        if (status == 0) status = pthread_create(&thread, &attributes, routine, argument);
        pthread_attr_destroy(&attributes);
        return status;
    }

private:
    void Release() {
        if (start_) ::munmap(start_, kGuardBytes + kParserStackBytes);
        start_ = nullptr;
    }

    char* start_ = nullptr;
};

// Set on the threads started here: their stacks are known to be large
// enough without asking the thread library, which costs a system call.
thread_local bool onLargeStack = false;

struct Job {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    onLargeStack = true;
    try {
        (*job->work)();
    } catch (...) {
        job->failure = std::current_exception();
    }
    return nullptr;
}

// The stack size of the calling thread, or 0 when it cannot be told.
std::size_t CurrentStackBytes() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attributes, &base, &size);
    pthread_attr_destroy(&attributes);
    return size;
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

void RunOnParserThread(const std::function<void()>& work) {
    // A thread that already has the stack (a batch worker) runs it itself:
    // starting a thread costs more than a small document's whole parse.
    if (onLargeStack || CurrentStackBytes() >= kParserStackBytes) {
        work();
        return;
    }
    const StackMemory stack;
    Job job{&work, nullptr};
    pthread_t thread;
    if (stack.Start(thread, RunJob, &job) != 0) {
        // No thread to be had (a process at its limits): run here instead.
        work();
        return;
    }
    pthread_join(thread, nullptr);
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
