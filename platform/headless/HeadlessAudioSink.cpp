/*
 * Collects the bytes given to Append, keeping them while there is room and counting them all in
 * total. The buffer, the count and the capacity share one lock, and Append wakes WaitForTotal
 * through the grown condition.
 */
#include "platform/headless/HeadlessAudioSink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Platform {
namespace {

struct SinkState {
    std::mutex lock;
    std::condition_variable grown;
    std::vector<std::uint8_t> kept;
    std::uint64_t total = 0;
    std::size_t capacity = HeadlessAudioSink::kDefaultCapacity;
};

// Never destroyed: an audio thread may still append while static destructors run at exit.
SinkState& State() {
    static SinkState* state = new SinkState;
    return *state;
}

// Outside the lock: a lone flag that orders no other data, so relaxed access is enough.
std::atomic<bool> g_pacing{true};

} // namespace

std::vector<std::uint8_t> HeadlessAudioSink::Captured() {
    SinkState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.kept;
}

std::uint64_t HeadlessAudioSink::TotalBytes() {
    SinkState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.total;
}

void HeadlessAudioSink::Clear() {
    SinkState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.kept.clear();
    s.kept.shrink_to_fit();
    s.total = 0;
}

void HeadlessAudioSink::SetCapacity(std::size_t bytes) {
    SinkState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.capacity = bytes;
    // Shrinking drops the newest bytes; total still counts them.
    if (s.kept.size() > bytes)
        s.kept.resize(bytes);
}

void HeadlessAudioSink::SetRealTimePacing(bool on) { g_pacing.store(on, std::memory_order_relaxed); }

bool HeadlessAudioSink::IsRealTimePacing() { return g_pacing.load(std::memory_order_relaxed); }

bool HeadlessAudioSink::WaitForTotal(std::uint64_t bytes, int timeoutMs) {
    SinkState& s = State();
    std::unique_lock<std::mutex> guard(s.lock);
    // The condition is tested before sleeping and after each wake, so a total already reached
    // returns true at once, even with a negative timeout, which counts as 0.
    return s.grown.wait_for(guard, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                            [&] { return s.total >= bytes; });
}

void HeadlessAudioSink::Append(const std::uint8_t* bytes, std::size_t count) {
    SinkState& s = State();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.total += count;
        std::size_t room = s.capacity > s.kept.size() ? s.capacity - s.kept.size() : 0;
        // With capacity 10 and 8 bytes kept, 5 more find room 2: two are kept, three dropped, and
        // total grows by 5.
        std::size_t keep = std::min(room, count);
        s.kept.insert(s.kept.end(), bytes, bytes + keep);
    }
    s.grown.notify_all();
}

} // namespace Platform
