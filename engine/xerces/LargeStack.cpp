#include "LargeStack.h"

#include <pthread.h>

#include <stdexcept>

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

}  // namespace

void RunOnLargeStack(const std::function<void()>& work) {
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

}  // namespace ostrel::xerces
