#pragma once
// The limits of a guarded Lua state (LuaGuard.h): what its scripts may take and do before they are stopped.

namespace Vorn {

struct LuaLimits {
    const char* name = "the scripts";   // in the reasons: "<name> ran too long ..."
    long long memoryBytes = 256ll * 1024 * 1024;
    long long instructionsPerRun = 100000000;
    int timeLimitMs = 0;                // wall clock of one run; 0: none
    int longestSort = 100000;
    bool runPerCall = true;             // false: runs only from BeginRun to BeginRun
};

} // namespace Vorn
