#pragma once
// The stack a piece of work takes at its deepest on a worker thread, for the tests that hold the parsers of nested
// data to the stack their threads have. The thread's free stack is filled with a pattern before the work runs;
// what the work wrote over is what it used. Run in every build, the sanitizers' included, whose frames are larger.

#include "engine/base/Thread.h"

#include <cstddef>
#include <functional>
#include <pthread.h>

namespace TestSupport {

struct StackUse {
    std::size_t size = 0;   // the thread's whole stack
    std::size_t used = 0;   // the most of it in use at once, counted from the top (the thread's start included)
};

namespace StackUseDetail {

constexpr unsigned char kPaint = 0xA5;

struct Job {
    std::function<void()> work;
    StackUse result;
};

// Not instrumented: they read and write the stack below the live frames, which the sanitizer does not track.
__attribute__((no_sanitize_address, noinline)) inline void Paint(unsigned char* low, unsigned char* high) {
    for (volatile unsigned char* p = low; p < high; ++p)
        *p = kPaint;
}

__attribute__((no_sanitize_address, noinline)) inline unsigned char* FirstWritten(unsigned char* low,
                                                                                 unsigned char* high) {
    volatile unsigned char* p = low;
    while (p < high && *p == kPaint)
        ++p;
    return const_cast<unsigned char*>(p);
}

inline void Entry(void* raw) {
    Job& job = *static_cast<Job*>(raw);
    pthread_attr_t attributes;
    void* base = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    pthread_attr_getstack(&attributes, &base, &size);
    pthread_attr_destroy(&attributes);
    auto* low = static_cast<unsigned char*>(base);
    auto* frame = static_cast<unsigned char*>(__builtin_frame_address(0));
    // Paint's own frame lies in the 4 KiB left below this one.
    Paint(low, frame - 4096);
    job.work();
    job.result.size = size;
    job.result.used = std::size_t(low + size - FirstWritten(low, frame));
}

} // namespace StackUseDetail

// Runs work on a Vorn::Thread of stackBytes (the least a worker gets, by default) and measures its stack.
inline StackUse MeasureStackUse(std::function<void()> work, std::size_t stackBytes = Vorn::Thread::kMinStackBytes) {
    StackUseDetail::Job job{std::move(work), {}};
    Vorn::Thread thread;
    if (thread.Start(&StackUseDetail::Entry, &job, stackBytes))
        thread.Join();
    return job.result;
}

} // namespace TestSupport
