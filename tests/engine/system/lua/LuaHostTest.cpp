/*
 * Exercises the Lua host from a bare state up to whole script files: which globals exist, what
 * each way of running code leaves on the stack, and where precompiled chunks may come from. Tests
 * that need only a state build it in place; those that read files go through a fixture that writes
 * them to host folders and lets the VFS serve them. Script errors reach a process-wide hook, so a
 * test that installs one also removes it and resets the shared call counter first. The last two
 * tests check the hook itself, against removal from another thread and re-entry from inside a
 * call.
 */
#include "engine/system/Lua.h"

#include "engine/base/SmartPtr.h"
#include "engine/system/LuaLoad.h"
#include "engine/system/ScriptErrorHook.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "engine/vfs/posix/PosixFile.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tools/content/PakWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

using Vorn::Lua;
using Vorn::NarrowString;
using Vorn::SmartPtr;

namespace {

// A fresh VFS with the test application folder mounted read-only and the data folder under "save/".
class LuaHostFiles : public ::testing::Test {
protected:
    // The folders are chosen before the VFS starts, because the files the helpers write there are
    // what the mounts must serve. The empty prefix covers "save/" names too, so a miss in the
    // application folder has to pass on to the other mounts.
    void SetUp() override {
        folders = &SystemTest::UseTestFolders();
        Vorn::VfsInit();
        Vorn::MountNative("", "", Vorn::VfsMount::kContinueOnMiss);
        Vorn::MountNative("save/", "save/", Vorn::VfsMount::kSaveFolder | Vorn::VfsMount::kContinueOnMiss);
    }
    void TearDown() override { Vorn::VfsShutdown(); }

    // The name is appended to the folder as it stands, while paths under folders->root get their
    // slash at the place of use.
    void WriteApp(const std::string& name, const std::string& bytes) { SystemTest::WriteHostFile(folders->app + name, bytes); }
    void WriteSave(const std::string& name, const std::string& bytes) { SystemTest::WriteHostFile(folders->data + name, bytes); }

    // Precompiles source with the system's luac5.1; returns the chunk's bytes.
    std::string Compile(const std::string& source) {
        // The two file names are fixed, so each call overwrites the last one's files; the chunk is
        // returned as bytes and does not depend on them afterwards.
        std::string in = folders->root + "/compile_in.lua";
        std::string out = folders->root + "/compile_out.luac";
        SystemTest::WriteHostFile(in, source);
        std::string command = "luac5.1 -o '" + out + "' '" + in + "'";
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning a string does not allow.
        EXPECT_EQ(std::system(command.c_str()), 0) << "luac5.1 missing (scripts/setup.sh installs it)";
        return SystemTest::ReadHostFile(out);
    }

    // A global that is missing or no number reads as 0, since lua_tonumber answers 0 for both. The
    // pop leaves the stack as it was, so calls can stand between checks of the stack's height.
    static double Number(Lua& lua, const char* global) {
        lua_getfield(lua.state, LUA_GLOBALSINDEX, global);
        double value = lua_tonumber(lua.state, -1);
        lua_pop(lua.state, 1);
        return value;
    }
    static std::string String(Lua& lua, const char* global) {
        lua_getfield(lua.state, LUA_GLOBALSINDEX, global);
        const char* value = lua_tostring(lua.state, -1);
        // The text is copied before the pop, because Lua guarantees the pointer only while the
        // value is on the stack. A missing global gives "<nil>", which no script here assigns.
        std::string result = value ? value : "<nil>";
        lua_pop(lua.state, 1);
        return result;
    }

    const SystemTest::Folders* folders = nullptr;
};

// Shared by several tests, so each one sets it to 0 before installing a hook. It is a plain int:
// the hooks that count run on the test's own thread.
int g_hookCalls = 0;
void CountingHook(void*) { ++g_hookCalls; }

} // namespace

TEST(LuaHost, FreshStateHasKeysRequireAndVornMsgButNoLibraries) {
    Lua lua;
    ASSERT_TRUE(lua.IsValid());
    EXPECT_TRUE(lua.IsFunction("require"));
    EXPECT_TRUE(lua.IsFunction("VornMsg"));
    EXPECT_FALSE(lua.IsFunction("print"));
    EXPECT_FALSE(lua.IsFunction("pairs"));
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "string");
    EXPECT_TRUE(lua_isnil(lua.state, -1));
    lua_pop(lua.state, 1);
    // Neither building the state nor asking IsFunction may leave a value behind; later tests index
    // the stack from 1 and rely on it.
    EXPECT_EQ(lua_gettop(lua.state), 0);
}

TEST(LuaHost, KeyTableHasTheEngineKeyCodes) {
    Lua lua;
    // The loop fails on calling a nil iterator and RunString drops the error, so the state has to
    // stay usable for the same count through pairs below.
    lua.RunString("n = 0 for _ in next, keys do n = n + 1 end");   // next is not there without the base library
    lua.OpenLibs(Lua::kLibBase);
    lua.RunString("n = 0 for _ in pairs(keys) do n = n + 1 end");
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "n");
    // There are 72 names while the codes checked below reach 78, so the codes have gaps and can't
    // be derived from a name's position.
    EXPECT_EQ(lua_tointeger(lua.state, -1), 72);
    lua_pop(lua.state, 1);
    const struct { const char* name; int code; } cases[] = {
        {"KEY_INVALID", 0}, {"KEY_GAMING_B", 12}, {"KEY_0", 13}, {"KEY_9", 22}, {"KEY_TILDE", 30},
        {"KEY_EQUALS", 34}, {"KEY_LEFT_BRACKET", 38}, {"KEY_A", 40}, {"KEY_Z", 65}, {"KEY_PS_TRIANGLE", 70},
        {"KEY_MENU", 78},
    };
    for (const auto& c : cases) {
        lua_getfield(lua.state, LUA_GLOBALSINDEX, "keys");
        lua_getfield(lua.state, -1, c.name);
        EXPECT_EQ(lua_tointeger(lua.state, -1), c.code) << c.name;
        // Two values go, the code and the keys table under it, so each case starts from the same
        // height.
        lua_pop(lua.state, 2);
    }
}

TEST(LuaHost, OpenLibsOpensOneLibraryPerBitAndOnlyOnce) {
    Lua lua;
    lua.OpenLibs(3);   // two bits at once: nothing, and it does not block a later open of either
    lua.OpenLibs(0);
    lua.OpenLibs(32);
    // Checked before any valid open, to show that the three calls above had no effect.
    EXPECT_FALSE(lua.IsFunction("print"));
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "table");
    EXPECT_TRUE(lua_isnil(lua.state, -1));
    lua_pop(lua.state, 1);
    lua.OpenLibs(Lua::kLibMath);
    lua.RunString("math.marker = 1");
    lua.OpenLibs(Lua::kLibMath);   // a second open would replace the table and lose the marker
    lua.OpenLibs(Lua::kLibBase);
    lua.OpenLibs(Lua::kLibString);
    lua.OpenLibs(Lua::kLibTable);
    // One script touches all the opened libraries: the marker shows that math is still the first
    // table, and the two results show that string and table work.
    lua.RunString("marker = math.marker; s = string.format('%d', 7); t = table.concat({1, 2}, ',')");
    EXPECT_EQ(lua_gettop(lua.state), 0);
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "marker");
    EXPECT_EQ(lua_tointeger(lua.state, -1), 1);
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "s");
    EXPECT_STREQ(lua_tostring(lua.state, -1), "7");
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "t");
    EXPECT_STREQ(lua_tostring(lua.state, -1), "1,2");
}

TEST(LuaHost, PrintWritesOneConsoleLine) {
    SystemTest::ConsoleCapture console;
    Lua lua;
    lua.OpenLibs(Lua::kLibBase);
    lua.RunString("print('a', 1, nil, true)");
    auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The values are joined by tabs, and nil and true are written out as words and not skipped.
    EXPECT_EQ(lines[0], "a\t1\tnil\ttrue");
}

// RunString keeps every value the chunk returns, so its caller must clear them. A chunk that fails
// to compile and one that raises an error both leave the stack empty and the console silent,
// unlike RunFile, which reports.
TEST(LuaHost, RunStringLeavesResultsAndSwallowsErrors) {
    Lua lua;
    lua.RunString("return 1, 'two'");
    ASSERT_EQ(lua_gettop(lua.state), 2);
    EXPECT_EQ(lua_tointeger(lua.state, 1), 1);
    EXPECT_STREQ(lua_tostring(lua.state, 2), "two");
    lua_settop(lua.state, 0);

    SystemTest::ConsoleCapture console;
    lua.RunString("this is not lua");
    lua.RunString("error('boom')");
    EXPECT_EQ(lua_gettop(lua.state), 0);
    EXPECT_TRUE(console.Lines().empty());
}

TEST(LuaHost, CallReturnsNullOnSuccessAndLeavesResults) {
    Lua lua;
    lua.RunString("function add(a, b) return a + b, a * b end");
    lua_pushinteger(lua.state, 3);
    lua_pushinteger(lua.state, 4);
    // The arguments are pushed first and Call takes them off. The function returns 7 and 12, but
    // one result is asked for, so only 7 stays.
    EXPECT_EQ(lua.Call("add", 2, 1), nullptr);
    ASSERT_EQ(lua_gettop(lua.state), 1);
    EXPECT_EQ(lua_tointeger(lua.state, 1), 7);
    lua_settop(lua.state, 0);

    lua_pushinteger(lua.state, 3);
    lua_pushinteger(lua.state, 4);
    // With LUA_MULTRET both results stay, the sum at index 1 and the product at index 2.
    EXPECT_EQ(lua.Call("add", 2, LUA_MULTRET), nullptr);
    ASSERT_EQ(lua_gettop(lua.state), 2);
    EXPECT_EQ(lua_tointeger(lua.state, 2), 12);
}

TEST(LuaHost, CallOfMissingFunctionLeavesExactlyTheMessage) {
    Lua lua;
    lua_pushstring(lua.state, "below");
    lua_pushinteger(lua.state, 1);
    lua_pushinteger(lua.state, 2);
    // On failure the two arguments are gone and one message stands in their place, whatever number
    // of results was asked for. What lay below is untouched, so the height goes from 3 to 2 and
    // the caller has a single value to pop.
    const char* error = lua.Call("nothing_here", 2, 1);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("attempt to call"), std::string::npos) << error;
    ASSERT_EQ(lua_gettop(lua.state), 2);
    EXPECT_STREQ(lua_tostring(lua.state, 1), "below");
    EXPECT_STREQ(lua_tostring(lua.state, 2), error);
}

TEST(LuaHost, CallWithMoreArgumentsThanTheStackHoldsFails) {
    Lua lua;
    // The stack is empty, so three arguments can't be there; the call must fail with its one
    // message and not reach below the stack's bottom.
    EXPECT_NE(lua.Call("f", 3, 0), nullptr);
    EXPECT_EQ(lua_gettop(lua.state), 1);
}

TEST(LuaHost, EnumExportBuildsAGlobalTable) {
    const struct { const char* name; int value; const char* appended; } cases[] = {
        {"Kind::RED", 3, "RED=3,"},
        {"A::B::C", -1, "C=-1,"},
        {"Plain", 7, "Plain=7,"},
    };
    for (const auto& c : cases) {
        // The text starts as "x" to show that EnumAdd appends. Only the part after the last "::"
        // becomes the key, so "A::B::C" with -1 adds "C=-1,", and a name without "::" is taken
        // whole.
        NarrowString text = "x";
        Lua::EnumAdd(text, c.name, c.value);
        EXPECT_EQ(text, std::string("x") + c.appended) << c.name;
    }

    Lua lua;
    NarrowString text;
    Lua::EnumBegin(text, "MapType");
    Lua::EnumAdd(text, "MapType::Mars", 0);
    Lua::EnumAdd(text, "MapType::Moon", 1);
    // EnumEnd closes the brace in the caller's text and runs it as a chunk, which creates the
    // global. The comma after the last entry may stay, since a Lua table constructor allows one.
    lua.EnumEnd(text);
    EXPECT_EQ(text, "MapType={Mars=0,Moon=1,}");
    lua.RunString("return MapType.Moon");
    EXPECT_EQ(lua_tointeger(lua.state, -1), 1);
}

TEST(LuaHost, BorrowedWrapperLeavesItsStateOpen) {
    Lua owner;
    {
        // A wrapper built on an existing state does not own it. If its destructor closed the state
        // at the end of this block, the owner's next call would use freed memory.
        Lua borrowed(owner.state);
        borrowed.RunString("x = 41");
    }
    owner.RunString("return x + 1");
    EXPECT_EQ(lua_tointeger(owner.state, -1), 42);
}

TEST(LuaHost, GlobalsPointersAndMemoryUsage) {
    Lua lua;
    int marker = 0;
    lua.SetGlobalPointer("p", &marker);
    EXPECT_EQ(lua.GetGlobalUserdata("p"), &marker);
    EXPECT_EQ(lua_gettop(lua.state), 1);   // the value stays, as for bound methods
    // A missing global gives null and no error. The lua_settop that follows clears whatever the
    // lookups left.
    EXPECT_EQ(lua.GetGlobalUserdata("nothing"), nullptr);
    lua_settop(lua.state, 0);

    lua_pushinteger(lua.state, 5);
    // SetGlobal takes the value from the top of the stack and pops it, which the height of 0 below
    // confirms.
    lua.SetGlobal("five");
    EXPECT_FALSE(lua.IsFunction("five"));
    EXPECT_EQ(lua_gettop(lua.state), 0);

    int before = lua.GetMemoryUsage();
    // The table is a global, so the collector can't take it back before the second reading. With
    // 20000 entries its growth far outweighs small changes in the state.
    lua.RunString("big = {} for i = 1, 20000 do big[i] = i end");
    EXPECT_GT(lua.GetMemoryUsage(), before);
}

TEST(LuaHost, ProfilerRunsAndReportsQuietly) {
    auto* lua = new Lua();
    // The only owner of the state: Reset destroys it at once, and the raw pointer must not be used
    // after that.
    SmartPtr<Lua> hold(lua);
    lua->OpenLibs(Lua::kLibBase);
    lua->EnableProfiler();
    lua->RunString("function f() return 1 end for i = 1, 5 do f() end");
    // The profiler's counts are in a global table keyed by the function value itself, so the five
    // calls of the loop are found under f.
    lua->RunString("return Counters[f]");
    EXPECT_EQ(lua_tointeger(lua->state, -1), 5);
    hold.Reset();   // the report runs in the destructor
}

TEST(LuaHost, BinaryChunksAreRefusedFromStringsAndLoadFunctions) {
    Lua lua;
    lua.OpenLibs(Lua::kLibBase);
    lua.OpenLibs(Lua::kLibString);
    // string.dump yields real bytecode made by this same Lua, so a refusal below is due to the
    // chunk being binary and not to a version that doesn't match.
    lua.RunString("code = string.dump(function() return 5 end)");
    lua.RunString("f, err = loadstring(code)");
    lua.RunString("return f == nil and err ~= nil");
    EXPECT_TRUE(lua_toboolean(lua.state, -1));
    // The reader hands over the whole chunk on its first call and nil on the second, which ends
    // the input. This covers the path that receives code in pieces.
    lua.RunString("local sent = false g, err2 = load(function() if sent then return nil end sent = true return code end)");
    lua.RunString("return g == nil and err2 ~= nil");
    EXPECT_TRUE(lua_toboolean(lua.state, -1));
    // Text must still load, so that the refusal is shown to concern the binary form and not
    // loadstring as a whole.
    lua.RunString("h = loadstring('return 6') return h()");
    EXPECT_EQ(lua_tointeger(lua.state, -1), 6);

    lua_settop(lua.state, 0);
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "code");
    std::string code = lua_tostring(lua.state, -1);
    lua_pop(lua.state, 1);
    lua.RunString(code.c_str());   // source only; the error is swallowed
    EXPECT_EQ(lua_gettop(lua.state), 0);
}

// The host's require does not remember what it has loaded, as the stock one does: two calls run
// the file twice and the counter ends at 2. The flag shows that the main script went on after
// both.
TEST_F(LuaHostFiles, RunFileRunsSourceAndRequireRunsEveryTime) {
    WriteApp("scripts/count.lua", "counter = (counter or 0) + 1\n");
    WriteApp("main.lua", "require('scripts/count.lua') require('scripts/count.lua') done = true\n");
    Lua lua;
    lua.RunFile("main.lua");
    EXPECT_EQ(Number(lua, "counter"), 2);
    lua_getfield(lua.state, LUA_GLOBALSINDEX, "done");
    EXPECT_TRUE(lua_toboolean(lua.state, -1));
}

// RunFile is given the source's name and looks for the same name with a "c" added. The two files
// assign different texts, so the global tells which one ran.
TEST_F(LuaHostFiles, RunFilePrefersAPrecompiledChunkFromTheApplicationFolder) {
    WriteApp("a.lua", "which = 'source'\n");
    WriteApp("a.luac", Compile("which = 'compiled'\n"));
    Lua lua;
    lua.RunFile("a.lua");
    EXPECT_EQ(String(lua, "which"), "compiled");
}

TEST_F(LuaHostFiles, RunFileRunsAPrecompiledChunkFromAPak) {
    std::string compiled = Compile("which = 'compiled from the pak'\n");
    VornContent::PakWriter pak;
    // The bytes spell "which=1", so picking the source by mistake would read as "1". Neither name
    // exists in the application folder; only the pak can serve them.
    ASSERT_TRUE(pak.AddBytes("scripts/p.lua", {'w', 'h', 'i', 'c', 'h', '=', '1'}));
    ASSERT_TRUE(pak.AddBytes("scripts/p.luac", std::vector<unsigned char>(compiled.begin(), compiled.end())));
    std::vector<unsigned char> container;
    ASSERT_TRUE(pak.Write(VornContent::CompressionSettings(), container)) << pak.Error();
    WriteApp("scripts.pak", std::string(container.begin(), container.end()));
    ASSERT_NE(Vorn::MountPak("scripts.pak", "", 0), nullptr);
    Lua lua;
    lua.RunFile("scripts/p.lua");
    EXPECT_EQ(String(lua, "which"), "compiled from the pak");
}

// The companion here is valid Lua text, so it would run if the suffix alone decided. Its content
// is checked as well, and without the bytecode signature the source runs instead.
TEST_F(LuaHostFiles, RunFileIgnoresACompanionWithoutTheSignature) {
    WriteApp("b.lua", "which = 'source'\n");
    WriteApp("b.luac", "which = 'not a chunk'\n");
    Lua lua;
    lua.RunFile("b.lua");
    EXPECT_EQ(String(lua, "which"), "source");
}

TEST_F(LuaHostFiles, PrecompiledChunksFromTheSaveFolderAreRefused) {
    // The save mount maps "save/c.lua" to a host file named "save_c.lua" in the data folder, hence
    // the different names for writing and for opening.
    WriteSave("save_c.lua", "which = 'source'\n");
    WriteSave("save_c.luac", Compile("which = 'compiled'\n"));
    SystemTest::ConsoleCapture console;
    Lua lua;
    lua.RunFile("save/c.lua");
    EXPECT_EQ(String(lua, "which"), "source");
    // The companion is refused with a message on the console, and the source still runs: a refused
    // chunk does not make the file fail.
    EXPECT_TRUE(console.Contains("precompiled"));

    // A save file holding bytecode in place of the source does not run either.
    WriteSave("save_d.lua", Compile("which = 'compiled'\n"));
    g_hookCalls = 0;
    Vorn::SetScriptErrorHook(CountingHook, nullptr);
    lua.RunFile("save/d.lua");
    Vorn::SetScriptErrorHook(nullptr, nullptr);
    // Both runs share one state, so "source" is the value the first file left; the second changed
    // nothing and was reported through the hook once.
    EXPECT_EQ(String(lua, "which"), "source");
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(lua_gettop(lua.state), 0);
}

// The game's writable movie folder lies beside the application folder ("../movie/"); downloads fill it, so its
// chunks are not the application's, although a directory mount serves it like the application folder.
TEST_F(LuaHostFiles, PrecompiledChunksFromTheMovieFolderAreRefused) {
    // The path is relative to the application folder, so it leads to the movie folder under the
    // test's root, where the next lines write.
    Vorn::MountNative("../movie/", "movie/", Vorn::VfsMount::kContinueOnMiss);
    SystemTest::WriteHostFile(folders->root + "/movie/m.lua", "which = 'source'\n");
    SystemTest::WriteHostFile(folders->root + "/movie/m.luac", Compile("which = 'compiled'\n"));
    SystemTest::ConsoleCapture console;
    Lua lua;
    lua.RunFile("movie/m.lua");
    EXPECT_EQ(String(lua, "which"), "source");
    EXPECT_TRUE(console.Contains("precompiled"));
}

// Which files may hand Lua precompiled chunks: only the application folder and the paks there.
TEST_F(LuaHostFiles, OnlyTheApplicationFolderAndItsPaksArePackages) {
    Vorn::MountNative("../movie/", "movie/", Vorn::VfsMount::kContinueOnMiss);
    WriteApp("origin/app.lua", "x");
    WriteSave("save_origin.lua", "x");
    SystemTest::WriteHostFile(folders->root + "/movie/origin.lua", "x");
    VornContent::PakWriter writer;
    ASSERT_TRUE(writer.AddBytes("origin/inpak.lua", {'x'}));
    std::vector<unsigned char> container;
    ASSERT_TRUE(writer.Write(VornContent::CompressionSettings(), container)) << writer.Error();
    WriteApp("origin.pak", std::string(container.begin(), container.end()));
    // The same bytes go to both places, so only the location of the pak can make the answers
    // differ.
    SystemTest::WriteHostFile(folders->root + "/movie/origin.pak", std::string(container.begin(), container.end()));
    // Opens through the VFS, so the answer concerns the file that the mounts really serve for the
    // path.
    auto fromPackage = [](const char* path) {
        SmartPtr<Vorn::File> file = Vorn::OpenFile(path);
        EXPECT_TRUE(file) << path;
        return Vorn::IsPackageStream(file);
    };

    EXPECT_TRUE(fromPackage("origin/app.lua"));
    EXPECT_FALSE(fromPackage("save/origin.lua"));
    EXPECT_FALSE(fromPackage("movie/origin.lua"));
    ASSERT_TRUE(Vorn::MountPak("origin.pak", "", Vorn::VfsMount::kContinueOnMiss));
    EXPECT_TRUE(fromPackage("origin/inpak.lua"));
    // Both paks hold the same entry, so the mounts are started over; otherwise the pak in the
    // application folder could answer for the one mounted next.
    Vorn::VfsInit();
    SmartPtr<Vorn::PakMount> outside = new Vorn::PakMount("", 0);
    // OpenNative takes a host path, which lets the test open a pak that lies outside the folders
    // mounted here.
    ASSERT_TRUE(outside->OpenNative((folders->root + "/movie/origin.pak").c_str()));
    Vorn::Mount(outside);
    EXPECT_FALSE(fromPackage("origin/inpak.lua")) << "a pak opened outside the application folder";
}

TEST_F(LuaHostFiles, ScriptErrorsShowTheConsoleAndPrintTwoLines) {
    WriteApp("bad.lua", "local x = nil + 1\n");
    SystemTest::ConsoleCapture console;
    g_hookCalls = 0;
    Vorn::SetScriptErrorHook(CountingHook, nullptr);
    Lua lua;
    lua.RunFile("bad.lua");
    lua.RunFile("missing.lua");
    Vorn::SetScriptErrorHook(nullptr, nullptr);
    // One call for the script that fails while running and one for the file that can't be found:
    // both count as script errors.
    EXPECT_EQ(g_hookCalls, 2);
    EXPECT_EQ(lua_gettop(lua.state), 0);
    auto lines = console.Lines();
    // Each error prints a line naming the file and then its message, so two errors make four
    // lines, with the headings at 0 and 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Fatal error reading file bad.lua");
    EXPECT_NE(lines[1].find("arithmetic on a nil value"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "Fatal error reading file missing.lua");
}

TEST_F(LuaHostFiles, RunStreamRunsAWholeStreamAndKeepsResults) {
    std::string path = folders->root + "/stream.lua";
    SystemTest::WriteHostFile(path, "return 'from stream', 2\n");
    // The file is opened by its host path without the VFS; RunStream needs only an open stream and
    // a name for the chunk.
    SmartPtr<Vorn::PosixFile> file(new Vorn::PosixFile());
    ASSERT_TRUE(file->OpenRead(path.c_str()));
    Lua lua;
    lua.RunStream(file, "stream.lua");
    ASSERT_EQ(lua_gettop(lua.state), 2);
    EXPECT_STREQ(lua_tostring(lua.state, 1), "from stream");
}

TEST_F(LuaHostFiles, BaseLibraryFileLoadersGoThroughTheFileSystemAsText) {
    WriteApp("lib.lua", "return 9\n");
    WriteApp("lib.luac", Compile("return 10\n"));
    Lua lua;
    lua.OpenLibs(Lua::kLibBase);
    // The parentheses cut loadfile to its first value, so its error message does not become a
    // third result. The 9 shows that dofile reads the named file and, unlike RunFile, does not
    // turn to the compiled companion, which would return 10.
    lua.RunString("return dofile('lib.lua'), (loadfile('lib.luac'))");
    ASSERT_EQ(lua_gettop(lua.state), 2);
    EXPECT_EQ(lua_tointeger(lua.state, 1), 9);
    EXPECT_TRUE(lua_isnil(lua.state, 2));
}

namespace {

// A hook that holds its caller until told to finish.
struct BlockingHook {
    // The flags are atomic because three threads use them: the reporter sets entered from inside
    // the hook, the test sets finish, and the remover sets removed once the removal has returned.
    std::atomic<bool> entered{false};
    std::atomic<bool> finish{false};
    std::atomic<bool> calledAfterRemoval{false};
    std::atomic<bool> removed{false};

    static void Entry(void* user) {
        auto* self = static_cast<BlockingHook*>(user);
        // Looked at on entry and again before leaving: the first check catches a call that starts
        // after the removal, the second a removal that returned while this call was still running.
        if (self->removed.load())
            self->calledAfterRemoval = true;
        self->entered = true;
        // The wait is bounded, at 5000 sleeps of a millisecond or more, so a test that never sets
        // finish fails and does not hang.
        for (int i = 0; i < 5000 && !self->finish.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (self->removed.load())
            self->calledAfterRemoval = true;   // its owner may already be freed
    }
};

} // namespace

// The owner of a hook frees it once its removal returns, so removal must wait for a call that is running.
TEST(ScriptErrorHook, RemovalWaitsForARunningCall) {
    SystemTest::ConsoleCapture console;
    BlockingHook hook;
    Vorn::SetScriptErrorHook(&BlockingHook::Entry, &hook);
    std::thread reporter([] { Vorn::ReportScriptError("loader.lua", "boom"); });
    // The removal may begin only when the reporter is inside the hook; started earlier, it could
    // finish before the call and test nothing.
    while (!hook.entered.load())
        std::this_thread::yield();
    std::thread remover([&] {
        Vorn::SetScriptErrorHook(nullptr, nullptr);
        hook.removed = true;
    });
    // Gives the remover time to reach the removal while the hook is still held. A removal that did
    // not wait would set removed in this time, and the hook would see it on waking.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    hook.finish = true;
    // Both threads are joined before the flags are read and before the hook, a local object, goes
    // out of scope.
    reporter.join();
    remover.join();
    EXPECT_FALSE(hook.calledAfterRemoval);
    EXPECT_TRUE(hook.removed);
    EXPECT_TRUE(console.Contains("boom"));
}

// A hook may report again or install another hook from inside its call.
TEST(ScriptErrorHook, HookMayReportAndReinstall) {
    SystemTest::ConsoleCapture console;
    g_hookCalls = 0;
    // Static because the hook is a plain function pointer, so the lambda can't capture a local.
    // The assignment below resets it when the test is repeated in one process.
    static int nested = 0;
    nested = 0;
    Vorn::SetScriptErrorHook(
        [](void*) {
            ++g_hookCalls;
            // Only the first call reports again, which keeps the recursion at one level.
            if (nested++ == 0)
                Vorn::ReportScriptError("inner.lua", "inner");
            // Installing waits for running calls of the old hook, yet here the caller is such a
            // call itself; it must not wait for its own end.
            Vorn::SetScriptErrorHook(CountingHook, nullptr);
        },
        nullptr);
    Vorn::ReportScriptError("outer.lua", "outer");
    Vorn::ReportScriptError("third.lua", "third");
    Vorn::SetScriptErrorHook(nullptr, nullptr);
    // The outer report calls the lambda, whose inner report calls it again, which makes 2. Both
    // install CountingHook, and the third report reaches that one, which makes 3.
    EXPECT_EQ(g_hookCalls, 3);
    EXPECT_TRUE(console.Contains("inner"));
    EXPECT_TRUE(console.Contains("third"));
}
