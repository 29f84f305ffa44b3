// The device's vibration: the headless backend records requests as asked, in order and capped; the SDL backend's
// strength and duration mapping, and its requests without a controller doing nothing.
#include "platform/Vibration.h"
#include "platform/headless/HeadlessVibration.h"
#include "platform/sdl/SdlVibration.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Platform::HeadlessVibration;
using Platform::VibrationRequest;

TEST(HeadlessVibrationTest, RecordsEveryRequestAsAskedAndInOrder) {
    setenv("VORN_PLATFORM", "headless", 1);
    // The record is static and outlives a test, so each test empties it first.
    HeadlessVibration::Clear();
    Platform::Vibrate(0.375f, 1.5f);
    Platform::StopVibration();
    Platform::Vibrate(1.0f, 0.25f);
    std::vector<VibrationRequest> got = HeadlessVibration::Recorded();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, VibrationRequest::Vibrate);
    EXPECT_EQ(got[0].seconds, 0.375f);
    EXPECT_EQ(got[0].intensity, 1.5f);
    EXPECT_EQ(got[1].kind, VibrationRequest::Stop);
    EXPECT_EQ(got[2].seconds, 1.0f);
    EXPECT_EQ(got[2].intensity, 0.25f);
    HeadlessVibration::Clear();
    // Clearing resets the running total as well as the kept requests.
    EXPECT_TRUE(HeadlessVibration::Recorded().empty());
    EXPECT_EQ(HeadlessVibration::TotalRequests(), 0u);
}

TEST(HeadlessVibrationTest, KeepsAtMostItsCapacityAndCountsTheRest) {
    setenv("VORN_PLATFORM", "headless", 1);
    HeadlessVibration::Clear();
    for (std::size_t i = 0; i < HeadlessVibration::kCapacity + 10; ++i)
        Platform::Vibrate(0.1f, 1.0f);
    // Ten requests more than fit: the list stops at kCapacity, while the total goes on counting.
    EXPECT_EQ(HeadlessVibration::Recorded().size(), HeadlessVibration::kCapacity);
    EXPECT_EQ(HeadlessVibration::TotalRequests(), HeadlessVibration::kCapacity + 10);
}

// Each value is tried both as an intensity and as seconds. Strength is the value held to 0 to 1
// times 65535, rounded: 0.5 gives 32767.5, so 32768, and 0.0004 gives 26. As a time, 0.0004 s is
// under half a millisecond and becomes 0, and 100 s is cut to 10000 ms. Not-a-number counts as 0
// in both.
TEST(SdlVibrationTest, IntensityAndDurationAreHeldToWhatAControllerTakes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        unsigned strength, ms;
    } cases[] = {
        {0.0f, 0, 0},       {0.5f, 32768, 500},       {1.0f, 65535, 1000}, {1.5f, 65535, 1500},
        {-1.0f, 0, 0},      {nan, 0, 0},              {0.0004f, 26, 0},    {100.0f, 65535, 10000},
        {INFINITY, 65535, 10000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::Sdl::RumbleStrength(c.value), c.strength) << c.value;
        EXPECT_EQ(Platform::Sdl::RumbleMilliseconds(c.value), c.ms) << c.value;
    }
}

// A virtual game controller whose rumble motors record what SDL asked of them.
struct RumbleLog {
    std::vector<std::pair<unsigned, unsigned>> calls;
    // Static because SDL calls back through a plain C function pointer; user is the pointer put in
    // desc.userdata. Returning 0 tells SDL that the rumble worked.
    static int Record(void* user, Uint16 low, Uint16 high) {
        static_cast<RumbleLog*>(user)->calls.push_back({low, high});
        return 0;
    }
};

TEST(SdlVibrationTest, AnAttachedControllerRumblesAtTheIntensityAndStops) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    RumbleLog log;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // SDL keeps this address for its callbacks, so the log has to live as long as the device is
    // attached.
    desc.userdata = &log;
    desc.Rumble = &RumbleLog::Record;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // SDL treats a joystick as a game controller only when it has a button mapping for it, so
    // being attached is not enough.
    if (!SDL_IsGameController(index))
        GTEST_SKIP() << "this SDL makes no controller of a virtual joystick";

    Platform::Sdl::Rumble(0.5f, 0.5f);
    Platform::Sdl::Rumble(0.25f, 2.0f);
    Platform::Sdl::Rumble(0.0f, 1.0f);   // no time: nothing
    Platform::Sdl::StopRumble();
    using Calls = std::vector<std::pair<unsigned, unsigned>>;
    // Seconds come first in Rumble, then intensity, and both motors get the same strength.
    // Intensity 0.5 gives 32768, 2.0 is held to 65535, the request of no length leaves no call,
    // and the stop arrives as a pair of zeros.
    EXPECT_EQ(log.calls, (Calls{{32768, 32768}, {65535, 65535}, {0, 0}}));

    // The rumble side lets go before the device is detached, and the subsystem goes last, the
    // reverse of how they were set up.
    Platform::Sdl::ShutdownRumble();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Nothing is compared here: the test passes if the calls return. It covers a stop before any
// rumble, repeated requests and a second shutdown after the first.
TEST(SdlVibrationTest, WithoutAControllerRequestsDoNothing) {
    setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
    Platform::Sdl::StopRumble();
    Platform::Sdl::Rumble(0.5f, 1.0f);
    Platform::Sdl::Rumble(0.5f, 1.0f);
    Platform::Sdl::StopRumble();
    Platform::Sdl::ShutdownRumble();
    Platform::Sdl::ShutdownRumble();
}

} // namespace
