#include "platform/EventQueue.h"

#include "engine/base/Console.h"

#include <deque>
#include <mutex>

namespace Platform {

struct EventQueue::State {
    mutable std::mutex lock;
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
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->events.size() >= kCapacity) {
        if (!state->overflowReported) {
            state->overflowReported = true;
            Vorn::ConsolePrint("platform: event queue full (%zu events), dropping new events", kCapacity);
        }
        return false;
    }
    state->events.push_back(event);
    return true;
}

bool EventQueue::Poll(Event& out) {
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->events.empty())
        return false;
    out = state->events.front();
    state->events.pop_front();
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
