#pragma once
// Waiting in a test for what other threads bring about (a loader thread, a decoder, a device, a server), however
// slowly a busy machine runs them: the condition is asked again and again, and only a guard far beyond any busy
// machine's delay gives up, so that a hang fails the test instead of holding it. Header only.

#include <chrono>
#include <thread>

namespace VornTest {

// Longer than anything takes with four copies of the suite running under a sanitizer on a loaded machine, and
// shorter than ctest's own limit, so a hang is reported by the test that hung.
constexpr std::chrono::seconds kHangGuard{120};

// Asks condition (which may do a step of work, such as a frame) until it is true, pausing between asks; false
// when the guard ran out first.
template <class Condition>
bool Eventually(Condition&& condition, std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
    const auto guard = std::chrono::steady_clock::now() + kHangGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > guard)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace VornTest
