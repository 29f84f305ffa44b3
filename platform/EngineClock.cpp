#include "platform/EngineClock.h"

#include "platform/Clock.h"

namespace Vorn {

std::uint64_t GetTimeMs() { return Platform::MonotonicMs(); }

int GetTime() { return int(Platform::WallClockSeconds()); }

void Sleep(float seconds) { Platform::SleepSeconds(seconds); }

} // namespace Vorn
