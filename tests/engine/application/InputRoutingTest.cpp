// Touches and keys on their way from the platform loop to the application: pause, console, high touch ids.

#include "TestApp.h"

#include "engine/sound/Mixer.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace VornTest {
namespace {

// None means that no console is registered at all; the other three register one and set its open
// and fatal flags.
enum class ConsoleState { None, Closed, Open, Fatal };
enum class Kind { Down, Move, Up };

// One row of the touch table. The expected log is compared whole, so a touch that reaches both the
// console and the application fails the row too.
struct TouchCase {
    const char* name;
    int flags;
    bool paused;
    ConsoleState console;
    Kind kind;
    int id;
    Log expected;
};

// The position is fixed at 5,6, so the rows differ in kind and id alone.
void Touch(Vorn::AbstractApp& app, Kind kind, int id) {
    switch (kind) {
    case Kind::Down: app.DispatchTouchDown(5, 6, id); break;
    case Kind::Move: app.DispatchTouchMove(5, 6, id); break;
    case Kind::Up: app.DispatchTouchUp(5, 6, id); break;
    }
}

TEST(InputRouting, TouchTable) {
    // 0x680 is 0x400 + 0x200 + 0x80, so it contains the 0x400 bit that the row names speak of.
    const int kGame = 0x680;
    // Without 0x400 the last id to get through is 255: 256 and 300 are dropped, and -1 read as
    // unsigned is far above the limit. An open console takes low ids only; a high id passes it by
    // and reaches the application if 0x400 is set. Pause is decided before the console gets a say,
    // so an open console receives nothing either.
    const TouchCase cases[] = {
        {"plain down", 0, false, ConsoleState::None, Kind::Down, 0, {"app.down(5,6,0)"}},
        {"plain move", 0, false, ConsoleState::None, Kind::Move, 3, {"app.move(5,6,3)"}},
        {"plain up", 0, false, ConsoleState::None, Kind::Up, 255, {"app.up(5,6,255)"}},
        {"paused drops", 0, true, ConsoleState::None, Kind::Down, 0, {}},
        {"paused drops with console", kGame, true, ConsoleState::Open, Kind::Down, 0, {}},
        {"id 256 without 0x400", 0, false, ConsoleState::None, Kind::Down, 256, {}},
        {"id 300 without 0x400", 0, false, ConsoleState::None, Kind::Up, 300, {}},
        {"negative id is a huge unsigned id", 0, false, ConsoleState::None, Kind::Down, -1, {}},
        {"id 300 with 0x400", kGame, false, ConsoleState::None, Kind::Down, 300, {"app.down(5,6,300)"}},
        {"closed console passes", 0, false, ConsoleState::Closed, Kind::Down, 1, {"app.down(5,6,1)"}},
        {"open console takes", 0, false, ConsoleState::Open, Kind::Move, 1, {"console.move(5,6,1)"}},
        {"open console skips id 300, 0x400 delivers", kGame, false, ConsoleState::Open, Kind::Down, 300,
         {"app.down(5,6,300)"}},
        {"open console skips id 300, no 0x400 drops", 0, false, ConsoleState::Open, Kind::Down, 300, {}},
        {"fatal screen: down dismisses", 0, false, ConsoleState::Fatal, Kind::Down, 0, {"console.clearfatal"}},
        {"fatal screen: move dropped", 0, false, ConsoleState::Fatal, Kind::Move, 0, {}},
        {"fatal screen: up dropped", 0, false, ConsoleState::Fatal, Kind::Up, 0, {}},
    };
    for (const TouchCase& c : cases) {
        Log log;
        RecordingApp app(log, c.flags);
        // Declared after the log and the application, so it is destroyed first and unregisters
        // itself while both still exist.
        std::unique_ptr<RecordingConsole> console;
        if (c.console != ConsoleState::None) {
            console = std::make_unique<RecordingConsole>(log);
            console->open = c.console == ConsoleState::Open;
            console->fatal = c.console == ConsoleState::Fatal;
        }
        if (c.paused)
            app.SetFocus(false);
        // Losing focus writes its own line, which is not part of the expected log.
        log.clear();
        Touch(app, c.kind, c.id);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

// The first touch is used up by the dismissal and never reaches the application. ClearFatalError
// resets the flag in the double, so the second, identical touch finds nothing in its way.
TEST(InputRouting, AfterTheFatalScreenIsDismissedTheNextTouchGoesThrough) {
    Log log;
    RecordingApp app(log);
    RecordingConsole console(log);
    console.fatal = true;
    app.DispatchTouchDown(1, 2, 0);
    app.DispatchTouchDown(1, 2, 0);
    EXPECT_EQ(log, (Log{"console.clearfatal", "app.down(1,2,0)"}));
}

// One row of the key table. The open state after the key is compared only where a console exists,
// so the value in the None rows has no effect.
struct KeyCase {
    const char* name;
    bool paused;
    ConsoleState console;
    bool down;
    int key;
    Log expected;
    bool openAfter;
};

TEST(InputRouting, KeyTable) {
    // The expected logs spell these codes as numbers, 30 for tilde and 40 for A, so a change of
    // the key codes must be carried into the table.
    const int kTilde = Platform::KEY_TILDE, kA = Platform::KEY_A;
    // Tilde is special only while a console is registered: its down event toggles the console and
    // its up event is swallowed, so neither side logs anything. On the fatal screen a tilde down
    // is spent on the dismissal and does not toggle as well, which is why that row ends with the
    // console closed.
    const KeyCase cases[] = {
        {"no console: down", false, ConsoleState::None, true, kA, {"app.keydown(40)"}, false},
        {"no console: up", false, ConsoleState::None, false, kA, {"app.keyup(40)"}, false},
        {"no console: tilde is a key", false, ConsoleState::None, true, kTilde, {"app.keydown(30)"}, false},
        {"paused drops down", true, ConsoleState::Closed, true, kA, {}, false},
        {"paused drops up", true, ConsoleState::None, false, kA, {}, false},
        {"tilde opens", false, ConsoleState::Closed, true, kTilde, {}, true},
        {"tilde closes", false, ConsoleState::Open, true, kTilde, {}, false},
        {"tilde up is dropped", false, ConsoleState::Open, false, kTilde, {}, true},
        {"open console takes down", false, ConsoleState::Open, true, kA, {"console.keydown(40)"}, true},
        {"open console takes up", false, ConsoleState::Open, false, kA, {"console.keyup(40)"}, true},
        {"closed console passes", false, ConsoleState::Closed, true, kA, {"app.keydown(40)"}, false},
        {"fatal: down dismisses", false, ConsoleState::Fatal, true, kA, {"console.clearfatal"}, false},
        {"fatal: tilde only dismisses", false, ConsoleState::Fatal, true, kTilde, {"console.clearfatal"}, false},
        {"fatal: up dropped", false, ConsoleState::Fatal, false, kA, {}, false},
    };
    for (const KeyCase& c : cases) {
        Log log;
        RecordingApp app(log);
        std::unique_ptr<RecordingConsole> console;
        if (c.console != ConsoleState::None) {
            console = std::make_unique<RecordingConsole>(log);
            console->open = c.console == ConsoleState::Open;
            console->fatal = c.console == ConsoleState::Fatal;
        }
        if (c.paused)
            app.SetFocus(false);
        log.clear();
        if (c.down)
            app.DispatchKeyDown(c.key);
        else
            app.DispatchKeyUp(c.key);
        EXPECT_EQ(log, c.expected) << c.name;
        // Toggling leaves no line in the log, so the open flag has to be compared separately.
        if (console) {
            EXPECT_EQ(console->open, c.openAfter) << c.name;
        }
    }
}

// The mixer stands in for the audio engine; the headless backend gives it a memory sink.
class MixerFixture : public ::testing::Test {
protected:
    // The mixer is installed as the global one, where the application code finds it. Tests outside
    // this fixture run without a mixer.
    void SetUp() override {
        Vorn::AudioFormat format;
        format.channels = 2;
        format.rate = 44100;
        Vorn::MixerConfig config;
        Vorn::g_mixer = new Vorn::Mixer(format, config);
    }
    // One test below asserts that no mixer is present, so the global must not outlive a test of
    // this fixture.
    void TearDown() override { Vorn::g_mixer = nullptr; }
};

TEST_F(MixerFixture, TildeSetsTheMixersConsolePauseBitToTheConsoleState) {
    Log log;
    RecordingApp app(log);
    RecordingConsole console(log);
    app.DispatchKeyDown(Platform::KEY_TILDE);
    ASSERT_TRUE(Vorn::g_mixer);
    EXPECT_TRUE(console.open);
    // Only the console bit is looked at, so other reasons for a pause do not disturb the
    // comparison.
    EXPECT_EQ(Vorn::g_mixer->GetPauseMask() & Vorn::Mixer::kPauseConsole, Vorn::Mixer::kPauseConsole);
    // The second press closes the console and must take the bit away again.
    app.DispatchKeyDown(Platform::KEY_TILDE);
    EXPECT_FALSE(console.open);
    EXPECT_EQ(Vorn::g_mixer->GetPauseMask() & Vorn::Mixer::kPauseConsole, 0);
}

TEST_F(MixerFixture, FocusLossPausesAndRegainLeavesTheApplicationRunning) {
    Log log;
    RecordingApp app(log);
    app.SetFocus(false);
    EXPECT_TRUE(app.IsPaused());
    // The whole mask is compared here: inactivity is the sole reason for the pause, and the mixer
    // gives up its device with it.
    EXPECT_EQ(Vorn::g_mixer->GetPauseMask(), Vorn::Mixer::kPauseInactive);
    EXPECT_FALSE(Vorn::g_mixer->HasDevice());
    app.SetFocus(true);
    EXPECT_FALSE(app.IsPaused());
    EXPECT_EQ(Vorn::g_mixer->GetPauseMask(), 0);
    EXPECT_EQ(log, (Log{"app.focus(0)", "app.focus(1)"}));
}

// The flag separates the two pauses: the mixer still stops on focus loss, but the application
// keeps running and so keeps receiving input.
TEST_F(MixerFixture, WithFlag8FocusLossPausesOnlyTheMixer) {
    Log log;
    RecordingApp app(log, Vorn::AbstractApp::kRunWhileUnfocused);
    app.SetFocus(false);
    EXPECT_FALSE(app.IsPaused());
    EXPECT_EQ(Vorn::g_mixer->GetPauseMask(), Vorn::Mixer::kPauseInactive);
    app.DispatchTouchDown(1, 1, 0);
    // The focus change is logged before the touch, so only the last line is of interest.
    EXPECT_EQ(log.back(), "app.down(1,1,0)");
}

TEST(InputRouting, FocusWithoutAMixerStillPausesTheApplication) {
    // A precondition rather than a result: with a mixer left over from another test, this would
    // not cover the case without one.
    ASSERT_FALSE(Vorn::g_mixer);
    Log log;
    RecordingApp app(log);
    app.SetFocus(false);
    EXPECT_TRUE(app.IsPaused());
    app.SetFocus(true);
    EXPECT_FALSE(app.IsPaused());
}

} // namespace
} // namespace VornTest
