/*
 * Checks the event queue as a first-in, first-out buffer between threads: order is kept, a full
 * queue refuses rather than overwrites, an empty one answers at once, and a wait ends with a push
 * or its time-out. Each test makes its own queue, so no events pass from one test to another.
 * Events carry a number in id or y, so that a lost, repeated or reordered one shows up when they
 * are polled.
 */
#include "platform/EventQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace Platform {
namespace {

Event Touch(int id) {
    Event event;
    event.domain = EventDomain::Screen;
    event.code = SCREEN_TOUCH_DOWN;
    event.id = id;
    return event;
}

TEST(EventQueue, EventsComeOutInTheOrderTheyWentIn) {
    EventQueue queue;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(queue.Push(Touch(i)));
    Event out;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(queue.Poll(out));
        EXPECT_EQ(out.id, i);
    }
    EXPECT_FALSE(queue.Poll(out));
}

TEST(EventQueue, PollOnAnEmptyQueueReturnsAtOnce) {
    EventQueue queue;
    Event out;
    // A mark that shows whether a failed Poll writes to its argument; it must not.
    out.id = 77;
    EXPECT_FALSE(queue.Poll(out));
    EXPECT_EQ(out.id, 77);
}

TEST(EventQueue, AFullQueueRefusesNewEventsAndKeepsTheOldOnes) {
    EventQueue queue;
    for (std::size_t i = 0; i < EventQueue::kCapacity; ++i)
        ASSERT_TRUE(queue.Push(Touch(int(i))));
    // The refused event is the new one: the poll below still gives id 0, the oldest, and the one
    // slot it frees lets the next push in.
    EXPECT_FALSE(queue.Push(Touch(-1)));
    EXPECT_EQ(queue.Size(), EventQueue::kCapacity);
    Event out;
    ASSERT_TRUE(queue.Poll(out));
    EXPECT_EQ(out.id, 0);
    EXPECT_TRUE(queue.Push(Touch(-2)));
}

TEST(EventQueue, PushesFromManyThreadsAllArriveInPerThreadOrder) {
    EventQueue queue;
    const int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i) {
                Event event;
                event.domain = EventDomain::MediaRenderer;
                // x names the thread and y counts its pushes. The threads may interleave in any
                // way, so order is checked only within each x.
                event.x = t;
                event.y = i;
                queue.Push(event);
            }
        });
    }
    // For each thread, the y expected next from it; a lost or swapped event breaks the match at
    // once.
    int next[kThreads] = {};
    int received = 0;
    Event out;
    while (received < kThreads * kEach) {
        if (queue.Poll(out)) {
            ASSERT_EQ(out.y, next[out.x]) << "thread " << out.x;
            ++next[out.x];
            ++received;
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(queue.Poll(out));
}

TEST(EventQueue, WaitEndsWithAPushFromAnotherThreadOrAtItsTimeOut) {
    EventQueue queue;
    EXPECT_FALSE(queue.WaitForEvent(20));
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        queue.Push(Touch(7));
    });
    // The minute is only an upper bound: the push after about 30 ms ends the wait.
    EXPECT_TRUE(queue.WaitForEvent(60000));
    pusher.join();
    // Waiting takes nothing, and a queued event ends the next wait at once.
    EXPECT_TRUE(queue.WaitForEvent(60000));
    Event out;
    ASSERT_TRUE(queue.Poll(out));
    EXPECT_EQ(out.id, 7);
}

TEST(EventQueue, CarriesUserDataUntouched) {
    int player = 0;
    Event event;
    event.domain = EventDomain::MediaRenderer;
    event.code = MEDIA_STOPPED;
    event.userData = &player;
    EventQueue queue;
    queue.Push(event);
    Event out;
    ASSERT_TRUE(queue.Poll(out));
    EXPECT_EQ(out.domain, EventDomain::MediaRenderer);
    EXPECT_EQ(out.code, MEDIA_STOPPED);
    EXPECT_EQ(out.userData, &player);
}

} // namespace
} // namespace Platform
