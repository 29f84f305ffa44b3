#include "platform/Clock.h"
#include "platform/EngineClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <type_traits>

namespace Platform {
namespace {

TEST(Clock, MonotonicMillisecondsAre64BitAndNeverGoBack) {
    static_assert(std::is_same_v<decltype(Vorn::GetTimeMs()), std::uint64_t>);
    std::uint64_t previous = Vorn::GetTimeMs();
    for (int i = 0; i < 1000; ++i) {
        std::uint64_t now = Vorn::GetTimeMs();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// A sleep never ends early; a busy machine only makes it later, so the upper bound is there only to catch seconds
// taken for milliseconds (a sleep of 50 s).
TEST(Clock, SleepWaitsAtLeastTheAskedTime) {
    std::uint64_t start = MonotonicMs();
    Vorn::Sleep(0.05f);
    std::uint64_t waited = MonotonicMs() - start;
    EXPECT_GE(waited, 49u);
    EXPECT_LT(waited, 30000u);
}

// Nonsense does not turn into a long sleep: no sleep at all, where the likely faults sleep for ever (NaN or -1
// taken as a huge count) or a whole second (-1 taken as 1).
TEST(Clock, SleepIgnoresNonsense) {
    std::uint64_t start = MonotonicMs();
    SleepSeconds(-1.0);
    SleepSeconds(NAN);
    SleepSeconds(0.0);
    EXPECT_LT(MonotonicMs() - start, 1000u);
}

TEST(Clock, WallClockAgreesWithTheCLibrary) {
    std::int64_t before = std::int64_t(std::time(nullptr));
    int now = Vorn::GetTime();
    std::int64_t after = std::int64_t(std::time(nullptr));
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_NEAR(double(WallClockMs()) / 1000.0, double(after), 2.0);
}

} // namespace
} // namespace Platform
