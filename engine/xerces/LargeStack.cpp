#include "LargeStack.h"

#include <pthread.h>

#include <stdexcept>
#include <system_error>

namespace ostrel::xerces {
namespace {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr failure;
};

void* RunJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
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

}  // namespace

void RunOnLargeStack(const std::function<void()>& work) {
    // A thread that already has the stack (a batch worker) runs it itself:
    // starting a thread costs more than a small document's whole parse.
    if (CurrentStackBytes() >= kParserStackBytes) {
        work();
        return;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) throw std::runtime_error("cannot prepare the parser's thread");
    pthread_attr_setstacksize(&attributes, kParserStackBytes);
    Job job{&work, nullptr};
    pthread_t thread;
    const int created = pthread_create(&thread, &attributes, RunJob, &job);
    pthread_attr_destroy(&attributes);
    if (created != 0) {
        // No thread to be had (a process at its limits): run here instead.
        work();
        return;
    }
    pthread_join(thread, nullptr);
    if (job.failure) std::rethrow_exception(job.failure);
}

struct LargeStackThread::State {
    std::function<void()> work;
    pthread_t thread{};
};

namespace {

void* RunThreadWork(void* argument) {
    try {
        static_cast<std::function<void()>*>(argument)->operator()();
    } catch (...) {
        std::terminate();  // as std::thread does with an escaping exception
    }
    return nullptr;
}

}  // namespace

LargeStackThread::LargeStackThread(std::function<void()> work) : state_(std::make_unique<State>()) {
    state_->work = std::move(work);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) throw std::system_error(ENOMEM, std::generic_category());
    pthread_attr_setstacksize(&attributes, kParserStackBytes);
    const int created = pthread_create(&state_->thread, &attributes, RunThreadWork, &state_->work);
    pthread_attr_destroy(&attributes);
    if (created != 0) throw std::system_error(created, std::generic_category(), "cannot start a thread");
}

LargeStackThread::LargeStackThread(LargeStackThread&& other) noexcept = default;

LargeStackThread::~LargeStackThread() {
    if (state_) pthread_join(state_->thread, nullptr);
}

}  // namespace ostrel::xerces
