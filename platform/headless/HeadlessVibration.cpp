/*
 * Records vibration requests in one process-wide list that a single lock guards together with the
 * running total, so a reader never sees a half-made change.
 */
#include "platform/headless/HeadlessVibration.h"

#include <mutex>

namespace Platform {
namespace {

struct Recorder {
    std::mutex lock;
    std::vector<VibrationRequest> kept;
    std::size_t total = 0;
};

// Never destroyed, like the audio sink: a request made while static destructors run still finds it.
Recorder& State() {
    static Recorder* recorder = new Recorder;
    return *recorder;
}

} // namespace

std::vector<VibrationRequest> HeadlessVibration::Recorded() {
    Recorder& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    // The copy is made before the guard unlocks, so the caller's list is unaffected by later
    // requests.
    return r.kept;
}

std::size_t HeadlessVibration::TotalRequests() {
    Recorder& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.total;
}

void HeadlessVibration::Clear() {
    Recorder& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    r.kept.clear();
    r.total = 0;
}

void HeadlessVibration::Record(const VibrationRequest& request) {
    Recorder& r = State();
    std::lock_guard<std::mutex> guard(r.lock);
    // Counted before the cap is checked: after 4097 requests the total is 4097 and the list holds
    // the first 4096.
    ++r.total;
    if (r.kept.size() < kCapacity)
        r.kept.push_back(request);
}

} // namespace Platform
