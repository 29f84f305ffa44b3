#include "platform/FrameHold.h"

#include <chrono>
#include <thread>

namespace Platform {
namespace {

FrameHoldProbe s_probe = nullptr;
void* s_context = nullptr;

} // namespace

void SetFrameHold(FrameHoldProbe probe, void* context) {
    s_probe = probe;
    s_context = context;
}

void WaitForFrameHold() {
    // The work is a loader's: it ends in milliseconds to seconds, so asking every millisecond costs nothing and
    // needs no signal from the loader's thread.
    while (s_probe && s_probe(s_context))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace Platform
