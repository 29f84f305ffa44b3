/*
 * A bounded first-in, first-out queue whose one mutex guards both the events and the overflow
 * flag. Push wakes the threads blocked in WaitForEvent, which leaves the event in place for Poll
 * to take.
 */
#include "platform/EventQueue.h"

#include "platform/Log.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace Platform {

struct EventQueue::State {
    mutable std::mutex lock;
    std::condition_variable pushed;
    std::deque<Event> events;
    bool overflowReported = false;
};

EventQueue::EventQueue() : state(new State) {}
EventQueue::~EventQueue() { delete state; }

EventQueue& EventQueue::Instance() {
    static EventQueue queue;
    return queue;
}

bool EventQueue::Push(const Event& event) {
    {
        std::lock_guard<std::mutex> guard(state->lock);
        // With 4096 events unread the new one is dropped and the older ones stay; the flag keeps
        // repeated refusals to one log line.
        if (state->events.size() >= kCapacity) {
            if (!state->overflowReported) {
                state->overflowReported = true;
                Platform::Log("platform: event queue full (%zu events), dropping new events", kCapacity);
            }
            return false;
        }
        state->events.push_back(event);
    }
    // Notified after the lock is released, so a woken waiter need not block on it again.
    state->pushed.notify_all();
    return true;
}

bool EventQueue::WaitForEvent(int timeoutMs) {
    std::unique_lock<std::mutex> guard(state->lock);
    // The predicate is tested before sleeping and after each wake, so an event already queued
    // returns at once and a spurious wake does not end the wait. A negative time-out becomes 0, a
    // plain check.
    return state->pushed.wait_for(guard, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                                  [this] { return !state->events.empty(); });
}

bool EventQueue::Poll(Event& out) {
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->events.empty())
        return false;
    out = state->events.front();
    state->events.pop_front();
    // Taking an event makes room, so the next overflow is reported anew.
    state->overflowReported = false;
    return true;
}

void EventQueue::Clear() {
    std::lock_guard<std::mutex> guard(state->lock);
    state->events.clear();
}

std::size_t EventQueue::Size() const {
    std::lock_guard<std::mutex> guard(state->lock);
    return state->events.size();
}

} // namespace Platform
