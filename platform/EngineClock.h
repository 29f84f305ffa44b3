#pragma once
// The engine's three clock functions, for every layer (the event loop, the mixer, the GUI, the game, network
// time). GetTimeMs is the monotonic clock, so frame times and timeouts never jump when the wall clock is set;
// GetTime is the wall clock, for dates (save time stamps). Any thread.

#include <cstdint>

namespace Vorn {

// Monotonic milliseconds since an arbitrary start; 64 bits, never wraps.
std::uint64_t GetTimeMs();
// Wall-clock seconds since 1970.
int GetTime();
// Sleeps the given seconds, fractions included; nothing for zero or negative values.
void Sleep(float seconds);

// GetTimeMs reads source instead of the monotonic clock (null: the monotonic clock again): the frame clock of a
// headless run driven by its frames (FrameClock.h), or a clock a test moves itself, so that what waits on it (a
// purchase's time limit, a script's deadline) is driven by the test. Set it while nothing that reads it runs.
using TimeMsSource = std::uint64_t (*)();
void SetTimeMsSource(TimeMsSource source);

} // namespace Vorn
