#pragma once
// The device's event queue: what the event loop drains, without blocking, before each frame.
//
// The backends fill it when the loop asks them to pump (Device.h); other pieces of the layer (the movie renderer,
// the audio device) push their events from any thread. Push and Poll are thread-safe; events come out in the
// order they went in; WaitForEvent lets a paused loop sleep until one arrives. The queue is bounded: past kCapacity unread events a push is refused and reported once,
// so a stuck loop cannot make it grow without end.

#include "platform/Event.h"

#include <cstddef>

namespace Platform {

class EventQueue {
public:
    static constexpr std::size_t kCapacity = 4096;

    // The process's one queue.
    static EventQueue& Instance();

    // Appends an event; false when the queue is full (the event is dropped).
    bool Push(const Event& event);
    // Takes the oldest event; false when there is none. Never waits.
    bool Poll(Event& out);
    // Waits until an event is queued or timeoutMs have passed; true when one is queued. Takes nothing.
    bool WaitForEvent(int timeoutMs);
    // Drops every pending event (used when the device layer shuts down).
    void Clear();
    std::size_t Size() const;

    EventQueue();
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

private:
    struct State;
    State* state;
};

// Shorthand for EventQueue::Instance().Push(event).
inline bool PushEvent(const Event& event) { return EventQueue::Instance().Push(event); }

} // namespace Platform
