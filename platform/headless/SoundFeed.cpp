#include "platform/headless/SoundFeed.h"

#include "platform/FrameClock.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Platform {
namespace {

struct Feeds {
    std::mutex lock;
    std::condition_variable changed; // a feed fed, interrupted or gone; a pass begun
    std::vector<SoundFeed*> all;
    std::uint64_t passes = 0;        // the passes begun (calls of WaitUntilAllFed)
};

// Never destroyed: a writer may still wait while static destructors run at exit.
Feeds& State() {
    static Feeds* feeds = new Feeds;
    return *feeds;
}

} // namespace

SoundFeed::SoundFeed() : fedUntil(FrameClock::Instance().Now()) {
    Feeds& feeds = State();
    std::lock_guard<std::mutex> guard(feeds.lock);
    openedInPass = feeds.passes;
    feeds.all.push_back(this);
}

SoundFeed::~SoundFeed() {
    Feeds& feeds = State();
    {
        std::lock_guard<std::mutex> guard(feeds.lock);
        feeds.all.erase(std::find(feeds.all.begin(), feeds.all.end(), this));
    }
    feeds.changed.notify_all();
}

void SoundFeed::WaitForFrames(Clock::time_point until) {
    Feeds& feeds = State();
    std::unique_lock<std::mutex> guard(feeds.lock);
    fedUntil = until;
    feeds.changed.notify_all();
    // The frame clock moves only at a pass, and WaitUntilAllFed wakes this wait after each.
    feeds.changed.wait(guard, [&] {
        return interrupted || (feeds.passes > openedInPass && FrameClock::Instance().Now() >= until);
    });
}

void SoundFeed::Interrupt() {
    Feeds& feeds = State();
    {
        std::lock_guard<std::mutex> guard(feeds.lock);
        interrupted = true;
    }
    feeds.changed.notify_all();
}

bool SoundFeed::IsInterrupted() const {
    std::lock_guard<std::mutex> guard(State().lock);
    return interrupted;
}

void SoundFeed::WaitUntilAllFed() {
    Feeds& feeds = State();
    std::unique_lock<std::mutex> guard(feeds.lock);
    ++feeds.passes;
    feeds.changed.notify_all();
    feeds.changed.wait(guard, [&] {
        const Clock::time_point now = FrameClock::Instance().Now();
        return std::all_of(feeds.all.begin(), feeds.all.end(),
                           [&](const SoundFeed* feed) { return feed->interrupted || feed->fedUntil > now; });
    });
}

} // namespace Platform
