#pragma once
// Vorn::Lua wraps one Lua 5.1 state; native code talks to Lua only through it.
//
// An owned wrapper creates the state (allocating through the engine's allocator), gives it the globals "keys"
// (the key-code table), "require" (runs a script file through the virtual file system, every time it is called)
// and "VornMsg" (accepts anything, does nothing), and closes it in its destructor. A borrowed wrapper is built on
// the stack by a bound native function around the lua_State it was called with and never closes it. No standard
// library is open at first: owners open what they need with OpenLibs, one bit per call.
//
// Every run and call is protected. RunFile and RunStream report a failed script on the developer console
// (ReportScriptError: the console shows and the mixer pauses); RunString reports nothing; Call hands the error
// text back and leaves it on the stack.
//
// Precompiled chunks run only when they come from the application's read-only packages: RunFile prefers "<path>c"
// when it starts with the Lua 5.1 signature and lives in a package, and every other load (other files, strings,
// the save folder, the network, the base library's load functions) accepts source text only. The base library's
// file loaders (loadfile, dofile) read through the virtual file system, and its print writes a console line.
//
// Number conversion is the library's own: numeric strings with an exponent ("1e3") are numbers in scripts.
//
// A state whose scripts the program cannot trust is made under a LuaGuard (the constructor with limits): its
// memory, each run's instructions and the library calls that could run long are bounded. A run the guard stopped
// fails like any script error, with the guard's reason as its message (RunFile and RunStream report it, Call
// returns it). Once the guard has ended the state's runs (LuaGuard::EndRunsOnStop), every run and call fails at
// once with its end reason ("<name> run no more"), the state left as it was.
//
// A state is used by one thread at a time (a loader thread may create it and run its first scripts, then hand it
// to the main thread).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/system/LuaLimits.h"

#include <cstddef>
#include <lua.hpp>
#include <memory>

namespace Vorn {

class LuaGuard;
class SeekableStream;

// lua_pcall as the host makes it: one call into the state (a run of its guard, when it has one; LuaGuard.h), and a
// run the guard stopped leaves the guard's reason as the error value.
int ProtectedCall(lua_State* L, int nargs, int nresults);

class Lua : public RefCounter {
public:
    // Bits of OpenLibs.
    static constexpr unsigned kLibBase = 1;
    static constexpr unsigned kLibTable = 2;
    static constexpr unsigned kLibString = 4;
    static constexpr unsigned kLibDebug = 8;
    static constexpr unsigned kLibMath = 16;

    // Owns a new state. The fixed-size private heap is not offered: heapSize and heapBuffer must be 0 and null
    // (any other value is reported and the state goes on the general allocator).
    explicit Lua(int heapSize = 0, void* heapBuffer = nullptr);
    // Owns a new state under a guard with these limits; every library it opens is bounded.
    explicit Lua(const LuaLimits& limits);
    // Borrows a state: the destructor leaves it open.
    explicit Lua(lua_State* state);
    ~Lua() override;

    Lua(const Lua&) = delete;
    Lua& operator=(const Lua&) = delete;

    // False when the owned state could not be created (out of memory); every other operation is then a no-op.
    bool IsValid() const { return state != nullptr; }
    lua_State* GetState() const { return state; }
    // The guard of an owned guarded state; null otherwise.
    LuaGuard* GetGuard() const { return guard.get(); }
    // True once the guard has ended the state's runs: every run and call is refused.
    bool HaveRunsEnded() const;

    void OpenLibs(unsigned lib);                        // one library bit; opened at most once
    void RunFile(const NarrowString& path);             // "<path>c" from a package, else path; errors reported
    void RunStream(SeekableStream* stream, const char* chunkName);   // whole stream; results stay on the stack
    void RunString(const char* code);                   // results stay on the stack; errors popped silently
    // Calls the global function name with the nargs values the caller pushed. Null on success (nresults results
    // replace function and arguments; all of them when nresults is LUA_MULTRET), else the error text, which stays
    // on the stack as the one value in their place (valid while it does).
    const char* Call(const char* name, int nargs, int nresults);
    void SetGlobal(const char* name);                   // pops the top into the global name
    bool IsFunction(const char* name);                  // stack unchanged
    void RegisterFunction(const char* name, lua_CFunction fn);
    void SetGlobalPointer(const char* name, void* p);   // light userdata
    // Pushes the global and returns it as a (light or full) userdata pointer, null when it is neither; the value
    // stays on the stack.
    void* GetGlobalUserdata(const char* name);
    int GetMemoryUsage();                               // kilobytes in use
    void DumpStack();                                   // one console line per stack slot, top last
    void EnableProfiler();                              // call counts, reported through VornMsg at destruction

    // Export of a native enumeration as a global table: EnumBegin once, EnumAdd per value, EnumEnd.
    static void EnumBegin(NarrowString& text, const NarrowString& name);
    static void EnumAdd(NarrowString& text, const NarrowString& name, int value);   // short name after "::"
    void EnumEnd(NarrowString& text);

    // The globals "require" and "VornMsg".
    static int Require(lua_State* L);
    static int Msg(lua_State* L);

    // The state; owners and bound methods use it directly for the Lua API calls around this class.
    lua_State* state;

private:
    void Prepare();
    void ExportKeys();
    void RunProfilerReport();
    // Loads the chunk and calls it with no arguments, protected; the status of either.
    int LoadAndRun(const char* data, std::size_t size, const char* chunkName, bool allowBinary, int nresults);

    std::unique_ptr<LuaGuard> guard;   // outlives the state: it is the state's allocator
    bool borrowed;
    bool profiling;
    unsigned openedLibs;
};

} // namespace Vorn
