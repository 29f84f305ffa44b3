#pragma once
// The headless backend's vibration motor: it keeps every request in order (as asked, before any clamping), so a
// test can read what the program asked of the device. The list is capped; later requests are counted only.
//
// Thread-safe: the program records on the main thread while a test reads or clears.

#include <cstddef>
#include <vector>

namespace Platform {

struct VibrationRequest {
    enum Kind { Vibrate, Stop };
    Kind kind;
    float seconds;     // 0 for Stop
    float intensity;   // 0 for Stop
};

class HeadlessVibration {
public:
    static constexpr std::size_t kCapacity = 4096;

    // The requests kept since the last Clear, oldest first.
    static std::vector<VibrationRequest> Recorded();
    // Every request since the last Clear, kept or not.
    static std::size_t TotalRequests();
    static void Clear();

    // Used by Platform::Vibrate and Platform::StopVibration.
    static void Record(const VibrationRequest& request);
};

} // namespace Platform
