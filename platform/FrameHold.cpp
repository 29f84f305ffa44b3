#include "platform/FrameHold.h"

#include "platform/CloseSignals.h"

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
    // A close signal does not wait for the work: the close leaves a worker that never ends behind.
    while (s_probe && s_probe(s_context) && !IsCloseSignalPending())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace Platform
