// The platform loop's routing of device events, and one pass of the loop.

#include "TestApp.h"

#include "engine/graphics/Display.h"
#include "engine/graphics/playbook/PlaybookSurface.h"
#include "engine/system/Registry.h"
#include "platform/Device.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace VornTest {
namespace {

// Feeds hand-made device events to the application and checks through a log which callbacks they
// reach and in what order. The first tests call HandleEvent directly and need neither a window nor
// the queue. The LoopPass tests start the platform, initialize an app on a headless window and
// mostly go through PushEvent and RunPass, where queued events are handled before the frame.
// Between events the app keeps a quit flag, a focus state, a movie player and a skip request, and
// many tests check how one event changes what a later one or the next pass does.
Platform::Event Navigator(int code, int value = 0) {
    Platform::Event event;
    event.domain = Platform::EventDomain::Navigator;
    event.code = code;
    event.value = value;
    return event;
}

// Touches use x, y and id, while the key tests pass zeros there and put the key in value.
Platform::Event Screen(int code, int x, int y, int id, int value = 0) {
    Platform::Event event;
    event.domain = Platform::EventDomain::Screen;
    event.code = code;
    event.x = x;
    event.y = y;
    event.id = id;
    event.value = value;
    return event;
}

// The player travels as a void pointer, so callers first convert it to MoviePlayerInterface*. A
// pointer to the derived fake could hold a different address, and the match with the current
// player would then fail.
Platform::Event Media(int state, void* player) {
    Platform::Event event;
    event.domain = Platform::EventDomain::MediaRenderer;
    event.code = state;
    event.userData = player;
    return event;
}

TEST(EventLoop, RoutingTable) {
    struct Case {
        const char* name;
        Platform::Event event;
        Log expected;
        bool quit;
    };
    // Window state 0 gives focus, while 1 and 2 take it away. Exit calls nothing and only sets the
    // quit flag. Unknown codes, the orientation check and a media event without a player leave no
    // trace.
    const Case cases[] = {
        {"exit", Navigator(Platform::NAVIGATOR_EXIT), {}, true},
        {"full screen", Navigator(Platform::NAVIGATOR_WINDOW_STATE, 0), {"app.focus(1)"}, false},
        {"thumbnail", Navigator(Platform::NAVIGATOR_WINDOW_STATE, 1), {"app.focus(0)"}, false},
        {"invisible", Navigator(Platform::NAVIGATOR_WINDOW_STATE, 2), {"app.focus(0)"}, false},
        {"active", Navigator(Platform::NAVIGATOR_WINDOW_ACTIVE), {"app.focus(1)"}, false},
        {"inactive", Navigator(Platform::NAVIGATOR_WINDOW_INACTIVE), {"app.focus(0)"}, false},
        {"orientation check", Navigator(Platform::NAVIGATOR_ORIENTATION_CHECK, 90), {}, false},
        {"unknown navigator", Navigator(99), {}, false},
        {"touch down", Screen(Platform::SCREEN_TOUCH_DOWN, 1, 2, 3), {"app.down(1,2,3)"}, false},
        {"touch move", Screen(Platform::SCREEN_TOUCH_MOVE, 4, 5, 6), {"app.move(4,5,6)"}, false},
        {"touch up", Screen(Platform::SCREEN_TOUCH_UP, 7, 8, 9), {"app.up(7,8,9)"}, false},
        {"key down", Screen(Platform::SCREEN_KEY_DOWN, 0, 0, 0, 41), {"app.keydown(41)"}, false},
        {"key up", Screen(Platform::SCREEN_KEY_UP, 0, 0, 0, 41), {"app.keyup(41)"}, false},
        {"unknown screen", Screen(55, 1, 1, 1), {}, false},
        {"media without player", Media(Platform::MEDIA_STOPPED, nullptr), {}, false},
    };
    for (const Case& c : cases) {
        Log log;
        // Each row gets its own app, so a quit flag or lost focus from one row cannot affect the
        // next.
        RecordingApp app(log);
        app.HandleEvent(c.event);
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_EQ(app.IsQuitting(), c.quit) << c.name;
    }
}

TEST(EventLoop, ATouchDuringAMovieReachesTheAppAndStopsTheMovieAtTheNextRendererEvent) {
    Log log;
    RecordingApp app(log);
    auto* player = new FakeMoviePlayer(log);
    app.SetMoviePlayer(player);
    app.HandleEvent(Screen(Platform::SCREEN_TOUCH_DOWN, 10, 20, 0));
    EXPECT_TRUE(app.IsMovieSkipRequested());
    // The touch is passed on and the skip is only noted: no stop is logged yet. The stop comes
    // with the next renderer event, even one that says the movie is playing, which would not end
    // it otherwise.
    EXPECT_EQ(log, (Log{"app.down(10,20,0)"}));
    app.HandleEvent(Media(Platform::MEDIA_PLAYING, static_cast<Vorn::MoviePlayerInterface*>(player)));
    EXPECT_EQ(log.back(), "movie.stop(1)");
    EXPECT_FALSE(app.IsMovieSkipRequested());
    EXPECT_TRUE(app.IsMovieDone());
}

TEST(EventLoop, ARendererStopEndsTheMovieAndOtherStatesDoNot) {
    Log log;
    RecordingApp app(log);
    auto* player = new FakeMoviePlayer(log);
    app.SetMoviePlayer(player);
    app.HandleEvent(Media(Platform::MEDIA_PLAYING, static_cast<Vorn::MoviePlayerInterface*>(player)));
    EXPECT_TRUE(log.empty());
    app.HandleEvent(Media(Platform::MEDIA_STOPPED, static_cast<Vorn::MoviePlayerInterface*>(player)));
    EXPECT_EQ(log, (Log{"movie.stop(1)"}));
}

TEST(EventLoop, ALateEventOfAReleasedPlayerIsDropped) {
    Log log;
    RecordingApp app(log);
    Vorn::MoviePlayerInterface* stale = new FakeMoviePlayer(log);
    app.SetMoviePlayer(stale);
    app.SetMoviePlayer(nullptr); // released: the pointer in a queued event is stale now
    log.clear();
    FakeMoviePlayer other(log);
    // This player lives on the stack. The extra reference keeps the app's release from bringing
    // the count to zero and deleting it.
    other.AddRef();
    app.SetMoviePlayer(&other);
    // The event names the released player while another is current. It has to be told apart by
    // address alone, since the old object may no longer exist, and the current movie must not be
    // stopped by it.
    app.HandleEvent(Media(Platform::MEDIA_STOPPED, stale));
    EXPECT_TRUE(log.empty());
    // The player is destroyed before the app, being declared later, so the app has to let go of it
    // first.
    app.SetMoviePlayer(nullptr);
}

TEST(EventLoop, OpenUrlRefusesWhatIsNotAWebAddress) {
    Log log;
    RecordingApp app(log);
    EXPECT_FALSE(app.OpenUrl(Vorn::WideString(L"file:///etc/passwd")));
    // The https scheme alone is not enough: this address also holds a non-ASCII letter and a
    // space, and is refused.
    EXPECT_FALSE(app.OpenUrl(Vorn::WideString(L"https://example.com/\x00e9 x")));
}

TEST(EventLoop, TouchesWithoutAMovieDoNotAskForASkip) {
    Log log;
    RecordingApp app(log);
    app.HandleEvent(Screen(Platform::SCREEN_TOUCH_DOWN, 1, 1, 0));
    EXPECT_FALSE(app.IsMovieSkipRequested());
}

// Gives each test an initialized app on a headless window. The log and the screen are declared
// before the app, so they outlive it.
class LoopPass : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::Initialize());
        ASSERT_TRUE(screen.window);
        app = std::make_unique<RecordingApp>(log);
        app->SetWindow(screen.window.get());
        ASSERT_TRUE(app->Init());
        // Drops whatever Init logged, so each test sees only its own entries.
        log.clear();
    }
    void TearDown() override {
        // The app goes before the platform is shut down, as its destructor may still need it.
        app.reset();
        Platform::Shutdown();
    }

    Log log;
    HeadlessScreen screen;
    std::unique_ptr<RecordingApp> app;
};

TEST_F(LoopPass, EveryQueuedEventIsHandledBeforeTheFrame) {
    Platform::PushEvent(Screen(Platform::SCREEN_TOUCH_DOWN, 1, 1, 0));
    Platform::PushEvent(Screen(Platform::SCREEN_TOUCH_UP, 1, 1, 0));
    EXPECT_TRUE(app->RunPass());
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "app.down(1,1,0)");
    EXPECT_EQ(log[1], "app.up(1,1,0)");
    // The update entry carries the frame time, which varies, so only its beginning is compared.
    EXPECT_EQ(log[2].rfind("app.update(", 0), 0u);
    EXPECT_EQ(log[3], "app.render");
}

TEST_F(LoopPass, AnExitAmongOtherEventsLetsThemAllBeHandledThenEndsWithoutAFrame) {
    Platform::PushEvent(Screen(Platform::SCREEN_TOUCH_DOWN, 1, 1, 0));
    Platform::PushEvent(Navigator(Platform::NAVIGATOR_EXIT));
    Platform::PushEvent(Screen(Platform::SCREEN_TOUCH_UP, 2, 2, 0));
    EXPECT_FALSE(app->RunPass());
    // The touch up was queued behind the exit and still arrives, so the exit does not cut the
    // queue short. No update or render entry follows.
    EXPECT_EQ(log, (Log{"app.down(1,1,0)", "app.up(2,2,0)"}));
    // The quit flag is never cleared: the loop returns at once from now on.
    EXPECT_FALSE(app->RunPass());
    app->Run();
}

TEST_F(LoopPass, ExitFromTheApplicationEndsTheLoop) {
    app->Exit();
    app->Run();
    EXPECT_TRUE(log.empty());
}

TEST_F(LoopPass, FrameTimesAreNeverNegative) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app->RunPass());
    for (const std::string& entry : log) {
        // The time is checked through its logged text: a minus sign anywhere in an update entry
        // fails the test.
        if (entry.rfind("app.update(", 0) == 0) {
            EXPECT_EQ(entry.find('-'), std::string::npos) << entry;
        }
    }
}

TEST_F(LoopPass, AnOrientationChangeMakesANewDisplayAroundTheSameSurfaceWithTheSameMask) {
    Vorn::Display* first = app->GetDisplay();
    ASSERT_TRUE(first->SetOrientationMask(2));
    Vorn::Surface* surface = first->GetSurface();
    // Without this reference the old display could be freed and the new one placed at the same
    // address, which would make the comparison below fail by chance.
    first->AddRef(); // kept alive to compare
    app->HandleEvent(Navigator(Platform::NAVIGATOR_ORIENTATION, 90));
    Vorn::Display* second = app->GetDisplay();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetSurface(), surface);
    EXPECT_EQ(second->GetOrientationMask(), 2);
    first->Release();
}

// Counts only the time this thread spends running, so time asleep in a wait adds almost nothing.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Focus lost: nothing is drawn, so each pass sleeps until an event or the paused wait is over, and the loop
// stops burning a core. (Only lower bounds on the time are checked: a wait never ends early.)
TEST_F(LoopPass, APausedLoopWaitsForEventsInsteadOfSpinning) {
    app->HandleEvent(Navigator(Platform::NAVIGATOR_WINDOW_INACTIVE));
    ASSERT_TRUE(app->IsPaused());
    log.clear();
    app->SetPausedWait(100);
    const int passes = 5;
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuSeconds();
    for (int i = 0; i < passes; ++i)
        ASSERT_TRUE(app->RunPass());
    double wall = SecondsSince(start);
    double cpu = ThreadCpuSeconds() - cpuStart;
    // Five waits of 100 ms make 0.5 s; the factor 0.95 allows for timer rounding, so at least
    // 0.475 s must pass. A spinning loop would use about as much processor time as wall time and
    // fail the next check.
    EXPECT_GE(wall, passes * 0.1 * 0.95);
    EXPECT_LT(cpu, wall / 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(LoopPass, AnEventEndsThePausedWaitAndARunningLoopNeverWaits) {
    app->HandleEvent(Navigator(Platform::NAVIGATOR_WINDOW_INACTIVE));
    log.clear();
    // The wait is 60 seconds, far above the 30 second limit below, so a pass that ignored the
    // event and slept to the end would fail.
    app->SetPausedWait(60000);
    std::thread pusher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Platform::PushEvent(Navigator(Platform::NAVIGATOR_WINDOW_ACTIVE));
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(app->RunPass());
    // The join comes before the first ASSERT below, which returns on failure: destroying a thread
    // that is still joinable would end the whole program.
    pusher.join();
    EXPECT_LT(SecondsSince(start), 30.0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "app.focus(1)");
    EXPECT_FALSE(app->IsPaused());
    // Focused again: a pass with no event runs its frame at once.
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(app->RunPass());
    EXPECT_LT(SecondsSince(start), 30.0);
}

// The registry's display keys read the display the application holds, while it holds one.
TEST_F(LoopPass, MachineKeysReadTheApplicationsDisplay) {
    Vorn::Registry registry;
    Vorn::Surface* surface = app->GetDisplay()->GetSurface();
    ASSERT_TRUE(surface);
    EXPECT_GT(surface->width, 0);
    EXPECT_EQ(registry.GetInt("/machine/resolution/x"), surface->width);
    EXPECT_EQ(registry.GetInt("/machine/resolution/y"), surface->height);
    ASSERT_TRUE(app->GetDisplay()->SetOrientationMask(4));
    EXPECT_EQ(registry.GetInt("/machine/orientation"), 180);
    // The registry outlives the app here. With no display left to read, the key must give 0 and
    // not follow an old pointer.
    app.reset();
    EXPECT_EQ(registry.GetInt("/machine/resolution/x"), 0);
}

} // namespace
} // namespace VornTest
