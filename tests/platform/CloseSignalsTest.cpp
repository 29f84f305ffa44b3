// SIGTERM, SIGINT and SIGHUP are a close in either backend: the handler only notes the signal, and the pump turns it
// into one exit event. A signal the process was started with ignored stays ignored; a second signal before the pump
// is still one close; SDL installs no handler of its own that would take the signals first.

#include "platform/CloseSignals.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/FrameHold.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/sdl/SdlDevice.h"
#include "platform/sdl/SdlLibrary.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace Platform {
namespace {

constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the process does with the signal now.
void (*Disposition(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// Each test starts the three signals as the process would be started (here at their defaults) and gives the test
// program's own dispositions back at its end.
class CloseSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            sigaction(kCloseSignals[i], nullptr, &before[i]);
            std::signal(kCloseSignals[i], SIG_DFL);
        }
        EventQueue::Instance().Clear();
    }
    void TearDown() override {
        RestoreCloseSignals();
        for (int i = 0; i < 3; ++i)
            sigaction(kCloseSignals[i], &before[i], nullptr);
        EventQueue::Instance().Clear();
    }

    // The exit events the queue holds; fails on any other event.
    static int ExitEvents() {
        int exits = 0;
        Event event;
        while (EventQueue::Instance().Poll(event)) {
            EXPECT_EQ(event.domain, EventDomain::Navigator);
            EXPECT_EQ(event.code, NAVIGATOR_EXIT);
            ++exits;
        }
        return exits;
    }

    struct sigaction before[3] {};
};

class EachCloseSignal : public CloseSignalsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EachCloseSignal, IsNotedAndTheHeadlessPumpMakesItOneExit) {
    const int signal = GetParam();
    InstallCloseSignals();
    EXPECT_NE(Disposition(signal), SIG_DFL);
    EXPECT_NE(Disposition(signal), SIG_IGN);
    Headless::PumpEvents();
    EXPECT_EQ(ExitEvents(), 0) << "no close before a signal";

    ASSERT_EQ(raise(signal), 0);
    EXPECT_TRUE(IsCloseSignalPending());
    ASSERT_EQ(raise(signal), 0) << "a second signal while the first waits";
    Headless::PumpEvents();
    EXPECT_EQ(ExitEvents(), 1);
    EXPECT_FALSE(IsCloseSignalPending());

    RestoreCloseSignals();
    EXPECT_EQ(Disposition(signal), SIG_DFL) << "given back at the device layer's end";
}

TEST_P(EachCloseSignal, StaysIgnoredWhenTheProcessStartedWithItIgnored) {
    const int signal = GetParam();
    std::signal(signal, SIG_IGN);
    InstallCloseSignals();
    EXPECT_EQ(Disposition(signal), SIG_IGN);
    ASSERT_EQ(raise(signal), 0);
    EXPECT_FALSE(IsCloseSignalPending());
    Headless::PumpEvents();
    EXPECT_EQ(ExitEvents(), 0) << "the game goes on";
    RestoreCloseSignals();
    EXPECT_EQ(Disposition(signal), SIG_IGN);
}

INSTANTIATE_TEST_SUITE_P(Signals, EachCloseSignal, ::testing::ValuesIn(kCloseSignals),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

TEST_F(CloseSignalsTest, AFrameHoldEndsAtACloseSignal) {
    InstallCloseSignals();
    SetFrameHold([](void*) { return true; }, nullptr);   // a loader that never ends
    ASSERT_EQ(raise(SIGTERM), 0);
    WaitForFrameHold();
    SetFrameHold(nullptr, nullptr);
    EXPECT_TRUE(TakeCloseSignal());
}

// On SDL's dummy video driver: SDL leaves the signals alone, and its pump makes a close signal the exit too.
TEST_F(CloseSignalsTest, SdlTakesNoSignalForItselfAndItsPumpMakesTheSignalAnExit) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_NE(SdlLibrary::Get(), nullptr) << SdlLibrary::Failure();
    if (!Sdl::Initialize()) {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "SDL does not start here";
    }
    for (int signal : kCloseSignals)
        EXPECT_EQ(Disposition(signal), SIG_DFL) << signal;
    InstallCloseSignals();
    ASSERT_EQ(raise(SIGHUP), 0);
    Sdl::PumpEvents();
    EXPECT_EQ(ExitEvents(), 1);
    Sdl::Shutdown();
    unsetenv("SDL_VIDEODRIVER");
}

} // namespace
} // namespace Platform
