// The sdl backend's translation of SDL events into device events, on SDL's dummy video driver (no display
// needed): the mouse and fingers as touches with small ids, keys as engine codes, window events as navigator
// events.

#include "platform/EventQueue.h"
#include "platform/KeyCodes.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlLibrary.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace Platform {
namespace {

// Each test pushes made-up events into SDL's own queue, and Drain has the backend translate them
// and collects what arrives in the engine's EventQueue. That queue is one instance shared by the
// tests, so it is emptied both before and after each of them.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before Sdl::Initialize, because SDL reads the driver's name when its video
        // starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // SDL is installed wherever these tests build: a table that does not load (a function missing from it,
        // a wrong name) fails here rather than skipping every test below.
        ASSERT_NE(SdlLibrary::Get(), nullptr) << SdlLibrary::Failure();
        if (!Sdl::Initialize())
            GTEST_SKIP() << "SDL does not start here";
        // Set only once SDL runs: googletest calls TearDown even when SetUp failed or skipped, and
        // Shutdown must then be left out.
        started = true;
        EventQueue::Instance().Clear();
    }
    void TearDown() override {
        if (started)
            Sdl::Shutdown();
        EventQueue::Instance().Clear();
        unsetenv("SDL_VIDEODRIVER");
    }

    // SDL copies the event into its queue, so the parameter may end with the call. A result of 1
    // means queued; 0 would mean an event filter dropped it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

    // Motion and button events are different members of the SDL_Event union, so the position goes
    // into the one that matches the type. A motion's button state stays zero, so a drag can be
    // told only from the press pushed before it.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }

    // The fingers share one touch device, number 1, and differ only by fingerId. SDL gives finger
    // positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    static SDL_Event Window(Uint8 what) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // Only the keycode is filled in and the scancode stays zero, so the translation has to go by
    // the keycode.
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }

    // The pump has to run before the polling, since it is what moves SDL's events into the
    // engine's queue. Events come back in the order they were queued, which the tests rely on when
    // they index the result.
    static std::vector<Event> Drain() {
        Sdl::PumpEvents();
        std::vector<Event> events;
        Event event;
        while (EventQueue::Instance().Poll(event))
            events.push_back(event);
        return events;
    }

    bool started = false;
};

TEST_F(SdlInput, TheLeftMouseButtonIsTouch0) {
    Push(Mouse(SDL_MOUSEMOTION, 1, 1)); // no button held: nothing
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Push(Mouse(SDL_MOUSEMOTION, 11, 21));
    // A right press in the middle of a left drag must neither start a second touch nor disturb the
    // one under way.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    Push(Mouse(SDL_MOUSEBUTTONUP, 12, 22));
    // The button is up again, so this motion is dropped like the first one. Six events go in and
    // three come out.
    Push(Mouse(SDL_MOUSEMOTION, 13, 23));
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, SCREEN_TOUCH_DOWN);
    EXPECT_EQ(events[1].code, SCREEN_TOUCH_MOVE);
    EXPECT_EQ(events[2].code, SCREEN_TOUCH_UP);
    for (const Event& event : events) {
        EXPECT_EQ(event.domain, EventDomain::Screen);
        EXPECT_EQ(event.id, 0);
    }
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[2].x, 12);
}

TEST_F(SdlInput, FingersTakeTheSmallestFreeId) {
    Push(Finger(SDL_FINGERDOWN, 7001, 0, 0));
    Push(Finger(SDL_FINGERDOWN, 7002, 0, 0));
    Push(Finger(SDL_FINGERUP, 7001, 0, 0));
    Push(Finger(SDL_FINGERDOWN, 7003, 0, 0));
    Push(Finger(SDL_FINGERMOTION, 7002, 0, 0));
    Push(Finger(SDL_FINGERMOTION, 9999, 0, 0)); // never went down: nothing
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 5u);
    const int codes[] = {SCREEN_TOUCH_DOWN, SCREEN_TOUCH_DOWN, SCREEN_TOUCH_UP, SCREEN_TOUCH_DOWN,
                         SCREEN_TOUCH_MOVE};
    // 7001 takes 0 and 7002 takes 1. Lifting 7001 still reports id 0 and then frees it, so 7003
    // gets 0, while 7002 keeps 1 for its later motion.
    const int ids[] = {0, 1, 0, 0, 1};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].code, codes[i]) << i;
        EXPECT_EQ(events[i].id, ids[i]) << i;
    }
}

TEST_F(SdlInput, KeysBecomeEngineKeyCodes) {
    Push(Key(SDL_KEYDOWN, SDLK_BACKQUOTE));
    Push(Key(SDL_KEYUP, SDLK_BACKQUOTE));
    Push(Key(SDL_KEYDOWN, SDLK_F1)); // no engine code: dropped
    Push(Key(SDL_KEYDOWN, SDLK_q));
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].code, SCREEN_KEY_DOWN);
    EXPECT_EQ(events[0].value, KEY_TILDE);
    EXPECT_EQ(events[1].code, SCREEN_KEY_UP);
    EXPECT_EQ(events[1].value, KEY_TILDE);
    // The engine's letter codes run on from KEY_A in alphabetical order, so q is KEY_A + 16.
    EXPECT_EQ(events[2].value, KEY_A + ('q' - 'a'));
}

TEST_F(SdlInput, WindowEventsBecomeNavigatorEvents) {
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    Push(Window(SDL_WINDOWEVENT_MOVED)); // nothing
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    std::vector<Event> events = Drain();
    // Six events go in and the move leaves nothing, so the close lands at index 4. Minimizing and
    // restoring share one code and are told apart only by their value.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].code, NAVIGATOR_WINDOW_INACTIVE);
    EXPECT_EQ(events[1].code, NAVIGATOR_WINDOW_ACTIVE);
    EXPECT_EQ(events[2].code, NAVIGATOR_WINDOW_STATE);
    EXPECT_EQ(events[2].value, WINDOW_THUMBNAIL);
    EXPECT_EQ(events[3].code, NAVIGATOR_WINDOW_STATE);
    EXPECT_EQ(events[3].value, WINDOW_FULLSCREEN);
    EXPECT_EQ(events[4].code, NAVIGATOR_EXIT);
    for (const Event& event : events)
        EXPECT_EQ(event.domain, EventDomain::Navigator);
}

} // namespace
} // namespace Platform
