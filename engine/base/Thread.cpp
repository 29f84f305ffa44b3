#include "engine/base/Thread.h"

#include <algorithm>
#include <new>

namespace Vorn {
namespace {

struct Launch {
    void (*entry)(void*);
    void* arg;
};

void* Trampoline(void* raw) {
    Launch launch = *static_cast<Launch*>(raw);
    delete static_cast<Launch*>(raw);
    launch.entry(launch.arg);
    return nullptr;
}

} // namespace

bool Thread::Start(void (*entry)(void*), void* arg, std::size_t stackBytes) {
    if (started || !entry)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, std::max(stackBytes, kMinStackBytes));
    Launch* launch = new (std::nothrow) Launch{entry, arg};
    bool ok = launch && pthread_create(&handle, &attributes, &Trampoline, launch) == 0;
    pthread_attr_destroy(&attributes);
    if (!ok) {
        delete launch;
        return false;
    }
    started = true;
    return true;
}

void Thread::Detach() {
    if (!started)
        return;
    pthread_detach(handle);
    started = false;
}

void Thread::Join() {
    if (!started)
        return;
    pthread_join(handle, nullptr);
    started = false;
}

} // namespace Vorn
