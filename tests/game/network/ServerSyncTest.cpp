// The server sync against a loopback web server: when it downloads, what it stores, what it refuses, and how the
// script it runs is kept away from everything but its own data.

#include "engine/base/SmartPtr.h"
#include "engine/network/Network.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "engine/system/ScriptErrorHook.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/RawCrypto.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "game/network/ServerSync.h"
#include "game/network/SyncScriptSandbox.h"
#include "platform/EngineClock.h"
#include "tests/engine/network/LoopbackServer.h"
#include "tests/engine/network/TrickleServer.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/support/StandingEngineClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

using namespace KrellixAI;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kKey = "TestKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
constexpr const char* kLocalPath = "save/ServerSyncZTK.lua";
constexpr const char* kBackupPath = "save/ServerSyncZTK.lua.bkp";
constexpr const char* kServerPath = "/zentarok/sync_data/ServerSyncZTK.dat";

std::string Encrypt(const std::string& text, const char* key = kKey) {
    Vorn::SmartPtr<Vorn::RawCrypto> cipher = new Vorn::RawCrypto(key);
    std::vector<unsigned char> stored = Vorn::EncryptedFormat::Encode(*cipher, text.data(), int(text.size()));
    return std::string(stored.begin(), stored.end());
}

// A whole HTTP answer with a body of that many bytes announced.
std::string Answer(const std::string& status, const std::string& body, std::size_t announced) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(announced) + "\r\nConnection: close\r\n\r\n" + body;
}
std::string Answer(const std::string& body) { return Answer("200 OK", body, body.size()); }

// Serves whatever answer the test sets for any request; a stalling server sends it and then waits for the end.
class DataServer {
public:
    DataServer()
        : server([this](int fd) {
              server.RecordRequest(NetTest::ReadRequestHead(fd));
              std::string text;
              bool stall;
              {
                  std::lock_guard<std::mutex> lock(mutex);
                  text = answer;
                  stall = stalls;
              }
              NetTest::SendAll(fd, text);
              if (stall)
                  server.WaitForStop();
          }) {}

    void Set(const std::string& text, bool stall = false) {
        std::lock_guard<std::mutex> lock(mutex);
        answer = text;
        stalls = stall;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(server.Port()) + kServerPath; }
    int Requests() { return int(server.Requests().size()); }
    std::string FirstRequest() { return server.Requests().empty() ? "" : server.Requests().front(); }

private:
    std::mutex mutex;
    std::string answer;
    bool stalls = false;
    NetTest::TcpServer server;
};

constexpr const char* kGoodScript = R"(
    version = "1.6"
    function UpdateVersion() registry:SetString("/internal/serversync/version", version) end
    function UpdateMenuDB() registry:SetInt("/internal/serversync/menu", 1) end
    function UpdadateIngameDB() registry:SetInt("/internal/serversync/ingame", 1) end
    function UpdateItemDB() registry.SetInt("/internal/serversync/items", 1) end
)";

// The engine's clock stands still in these tests unless one lets it go (standing.reset()): a good script, which
// a busy machine could keep past its time limit, runs to its end on any machine, and a script that runs on is
// stopped by the budgets that count its work.
class Sync : public ::testing::Test {
protected:
    void SetUp() override {
        standing.emplace();
        SystemTest::UseTestFolders();
        for (const auto& entry : std::filesystem::directory_iterator(SystemTest::UseTestFolders().data))
            std::filesystem::remove_all(entry.path());
        Vorn::VfsInit();
        Vorn::MountNative("save/", "save/", Vorn::VfsMount::kSaveFolder | Vorn::VfsMount::kContinueOnMiss);
        Vorn::Network::Init();
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetInt("/krellix/cash", 300);
        Vorn::g_registry->SetString("/config/syncserver", "127.0.0.1");
        ServerSync::Destroy();
        sync = ServerSync::GetInstance();
    }
    void TearDown() override {
        ServerSync::Destroy();
        lua = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::Network::ReleaseInstance();
        Vorn::VfsShutdown();
        standing.reset();
    }

    // The loopback server answers as soon as its thread runs, which on a busy machine can take seconds: the
    // time-out is long enough never to cut an answer short. A test of a silent server sets a short one.
    static constexpr int kAnsweringTimeoutMs = 30000;
    static constexpr int kSilentTimeoutMs = 1000;
    void Configure() {
        sync->Init(kLocalPath, server.Url(), kKey);
        sync->SetNetworkTimeout(kAnsweringTimeoutMs);
    }
    void SyncAndWait() {
        sync->Sync();
        sync->WaitForDownload();
    }
    // A menu-like host state: its own globals, among them stand-ins of what a data script must never reach.
    Vorn::Lua* Host() {
        lua = new Vorn::Lua();
        for (unsigned lib : {Vorn::Lua::kLibBase, Vorn::Lua::kLibTable, Vorn::Lua::kLibString, Vorn::Lua::kLibMath,
                             Vorn::Lua::kLibDebug})
            lua->OpenLibs(lib);
        lua->RunString("reached = {} "
                       "io = {open = function() reached.io = true end} "
                       "os = {execute = function() reached.os = true end} "
                       "callback = {Save = function() reached.save = true end, "
                       "            ResetData = function() reached.reset = true end}");
        return lua.Get();
    }
    // The host's global name as text ("nil" when unset).
    std::string HostValue(const char* expression) {
        lua_State* L = lua->state;
        std::string code = std::string("hostValue = tostring(") + expression + ")";
        lua->RunString(code.c_str());
        lua_getglobal(L, "hostValue");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        return text;
    }
    static std::optional<std::string> ReadSaveFile(const char* path) {
        Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path);
        if (!file)
            return std::nullopt;
        std::string bytes(std::size_t(std::max(0, file->Length())), '\0');
        int got = bytes.empty() ? 0 : file->Read(bytes.data(), int(bytes.size()));
        bytes.resize(std::size_t(std::max(0, got)));
        return bytes;
    }
    static void WriteSaveFile(const char* path, const std::string& bytes) {
        Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFileForWrite(path);
        ASSERT_TRUE(file);
        file->Write(bytes.data(), int(bytes.size()));
        ASSERT_TRUE(file->Close());
    }
    std::string Key(const char* path) {
        const char* text = Vorn::g_registry->GetString(path);
        if (text)
            return text;
        return std::to_string(Vorn::g_registry->GetInt(path));
    }

    std::optional<VornTest::StandingEngineClock> standing;
    DataServer server;
    ServerSync* sync = nullptr;
    Vorn::SmartPtr<Vorn::Lua> lua;
};

TEST_F(Sync, AGoodScriptIsStoredAndEachUpdateRunsItsFunction) {
    Configure();
    std::string body = Encrypt(kGoodScript);
    server.Set(Answer(body));
    int before = Vorn::GetTime();
    SyncAndWait();
    EXPECT_EQ(server.FirstRequest().rfind(std::string("GET ") + kServerPath + " HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(ReadSaveFile(kLocalPath), body);
    EXPECT_GE(Vorn::g_registry->GetInt(ServerSync::kLastSyncTimePath), before);

    Vorn::Lua* host = Host();
    EXPECT_TRUE(sync->UpdateVersion(host));
    EXPECT_TRUE(sync->UpdateMenuDB(host));
    EXPECT_TRUE(sync->UpdateIngameDB(host));
    EXPECT_TRUE(sync->UpdateItemDB(host));
    EXPECT_EQ(Key("/internal/serversync/version"), "1.6");
    EXPECT_EQ(Key("/internal/serversync/menu"), "1");
    EXPECT_EQ(Key("/internal/serversync/ingame"), "1");
    EXPECT_EQ(Key("/internal/serversync/items"), "1");
    EXPECT_EQ(HostValue("version"), "nil") << "the script's globals stay in its own environment";
    EXPECT_EQ(HostValue("UpdateMenuDB"), "nil");
}

TEST_F(Sync, UpdateVersionNeedsTheFunctionAlthoughTheScriptRan) {
    Configure();
    WriteSaveFile(kLocalPath, Encrypt("registry:SetBool('/internal/serversync/ran', true)"));
    Vorn::Lua* host = Host();
    EXPECT_FALSE(sync->UpdateVersion(host));
    EXPECT_EQ(Key("/internal/serversync/ran"), "0") << "a bool reads as 0 through GetInt";
    EXPECT_TRUE(Vorn::g_registry->GetBool("/internal/serversync/ran"));
    EXPECT_TRUE(sync->UpdateMenuDB(host)) << "a missing update function is ignored";
}

TEST_F(Sync, ADownloadIsDueOnlyAfterEightHours) {
    Configure();
    server.Set(Answer(Encrypt(kGoodScript)));
    struct Case {
        const char* what;
        std::optional<int> ago;   // seconds before the sync
        bool downloads;
    } cases[] = {
        {"never synced", std::nullopt, true},
        // Ten seconds of margin on each side of the limit: the clock ticks between the test and the sync, and a
        // busy machine may hold the test between them.
        {"7:59:50 ago", 28790, false},
        {"8:00:10 ago", 28810, true},
        {"in the future", -1000, false},
    };
    for (const Case& c : cases) {
        Vorn::g_registry = new Vorn::Registry();
        int now = Vorn::GetTime();
        if (c.ago)
            Vorn::g_registry->SetInt(ServerSync::kLastSyncTimePath, now - *c.ago);
        int before = server.Requests();
        SyncAndWait();
        EXPECT_EQ(server.Requests() - before, c.downloads ? 1 : 0) << c.what;
        if (c.downloads) {
            EXPECT_GE(Vorn::g_registry->GetInt(ServerSync::kLastSyncTimePath), now) << c.what;
        }
    }
}

TEST_F(Sync, WithoutAServerNothingIsFetchedOrRunAndTheFirstInitHolds) {
    sync->Init(kLocalPath, "", kKey);
    sync->Init("save/other.lua", server.Url(), kKey);
    EXPECT_FALSE(sync->IsConfigured());
    EXPECT_EQ(sync->GetLocalPath(), kLocalPath);
    EXPECT_EQ(sync->GetBackupPath(), kBackupPath);
    WriteSaveFile(kLocalPath, Encrypt(kGoodScript));
    SyncAndWait();
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_FALSE(sync->UpdateMenuDB(Host()));
    EXPECT_EQ(Key("/internal/serversync/menu"), "0");
}

TEST_F(Sync, FailedDownloadsLeaveTheOldCopy) {
    Configure();
    std::string old = Encrypt(kGoodScript);
    Vorn::Lua* compiler = Host();
    compiler->RunString("bytecode = string.dump(function() callback.Save() end)");
    lua_getglobal(compiler->state, "bytecode");
    std::size_t length = 0;
    const char* bytes = lua_tolstring(compiler->state, -1, &length);
    std::string bytecode(bytes, length);
    lua_pop(compiler->state, 1);
    std::string good = Encrypt("function UpdateMenuDB() end");
    struct Case {
        const char* what;
        std::string answer;
    } cases[] = {
        {"not found", Answer("404 Not Found", good, good.size())},
        {"a truncated body", Answer("200 OK", good.substr(0, 8), good.size())},
        {"an error page with a 200", Answer("<html>busy</html>")},
        {"a script under another key", Answer(Encrypt("function UpdateMenuDB() end", "AnotherKey"))},
        {"precompiled code", Answer(Encrypt(bytecode))},
        {"a silent server", ""},
    };
    for (const Case& c : cases) {
        WriteSaveFile(kLocalPath, old);
        Vorn::g_registry->SetInt(ServerSync::kLastSyncTimePath, 0);
        server.Set(c.answer, c.answer.empty());
        sync->SetNetworkTimeout(c.answer.empty() ? kSilentTimeoutMs : kAnsweringTimeoutMs);
        int before = server.Requests();
        SyncAndWait();
        EXPECT_EQ(server.Requests() - before, 1) << c.what;
        EXPECT_EQ(ReadSaveFile(kLocalPath), old) << c.what;
        EXPECT_FALSE(ReadSaveFile(kBackupPath)) << c.what << ": nothing was stored, so nothing backed up";
    }
}

TEST_F(Sync, TheBackupIsACopyOfTheLastGoodScriptAndIsRunWhenTheCopyIsGone) {
    Configure();
    std::string first = Encrypt("function UpdateMenuDB() registry:SetInt('/internal/serversync/menu', 1) end");
    std::string second = Encrypt("function UpdateMenuDB() registry:SetInt('/internal/serversync/menu', 2) end");
    WriteSaveFile(kLocalPath, first);
    server.Set(Answer(second));
    SyncAndWait();
    EXPECT_EQ(ReadSaveFile(kLocalPath), second);
    EXPECT_EQ(ReadSaveFile(kBackupPath), first);

    // A damaged copy is not backed up over the good backup.
    WriteSaveFile(kLocalPath, "damaged");
    Vorn::g_registry->SetInt(ServerSync::kLastSyncTimePath, 0);
    SyncAndWait();
    EXPECT_EQ(ReadSaveFile(kBackupPath), first);
    EXPECT_EQ(ReadSaveFile(kLocalPath), second);

    std::filesystem::remove(SystemTest::UseTestFolders().data + "save_ServerSyncZTK.lua");
    ASSERT_FALSE(ReadSaveFile(kLocalPath));
    EXPECT_TRUE(sync->UpdateMenuDB(Host()));
    EXPECT_EQ(Key("/internal/serversync/menu"), "1");
    std::filesystem::remove(SystemTest::UseTestFolders().data + "save_ServerSyncZTK.lua.bkp");
    EXPECT_FALSE(sync->UpdateMenuDB(Host())) << "neither copy";
}

TEST_F(Sync, AHostileScriptReachesNothingButItsOwnKeys) {
    Configure();
    const char* attempts[] = {
        "io.open('/tmp/zentarok-sync', 'w')",
        "os.execute('true')",
        "debug.sethook()",
        "debug.getregistry()",
        "getfenv(0).callback.Save()",
        "setfenv(2, {})",
        "loadstring('callback.Save()')()",
        "load(function() return nil end)",
        "require('menu/mainmenu')",
        "dofile('save/ServerSyncZTK.lua')",
        "callback:ResetData()",
        "rawset(_G, 'leak', 1)",
        "getmetatable('').__index.upper = nil",
        "string.upper = nil",
        "leak = 1",
        "string.dump(UpdateMenuDB)",
        "registry:SetInt('/krellix/cash', 999999)",
        "registry:SetInt('/internal/serversync/../../krellix/cash', 999999)",
        "registry.SetString('/config/syncserver', 'elsewhere')",
        "registry:GetString('/config/savekey')",
    };
    for (const char* attempt : attempts) {
        // Tried while the script runs and again in its update function.
        WriteSaveFile(kLocalPath, Encrypt(std::string("pcall(function() ") + attempt +
                                          " end) function UpdateMenuDB() " + attempt + " end"));
        Vorn::Lua* host = Host();
        EXPECT_TRUE(sync->UpdateMenuDB(host)) << attempt;
        EXPECT_EQ(HostValue("next(reached)"), "nil") << attempt;
        EXPECT_EQ(HostValue("leak"), "nil") << attempt;
        EXPECT_EQ(HostValue("string.upper('a')"), "A") << attempt;
        EXPECT_EQ(Key("/krellix/cash"), "300") << attempt;
        EXPECT_EQ(Key("/config/syncserver"), "127.0.0.1") << attempt;
        EXPECT_EQ(lua_gethook(host->state), nullptr) << attempt << ": the host's hook is put back";
    }
    // Precompiled code stored locally is not run at all.
    Vorn::Lua* host = Host();
    host->RunString("bytecode = string.dump(function() registry:SetInt('/internal/serversync/bytecode', 1) end)");
    lua_getglobal(host->state, "bytecode");
    std::size_t length = 0;
    const char* bytes = lua_tolstring(host->state, -1, &length);
    WriteSaveFile(kLocalPath, Encrypt(std::string(bytes, length)));
    lua_pop(host->state, 1);
    SystemTest::ConsoleCapture console;
    sync->UpdateMenuDB(host);
    EXPECT_EQ(Key("/internal/serversync/bytecode"), "0");
    EXPECT_TRUE(console.Contains("precompiled chunk refused"));
}

// A script that runs on or eats memory is stopped by its budgets: instructions, and bytes of the state. The
// engine's clock stands still meanwhile (the fixture's), so the deadline, which a slow machine would reach first,
// never decides: the verdict is the same on every machine. The host state keeps its own allocator and hook throughout.
TEST_F(Sync, AScriptThatRunsOnOrEatsMemoryIsStopped) {
    Configure();
    const std::string tooLong = "more than " + std::to_string(SyncScriptSandbox::kInstructionBudget) + " instructions";
    struct Case {
        const char* attempt;
        std::string reported;
    } cases[] = {
        {"while true do end", tooLong},
        {"while true do pcall(function() while true do end end) end", tooLong},
        {"local s = 'x' while true do s = s .. s end", "not enough memory"},
        {"local s = string.rep('x', 2 ^ 30)", "not enough memory"},
    };
    for (const Case& c : cases) {
        WriteSaveFile(kLocalPath, Encrypt(std::string("function UpdateMenuDB() ") + c.attempt + " end"));
        Vorn::Lua* host = Host();
        void* hostData = nullptr;
        lua_Alloc hostAllocator = lua_getallocf(host->state, &hostData);
        SystemTest::ConsoleCapture console;
        EXPECT_TRUE(sync->UpdateMenuDB(host)) << c.attempt;
        EXPECT_TRUE(console.Contains(c.reported)) << c.attempt << ": " << c.reported;
        EXPECT_EQ(lua_gethook(host->state), nullptr) << c.attempt;
        void* data = nullptr;
        EXPECT_EQ(lua_getallocf(host->state, &data), hostAllocator) << c.attempt;
        EXPECT_EQ(data, hostData) << c.attempt;
    }
}

// A copy whose first lines hold the thread inside the string library (a backtracking pattern, out of reach of
// any instruction count) would stop every start of the game for good. It is stopped at the deadline, and the
// copy that failed is not run at the next start, with the server off; its backup runs instead until a new copy
// arrives, and the copy that failed never becomes the backup.
TEST_F(Sync, ACopyThatHoldsTheStartIsStoppedAndNotRunAgain) {
    Configure();
    const std::string holder = "registry:SetInt('/internal/serversync/runs', "
                               "registry:GetInt('/internal/serversync/runs') + 1) "
                               "string.find(string.rep('a', 40), string.rep('a*', 12) .. 'b') "
                               "function UpdateVersion() end function UpdateMenuDB() end";
    WriteSaveFile(kLocalPath, Encrypt(holder));
    standing.reset();   // only the deadline on the real clock stops the pattern
    for (int start = 0; start < 2; ++start) {
        SystemTest::ConsoleCapture console;
        // Without the deadline the pattern would hold the thread for ages: that the call returns is the check.
        bool ran = sync->UpdateMenuDB(Host());
        EXPECT_EQ(ran, start == 0) << "start " << start;
        EXPECT_EQ(console.Contains("ran too long"), start == 0) << "start " << start;
    }
    EXPECT_EQ(Key("/internal/serversync/runs"), "0") << "what the copy that failed wrote goes with it";
    EXPECT_FALSE(sync->UpdateVersion(Host()));

    std::string good = Encrypt("function UpdateMenuDB() registry:SetInt('/internal/serversync/menu', 1) end");
    WriteSaveFile(kLocalPath, Encrypt(holder));
    WriteSaveFile(kBackupPath, good);
    EXPECT_TRUE(sync->UpdateMenuDB(Host()));
    EXPECT_EQ(Key("/internal/serversync/menu"), "0");
    EXPECT_EQ(Key("/internal/serversync/runs"), "0");
    standing.emplace();   // the holder has had its last run
    EXPECT_TRUE(sync->UpdateMenuDB(Host()));
    EXPECT_EQ(Key("/internal/serversync/menu"), "1") << "the backup runs";
    EXPECT_EQ(Key("/internal/serversync/runs"), "0");

    server.Set(Answer(Encrypt("function UpdateMenuDB() registry:SetInt('/internal/serversync/menu', 2) end")));
    SyncAndWait();
    EXPECT_EQ(ReadSaveFile(kBackupPath), good);
    EXPECT_TRUE(sync->UpdateMenuDB(Host()));
    EXPECT_EQ(Key("/internal/serversync/menu"), "2") << "the new copy runs";
}

// An error in a downloaded script is no reason to open the developer console over the menu, where it would take
// the touches: it goes to the console's log only. The copy is set aside like any copy that failed.
TEST_F(Sync, AScriptErrorIsLoggedWithoutOpeningTheConsole) {
    Configure();
    int opened = 0;
    Vorn::SetScriptErrorHook([](void* count) { ++*static_cast<int*>(count); }, &opened);
    const char* scripts[] = {
        "error('broken at the top')",
        "function UpdateMenuDB() local t = nil; return t.field end",
        "this is not Lua",
    };
    for (const char* script : scripts) {
        WriteSaveFile(kLocalPath, Encrypt(script));
        SystemTest::ConsoleCapture console;
        EXPECT_TRUE(sync->UpdateMenuDB(Host())) << script;
        EXPECT_TRUE(console.Contains("data script save/ServerSyncZTK.lua:")) << script;
        EXPECT_TRUE(console.Contains("not run again until a new copy arrives")) << script;
    }
    Vorn::SetScriptErrorHook(nullptr, nullptr);
    EXPECT_EQ(opened, 0);
}

// The script's registry writes are memory that no Lua budget sees: values under many keys are refused once the
// branch holds its budget, and the copy that tried is set aside with what it wrote (and what the copy wrote
// before: the data of a copy that failed is not data to keep).
TEST_F(Sync, TheScriptsRegistryDataIsCapped) {
    Configure();
    // A quarter of a megabyte made by doubling, which is quick even under a sanitizer.
    WriteSaveFile(kLocalPath, Encrypt("registry:SetInt('/internal/serversync/nested/version', 3) "
                                      "function UpdateMenuDB() local big = 'x' for i = 1, 18 do big = big .. big end "
                                      "for i = 1, 16 do registry:SetString('/internal/serversync/big' .. i, big) end "
                                      "end"));
    Vorn::g_registry->SetInt("/internal/storylevel", 4);
    SystemTest::ConsoleCapture console;
    EXPECT_TRUE(sync->UpdateMenuDB(Host()));
    EXPECT_TRUE(console.Contains("registry data would pass"));
    EXPECT_TRUE(console.Contains("not run again until a new copy arrives"));
    const Vorn::Registry::Node* branch = Vorn::g_registry->Resolve("/internal/serversync", false, false);
    ASSERT_NE(branch, nullptr);
    EXPECT_TRUE(branch->keys.empty());
    EXPECT_TRUE(branch->children.empty());
    EXPECT_EQ(Key("/internal/storylevel"), "4") << "beside the branch nothing goes";
}

TEST_F(Sync, EndingTheProgramDuringADownloadNeverHangs) {
    Configure();
    std::string body = Encrypt(kGoodScript);
    struct Case {
        const char* what;
        std::string answer;
    } cases[] = {
        {"a server that never answers", ""},
        {"a server that stops mid-body", Answer("200 OK", body.substr(0, 8), body.size())},
    };
    for (const Case& c : cases) {
        ServerSync::Destroy();
        sync = ServerSync::GetInstance();
        Configure();
        Vorn::g_registry->SetInt(ServerSync::kLastSyncTimePath, 0);
        server.Set(c.answer, true);
        int before = server.Requests();
        sync->Sync();
        EXPECT_TRUE(sync->IsDownloadRunning()) << c.what;
        Vorn::g_registry->SetInt(ServerSync::kLastSyncTimePath, 0);
        sync->Sync();   // one download at a time
        auto asked = Clock::now() + std::chrono::seconds(60);
        while (server.Requests() == before && Clock::now() < asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The end cancels the download under way (Sync.ATricklingDownloadEndsAtItsDeadlineOrAtOnceWhenTheSyncGoes
        // shows it comes at once); here: it ends, with the one request asked and nothing stored.
        ServerSync::Destroy();
        sync = nullptr;
        EXPECT_EQ(server.Requests() - before, 1) << c.what;
        EXPECT_FALSE(ReadSaveFile(kLocalPath)) << c.what;
    }
    sync = ServerSync::GetInstance();
}

// A server that sends a byte just inside every time-out keeps no download for long: the whole transfer has a
// deadline, and the sync's end cancels a download under way at once (here without a deadline that would end it).
// Each server would trickle for a minute; the download leaves first either way.
TEST_F(Sync, ATricklingDownloadEndsAtItsDeadlineOrAtOnceWhenTheSyncGoes) {
    for (bool byDeadline : {true, false}) {
        SCOPED_TRACE(byDeadline ? "the deadline" : "the end of the sync");
        NetTest::TrickleServer trickle("HTTP/1.1 200 OK\r\n", std::chrono::milliseconds(100), 600);
        ServerSync::Destroy();
        sync = ServerSync::GetInstance();
        sync->Init(kLocalPath, "http://" + trickle.Address() + kServerPath, kKey);
        sync->SetNetworkTimeout(1000);
        sync->SetTransferDeadline(byDeadline ? 500 : 0);
        Vorn::g_registry->SetInt(ServerSync::kLastSyncTimePath, 0);
        SystemTest::ConsoleCapture console;
        sync->Sync();
        ASSERT_TRUE(trickle.WaitForRequest(std::chrono::seconds(30)));
        if (byDeadline) {
            sync->WaitForDownload();
            EXPECT_FALSE(sync->IsDownloadRunning());
            EXPECT_TRUE(console.Contains("timed out")) << "the download ends by itself";
        } else {
            ServerSync::Destroy();
            sync = nullptr;
        }
        ASSERT_TRUE(trickle.WaitForEnds(std::chrono::seconds(90)));
        EXPECT_EQ(trickle.ClosedByClient(), 1) << "the download went before the server ran out";
        EXPECT_FALSE(ReadSaveFile(kLocalPath));
    }
    sync = ServerSync::GetInstance();
}

} // namespace
