/*
 * Runs script files, strings and global functions in a Lua state and turns their failures into a
 * status, an error text or a console report. RunFile picks a stream for RunStream; that, RunString
 * and EnumEnd go through LoadAndRun, while Call goes through ProtectedCall. Both ask Refused
 * whether the guard still admits runs, open the guard's scopes around the work, and on failure let
 * ReasonOfStop settle the error value, which is left on top of the stack.
 */
#include "engine/system/Lua.h"

#include "engine/base/Console.h"
#include "engine/base/Memory.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/LuaGuard.h"
#include "engine/system/LuaLoad.h"
#include "engine/system/ScriptErrorHook.h"
#include "engine/vfs/File.h"
#include "engine/vfs/Vfs.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Vorn {

namespace {

// The state's allocator: every Lua block goes through the engine's allocation functions.
void* LuaAlloc(void*, void* block, std::size_t, std::size_t newSize) {
    if (newSize == 0) {
        Free(block);
        return nullptr;
    }
    return Realloc(block, newSize);
}

// Same report as the library's own state factory: an unprotected error ends the process.
int LuaPanic(lua_State* L) {
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", lua_tostring(L, -1));
    return 0;
}

const char kSignature[5] = {'\x1b', 'L', 'u', 'a', 'Q'};

// The base library's print, writing one developer-console line instead of standard output.
int PrintToConsole(lua_State* L) {
    int count = lua_gettop(L);
    NarrowString line;
    // Looked up at every print, so a tostring the script has replaced is honoured; it stays above
    // the arguments for the loop to copy.
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        std::size_t length;
        const char* text = lua_tolstring(L, -1, &length);
        if (!text)
            return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1)
            line += '\t';
        line.append(text, length);
        lua_pop(L, 1);
    }
    ConsolePrint("%s", line.c_str());
    return 0;
}

// Level 2 is the function being called: level 0 is getinfo and level 1 the hook. The first call
// stores 1 and the name details, so three calls end at 3. The tables are global because the report
// is a separate chunk.
const char* kProfilerStart =
    "Counters = {}\n"
    "Names = {}\n"
    "local function hook()\n"
    "  local f = debug.getinfo(2, 'f').func\n"
    "  if Counters[f] == nil then\n"
    "    Counters[f] = 1\n"
    "    Names[f] = debug.getinfo(2, 'Sn')\n"
    "  else\n"
    "    Counters[f] = Counters[f] + 1\n"
    "  end\n"
    "end\n"
    "debug.sethook(hook, 'c')\n";

// The hook is removed first, so that the report's own calls add no entries to Counters while pairs
// walks it.
const char* kProfilerReport =
    "debug.sethook()\n"
    "local function getname(func)\n"
    "  local n = Names[func]\n"
    "  if n.what == 'C' then return n.name end\n"
    "  local loc = string.format('[%s]:%s', n.short_src, n.linedefined)\n"
    "  if n.namewhat ~= '' then return string.format('%s (%s)', loc, n.name) end\n"
    "  return loc\n"
    "end\n"
    "for func, count in pairs(Counters) do\n"
    "  VornMsg(getname(func), count)\n"
    "end\n";

// A run the guard stopped fails with whatever error the stop caused (a refused allocation reads "not enough
// memory"); the error value at the top becomes the guard's reason, which says what happened.
void ReasonOfStop(lua_State* L) {
    LuaGuard* guard = LuaGuard::Of(L);
    if (guard && guard->IsStopped()) {
        lua_pop(L, 1);
        lua_pushstring(L, guard->GetReason());
    }
}

// A state whose guard has ended its runs (LuaGuard::EndRunsOnStop) is entered no more: the count values the call
// would take (the function and its arguments, or none for a chunk) give way to the guard's word, as an error.
bool Refused(lua_State* L, int count) {
    LuaGuard* guard = LuaGuard::Of(L);
    if (!guard || !guard->HaveRunsEnded())
        return false;
    // Leaves the stack as a failed lua_pcall would: for a call with two arguments count is 3, so
    // three values go and one text comes.
    lua_pop(L, count);
    lua_pushstring(L, guard->GetEndReason());
    return true;
}

} // namespace

int ProtectedCall(lua_State* L, int nargs, int nresults) {
    if (Refused(L, nargs + 1))
        return LUA_ERRRUN;
    int status;
    {
        // Only an outermost run can start a fresh allowance; a nested one spends what is left.
        // Protected lets the guard refuse memory, which must happen only while lua_pcall can catch
        // the resulting error.
        LuaGuard::Run run(L);
        LuaGuard::Protected scope(L);
        status = lua_pcall(L, nargs, nresults, 0);
    }
    // Done after the scopes close: with no outer Protected left, the guard no longer refuses
    // growth, so the reason can be pushed even after a memory stop.
    if (status != 0)
        ReasonOfStop(L);
    return status;
}

Lua::Lua(int heapSize, void* heapBuffer) : state(nullptr), borrowed(false), profiling(false), openedLibs(0) {
    if (heapSize != 0 || heapBuffer)
        ConsolePrint("Lua: a private heap is not supported; the state uses the general allocator");
    state = lua_newstate(LuaAlloc, nullptr);
    Prepare();
}

Lua::Lua(const LuaLimits& limits)
    : state(nullptr), guard(new LuaGuard(limits)), borrowed(false), profiling(false), openedLibs(0) {
    // Created in the body because the guard must exist first: it is the user pointer of the
    // state's allocator.
    state = guard->NewState();
    Prepare();
}

void Lua::Prepare() {
    if (!state) {
        ConsolePrint("Lua: cannot create a state (out of memory)");
        return;
    }
    lua_atpanic(state, LuaPanic);
    ExportKeys();
    RegisterFunction("require", Require);
    RegisterFunction("VornMsg", Msg);
}

// The guard member stays empty even when the borrowed state has a guard, which is why
// HaveRunsEnded asks LuaGuard::Of instead.
Lua::Lua(lua_State* state_) : state(state_), borrowed(true), profiling(false), openedLibs(0) {}

Lua::~Lua() {
    if (!state)
        return;
    // The report needs a live state, so it precedes the close. The guard member is destroyed after
    // this body, so lua_close can still free blocks through it.
    if (profiling)
        RunProfilerReport();
    if (!borrowed)
        lua_close(state);
}

bool Lua::HaveRunsEnded() const {
    LuaGuard* stateGuard = LuaGuard::Of(state);
    return stateGuard && stateGuard->HaveRunsEnded();
}

void Lua::OpenLibs(unsigned lib) {
    if (!state || (lib & openedLibs) != 0)
        return;
    lua_CFunction opener = nullptr;
    const char* name = nullptr;
    switch (lib) {
    case kLibBase: opener = luaopen_base; name = ""; break;
    case kLibTable: opener = luaopen_table; name = LUA_TABLIBNAME; break;
    case kLibString: opener = luaopen_string; name = LUA_STRLIBNAME; break;
    case kLibDebug: opener = luaopen_debug; name = LUA_DBLIBNAME; break;
    case kLibMath: opener = luaopen_math; name = LUA_MATHLIBNAME; break;
    default: return;   // 0, an unknown bit or several bits: nothing (and nothing recorded, so no bit is lost)
    }
    openedLibs |= lib;
    lua_pushcfunction(state, opener);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
    // Must follow the opener, which would otherwise put the library's own loadfile, dofile and
    // print back in place.
    if (lib == kLibBase) {
        InstallSourceOnlyLoaders(state);
        RegisterFunction("print", PrintToConsole);
    }
    // Repeated after each opening; the guard marks in the registry what it has bounded, so nothing
    // is wrapped twice.
    if (guard)
        guard->BoundLibraries(state);
}

void Lua::RunFile(const NarrowString& path) {
    if (!state)
        return;
    SmartPtr<File> file;
    NarrowString compiled = path + "c";
    if (SmartPtr<File> candidate = OpenFile(compiled.c_str())) {
        char head[5];
        int got = candidate->Read(head, 5);
        // RunStream reads from the current position, so the bytes looked at are given back: after
        // five the move is -5, and without it the chunk would lose its signature.
        if (got > 0)
            candidate->Seek(-got, SeekableStream::kSeekCurrent);
        if (got == 5 && std::memcmp(head, kSignature, 5) == 0) {
            if (IsPackageStream(candidate))
                file = candidate;
            else
                ConsolePrint("Lua: ignoring %s: precompiled chunks run only from the application's packages",
                             compiled.c_str());
        }
    }
    if (!file)
        file = OpenFile(path.c_str());
    if (!file) {
        NarrowString message = "cannot open " + path;
        ReportScriptError(path.c_str(), message.c_str());
        return;
    }
    RunStream(file, path.c_str());
}

void Lua::RunStream(SeekableStream* stream, const char* chunkName) {
    if (!state)
        return;
    if (!stream) {
        ReportScriptError(chunkName, "no stream");
        return;
    }
    int length = stream->Length();
    std::vector<char> bytes(length > 0 ? static_cast<std::size_t>(length) : 0);
    int got = bytes.empty() ? 0 : stream->Read(bytes.data(), length);
    if (got < 0)
        got = 0;
    int status = LoadAndRun(bytes.data(), static_cast<std::size_t>(got), chunkName, IsPackageStream(stream),
                            LUA_MULTRET);
    if (status != 0) {
        ReportScriptError(chunkName, lua_tostring(state, -1));
        lua_pop(state, 1);
    }
}

void Lua::RunString(const char* code) {
    if (!state || !code)
        return;
    // The code doubles as its own chunk name, which Lua quotes in error messages.
    int status = LoadAndRun(code, std::strlen(code), code, false, LUA_MULTRET);
    if (status != 0)
        lua_pop(state, 1);
}

const char* Lua::Call(const char* name, int nargs, int nresults) {
    if (!state)
        return "no Lua state";
    int top = lua_gettop(state);
    if (!name || nargs < 0 || nargs > top) {
        lua_pushfstring(state, "call of %s with %d arguments but %d values on the stack", name ? name : "(null)",
                        nargs, top);
        return lua_tostring(state, -1);
    }
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    // Slides the function under its arguments: with three values and two arguments it goes to slot
    // 3 - 2 + 1 = 2. A missing global arrives as nil and fails inside the protected call.
    lua_insert(state, top - nargs + 1);
    if (ProtectedCall(state, nargs, nresults) == 0)
        return nullptr;
    return lua_tostring(state, -1);
}

int Lua::LoadAndRun(const char* data, std::size_t size, const char* chunkName, bool allowBinary, int nresults) {
    if (Refused(state, 0))
        return LUA_ERRRUN;
    int status;
    {
        // Parsing and running are one run: the parser's memory counts as well.
        LuaGuard::Run run(state);
        status = LoadChunk(state, data, size, chunkName, allowBinary);
        if (status == 0) {
            LuaGuard::Protected scope(state);
            status = lua_pcall(state, 0, nresults, 0);
        }
    }
    if (status != 0)
        ReasonOfStop(state);
    return status;
}

void Lua::SetGlobal(const char* name) {
    if (state)
        lua_setfield(state, LUA_GLOBALSINDEX, name);
}

bool Lua::IsFunction(const char* name) {
    if (!state)
        return false;
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    bool result = lua_isfunction(state, -1);
    lua_pop(state, 1);
    return result;
}

void Lua::RegisterFunction(const char* name, lua_CFunction fn) {
    if (!state)
        return;
    lua_pushcfunction(state, fn);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

void Lua::SetGlobalPointer(const char* name, void* p) {
    if (!state)
        return;
    // Lua neither owns nor collects a light userdata, so the object must live as long as scripts
    // may pass the pointer on.
    lua_pushlightuserdata(state, p);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}

// Without a state nothing is pushed; otherwise the caller has one value to pop, even when the
// result is null.
void* Lua::GetGlobalUserdata(const char* name) {
    if (!state)
        return nullptr;
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    return lua_touserdata(state, -1);
}

int Lua::GetMemoryUsage() {
    return state ? lua_gc(state, LUA_GCCOUNT, 0) : 0;
}

void Lua::DumpStack() {
    if (!state)
        return;
    int top = lua_gettop(state);
    ConsolePrint("Lua stack: %d values", top);
    for (int i = 1; i <= top; ++i) {
        int type = lua_type(state, i);
        // The type is tested first because lua_tostring would turn a number on the stack into a
        // string in place.
        switch (type) {
        case LUA_TNUMBER: ConsolePrint("%d: number %.14g", i, lua_tonumber(state, i)); break;
        case LUA_TSTRING: ConsolePrint("%d: string \"%s\"", i, lua_tostring(state, i)); break;
        case LUA_TBOOLEAN: ConsolePrint("%d: boolean %s", i, lua_toboolean(state, i) ? "true" : "false"); break;
        default: ConsolePrint("%d: %s %p", i, lua_typename(state, type), lua_topointer(state, i)); break;
        }
    }
}

void Lua::EnableProfiler() {
    if (!state)
        return;
    profiling = true;
    // The start chunk calls the debug library, and RunString would drop the error silently if it
    // were not open.
    OpenLibs(kLibDebug);
    RunString(kProfilerStart);
}

void Lua::RunProfilerReport() {
    // The report formats names with the string library; open it quietly when the owner did not.
    OpenLibs(kLibString);
    RunString(kProfilerReport);
}

void Lua::EnumBegin(NarrowString& text, const NarrowString& name) {
    text = name;
    text += "={";
}

void Lua::EnumAdd(NarrowString& text, const NarrowString& name, int value) {
    // Keeps what follows the last "::": for Color::Red with value 3, cut is 5, the copy starts at
    // 7, and "Red=3," is added.
    std::size_t cut = name.rfind("::");
    if (cut == NarrowString::npos)
        text += name;
    else
        text.append(name, cut + 2, NarrowString::npos);
    text += '=';
    text.AppendInt(value);
    text += ',';
}

void Lua::EnumEnd(NarrowString& text) {
    // The text is now, for example, Color={Red=3,} and Lua accepts the trailing comma. Zero
    // results are asked for, so the stack keeps its height.
    text += '}';
    if (!state)
        return;
    int status = LoadAndRun(text.data(), text.size(), "enum table", false, 0);
    if (status != 0)
        lua_pop(state, 1);
}

int Lua::Require(lua_State* L) {
    std::size_t length;
    // Checked before any C++ object exists, since a Lua error may jump out without running
    // destructors.
    const char* path = luaL_checklstring(L, 1, &length);
    Lua lua(L);
    // A failing script is reported there and not raised into the calling script; values it returns
    // are dropped by the return of 0.
    lua.RunFile(NarrowString(path, length));
    return 0;
}

int Lua::Msg(lua_State*) {
    return 0;
}

} // namespace Vorn
