#pragma once
// LuaGuard: the bounds of a Lua state whose scripts the program cannot trust - a level's scripts (the game script
// and the map's, which a repacked package may replace) and a script downloaded from a server. The guard makes the
// state and stays with it for its whole life:
// - Memory: the state's allocator is the guard's (the engine's allocation functions). A growth that would take the
//   state past its memory budget is refused before it is made, so Lua raises "not enough memory" at once.
// - Runs: a run is one call of the host into the state (a file, a string, a function called by name: Run), the
//   calls nested in it included; or, for an owner that asks for it, everything from BeginRun to the next one. A
//   run may execute so many virtual-machine instructions, counted in every coroutine (each new one is charged what
//   the hook may miss of it), together with the work of the library functions that run long inside one C call; it
//   may last a wall-clock time (for work no count sees: Lua 5.1 interns strings in a table that texts of one shape
//   fill with collisions, so that each new text costs a search through all the others); and it stops at once when
//   its owner's flag says so (the player left the level).
// - Library functions that could run without end inside one C call are bounded: string.find, match, gmatch and
//   gsub count their steps (BoundedPattern.h), string.rep of an empty text returns at once, table.sort takes at
//   most longestSort elements and is charged for each comparison (one of two texts by the bytes it may read).
//   pcall, xpcall and coroutine.resume let a stop through, so a script cannot catch it and go on. newproxy, the
//   one way to have the collector run a script's code, is taken away.
// A run that passes a bound is stopped: every further instruction of it raises the stop and every growth of its
// memory is refused, until the next run starts afresh - or never, for an owner that ends the runs on a stop
// (EndRunsOnStop): then the host enters the state no more. The host reports a stopped run with the guard's reason
// in place of the script's error message (Lua.cpp).
//
// The allocator refuses only inside a protected call (Protected): a memory error in native code that pushes values
// outside one would end the process.
//
// Threads: as the state's, one thread at a time; the owner's stop flag may be set from any thread.

#include "engine/system/BoundedPattern.h"
#include "engine/system/LuaLimits.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <lua.hpp>

namespace Vorn {

class LuaGuard {
public:
    using Limits = LuaLimits;

    enum class Stop { None, Instructions, Time, Memory, Abandoned };

    // Instructions between two looks of the hook; also what a new coroutine is charged.
    static constexpr int kHookInterval = 1000;

    explicit LuaGuard(const Limits& limits);
    LuaGuard(const LuaGuard&) = delete;
    LuaGuard& operator=(const LuaGuard&) = delete;

    // A new state under this guard, or null without memory. The caller closes it before the guard goes.
    lua_State* NewState();
    // Bounds the library functions of the state that are open (string, table, pcall, xpcall, coroutine); call it
    // again after opening another library. Functions already bounded are left alone.
    void BoundLibraries(lua_State* L);

    // Starts a run: a new allowance of instructions, a new deadline, the stop of the last run cleared.
    void BeginRun(lua_State* L);
    // The allowance and the time limit (0: none) of each run from now on.
    void SetInstructionsPerRun(long long instructions) { limits.instructionsPerRun = instructions; }
    void SetTimeLimitMs(int milliseconds) { limits.timeLimitMs = milliseconds; }
    // A flag that stops the runs while it is set (null: none). It must outlive its use here.
    void SetStopFlag(const std::atomic<bool>* flag) { stopFlag = flag; }
    // From now on a stop ends the runs for good: no run starts again, and the host refuses every call into the
    // state (scripts that ran away once would cost every later call a stall of their own).
    void EndRunsOnStop() { endRunsOnStop = true; }
    // True once a stop has ended the runs.
    bool HaveRunsEnded() const { return runsEnded; }
    // What a call refused after the end reads ("<name> run no more"); empty before.
    const char* GetEndReason() const { return endReason; }

    // Native work done for a script, charged as instructions: false once the run is stopped.
    bool Charge(long long steps);
    // As Charge, but raises the stop in L (a Lua error) instead of returning false.
    void ChargeOrStop(lua_State* L, long long steps);
    // Stops the run for the reason, unless it is stopped already, and raises the stop in L.
    int StopAndRaise(lua_State* L, Stop why);
    // Has the hook look at the thread (a coroutine's), as it looks at the state's main thread.
    static void Watch(lua_State* thread);

    bool IsStopped() const { return stop != Stop::None; }
    Stop GetStop() const { return stop; }
    // Why the current run was stopped ("<name> ran too long (more than 100000000 instructions)"); empty before.
    const char* GetReason() const { return reason; }
    const Limits& GetLimits() const { return limits; }
    long long GetMemoryInUse() const { return memoryInUse; }
    // Whatever the owner keeps beside the guard (the data script's registry bookkeeping).
    void SetOwnerData(void* data) { ownerData = data; }
    void* GetOwnerData() const { return ownerData; }

    // The guard of the state L belongs to; null for a state that has none.
    static LuaGuard* Of(lua_State* L);

    // Stands right around every lua_pcall, lua_cpcall and chunk load on a state: only inside one may the allocator
    // refuse, since Lua raises the refusal there. Nothing for a state without a guard.
    class Protected {
    public:
        explicit Protected(lua_State* L);
        ~Protected();
        Protected(const Protected&) = delete;
        Protected& operator=(const Protected&) = delete;

    private:
        LuaGuard* guard;
    };

    // Stands around one call of the host into a state (a chunk loaded and run, a function called): the outermost
    // starts a run when runs are per call. Nothing for a state without a guard.
    class Run {
    public:
        explicit Run(lua_State* L);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        LuaGuard* guard;
    };

private:
    static void* Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize);
    static void Hook(lua_State* L, lua_Debug* debug);
    static bool KeepGoing(void* user);
    // Stops the run for the reason (the first reason of a run stays).
    void StopRun(Stop why);
    // Checks the owner's flag and the deadline; false once stopped.
    bool Poll();
    bool MayGrow(long long bytes);
    int RaiseStop(lua_State* L);

    Limits limits;
    Stop stop = Stop::None;
    long long memoryInUse = 0;
    long long instructionsLeft = 0;
    std::uint64_t deadlineMs = 0;
    int protectedDepth = 0;
    int runDepth = 0;
    bool endRunsOnStop = false;
    bool runsEnded = false;
    unsigned growths = 0;   // the allocator looks at the clock every few growths
    const std::atomic<bool>* stopFlag = nullptr;
    void* ownerData = nullptr;
    BoundedPattern::Watch watch{};
    char reason[160] = "";
    char endReason[96] = "";
};

} // namespace Vorn
