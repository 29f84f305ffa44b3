// A headless run driven by its frames starts a frame only once the program's other threads have done the work the
// frame would race with (a loader's): the pass the input script and the screenshot count moves after that work,
// never during it.

#include "platform/FrameClock.h"
#include "platform/FrameHold.h"
#include "platform/RunState.h"
#include "platform/headless/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Platform {
namespace {

struct Loader {
    static constexpr int kSteps = 5;
    std::atomic<int> steps{0};
    std::atomic<bool> working{true};

    static bool Working(void* loader) { return static_cast<Loader*>(loader)->working.load(); }
    void Run() {
        for (int i = 0; i < kSteps; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++steps;
        }
        working = false;
    }
};

TEST(FrameHold, AFrameDrivenPassStartsOnlyOnceTheLoaderIsDone) {
    FrameClock::Instance().Begin(60);
    Loader loader;
    SetFrameHold(&Loader::Working, &loader);
    std::thread thread([&] { loader.Run(); });
    const long before = GetRunState().pass;
    Headless::PumpEvents();
    EXPECT_EQ(loader.steps.load(), Loader::kSteps) << "the frame started while the loader worked";
    EXPECT_EQ(GetRunState().pass, before + 1);
    thread.join();

    // Nothing to wait for: each pump is one pass.
    SetFrameHold(nullptr, nullptr);
    Headless::PumpEvents();
    EXPECT_EQ(GetRunState().pass, before + 2);
}

} // namespace
} // namespace Platform
