// The data script's sandbox on its own: its pattern functions answer as the string library's do, no library
// call holds it past its deadline, and what it may write into the registry is capped.

#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/network/SyncScriptSandbox.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/support/StandingEngineClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

constexpr const char* kResultKey = "/internal/serversync/result";

// Evaluates the expressions in order and hands what each gave (its results, or "error: " and the message) to
// store, joined with " | ".
std::string Program(const std::string& expressions, const std::string& store) {
    return R"(
        local function show(ok, ...)
            if not ok then return 'error: ' .. tostring((...)) end
            local parts = {}
            for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
            return table.concat(parts, ',')
        end
        local function all(f, ...)
            local parts = {}
            for a, b in f(...) do parts[#parts + 1] = tostring(a) .. (b and ('/' .. tostring(b)) or '') end
            return table.concat(parts, ' ')
        end
        local out = {}
        for _, f in ipairs({)" +
           expressions + "}) do out[#out + 1] = show(pcall(f)) end\n" + store;
}

// The engine's clock stands still unless a test lets it go (standing.reset()), so a script that ends does so on
// a busy machine too, and the budgets that count work decide the rest.
class Sandbox : public ::testing::Test {
protected:
    void SetUp() override {
        standing.emplace();
        Vorn::g_registry = new Vorn::Registry();
    }
    void TearDown() override {
        Vorn::g_registry = nullptr;
        standing.reset();
    }

    // Runs text in a sandbox (and its function "Update" when it has one) as the server sync does.
    SyncScriptSandbox::Outcome RunInSandbox(const std::string& text, int timeLimitMs = 300) {
        return SyncScriptSandbox::RunAndCall(text.data(), text.size(), "test.lua", "Update", timeLimitMs);
    }
    static std::string Key(const char* path) {
        const char* text = Vorn::g_registry->GetString(path);
        return text ? text : "";
    }
    // Keys and bytes of text under the script's branch.
    static void Branch(int& keys, long long& bytes) {
        keys = 0;
        bytes = 0;
        const Vorn::Registry::Node* node = Vorn::g_registry->Resolve("/internal/serversync", false, false);
        if (!node)
            return;
        for (const auto& [name, key] : node->keys) {
            ++keys;
            if (key->GetType() == Vorn::RegistryKey::kString && key->GetRaw().s)
                bytes += static_cast<long long>(std::string(key->GetRaw().s).size());
        }
    }
    std::optional<VornTest::StandingEngineClock> standing;
};

// Each expression runs in a plain state with the string library and in the sandbox: the answers must agree,
// errors included.
TEST_F(Sandbox, PatternFunctionsAnswerAsTheStringLibraryDoes) {
    const std::string expressions = R"(
        function() return ('hello world'):find('o w') end,
        function() return string.find('hello', 'l+') end,
        function() return string.find('hello', '(l)(l)') end,
        function() return string.find('hello', '()ll()') end,
        function() return string.find('hello', '^h'), string.find('hello', '^e'), string.find('hello', 'o$') end,
        function() return string.find('a.b', '.', 1, true), string.find('a+b', '+', 1, true) end,
        function() return string.find('abc', 'b', -1), string.find('abc', '', 10), string.find('abc', '', 4) end,
        function() return string.find('abcabc', 'c', -2), string.find('abc', 'a', -10) end,
        function() return string.find('THE (quick) fox', '%((%a+)%)') end,
        function() return string.find('f(a(b)c)d', '%b()'), string.find('f(a(b', '%b()') end,
        function() return string.find('THE (quick) fox', '%f[%a]%a+', 5) end,
        function() return string.find('abab', '(ab)%1'), string.find('x = 10', '(%w+)%s*=%s*(%w+)') end,
        function() return string.find('[test]', '[%[%]]'), string.find('a-b', '[a-]', 2), string.find('b]', '[]]') end,
        function() return string.find('abc', '[^a]+'), string.find('aaa', 'a-b'), string.find('aaab', 'a-b') end,
        function() return string.find('aaa', 'a*'), string.find('', 'a*'), string.find('', '') end,
        function() return string.find('a\0b', '%z'), string.find('a\0b', '\0b') end,
        function() return string.find('x1y22z', '%d+', 3), string.find('A1 b2', '%u%d'), string.find('. ,', '%p') end,
        function() return string.find(' \t\n', '%S'), string.find('abc', '[%a][^%d]') end,
        function() return string.find('abc', '%') end,
        function() return string.find('abc', '[a') end,
        function() return string.find('abc', '(a') end,
        function() return string.find('abc', 'a)') end,
        function() return string.find('abc', '%1') end,
        function() return string.find('abc', '%fa') end,
        function() return string.find('abc', '%b') end,
        function() return string.match('key=val', '(%w+)=(%w+)') end,
        function() return string.match('  trim  ', '^%s*(.-)%s*$') end,
        function() return string.match('2024-01-05', '(%d+)-(%d+)-(%d+)') end,
        function() return string.match('abc', '()b()'), string.match('hello', '.-l'), string.match('hello', 'x') end,
        function() return string.match('hello', 'l', 4), string.match('hello', '(h)(e)(l)(l)(o)') end,
        function() return all(string.gmatch, 'one two three', '%a+') end,
        function() return all(string.gmatch, 'a=1, b=2', '(%w+)=(%w+)') end,
        function() return all(string.gmatch, 'abc', ''), all(string.gmatch, 'aaa', 'a*') end,
        function() return all(string.gmatch, '^a^a', '^a') end,
        function() return string.gsub('hello world', 'o', '0') end,
        function() return string.gsub('hello', '', '-') end,
        function() return string.gsub('hello world', '(%w+)', '<%1>') end,
        function() return string.gsub('hello', 'l', 'L', 1), string.gsub('abc', '%w', '%0%0') end,
        function() return string.gsub('abc', '%w', {a = '1', b = true}) end,
        function() return string.gsub('abc', '%w', function(c) return c ~= 'b' and c:upper() end) end,
        function() return string.gsub('abc', '^a', 'x'), string.gsub('abc', 'b', 5), string.gsub('abc', 'b', '%%') end,
        function() return string.gsub('a b', '(%w)', '%1%1', 0) end,
        function() return string.gsub('abc', 'b', '%2') end,
        function() return string.gsub('x', 'x', {x = {}}) end,
        function() return string.gsub('abc', 'b', true) end,
        function() return string.gsub('abc', '()', '%1') end,
    )";
    Vorn::SmartPtr<Vorn::Lua> plain = new Vorn::Lua();
    for (unsigned lib : {Vorn::Lua::kLibBase, Vorn::Lua::kLibTable, Vorn::Lua::kLibString})
        plain->OpenLibs(lib);
    // The same chunk name and lines in both, so that error positions read the same.
    std::string hostProgram = Program(expressions, "result = table.concat(out, ' | ')");
    lua_State* L = plain->state;
    ASSERT_EQ(luaL_loadbuffer(L, hostProgram.data(), hostProgram.size(), "test.lua"), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_getglobal(L, "result");
    ASSERT_TRUE(lua_isstring(L, -1));
    std::string expected = lua_tostring(L, -1);
    lua_pop(L, 1);

    SyncScriptSandbox::Outcome outcome = RunInSandbox(
        Program(expressions, std::string("registry:SetString('") + kResultKey + "', table.concat(out, ' | '))"),
        5000);
    EXPECT_TRUE(outcome.ran);
    std::string got = Key(kResultKey);
    // Compared piece by piece, so a difference names its expression.
    auto split = [](const std::string& text) {
        std::vector<std::string> pieces;
        std::size_t from = 0, at;
        while ((at = text.find(" | ", from)) != std::string::npos) {
            pieces.push_back(text.substr(from, at - from));
            from = at + 3;
        }
        pieces.push_back(text.substr(from));
        return pieces;
    };
    std::vector<std::string> want = split(expected), have = split(got);
    ASSERT_EQ(want.size(), have.size()) << got;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(have[i], want[i]) << "expression " << i + 1;
}

// A clock that moves a millisecond each time it is read, so that a deadline passes after so many looks at it,
// however fast or slow the machine: long before the instruction budget is spent by work that looks at the clock
// every few thousand steps.
struct HurriedEngineClock {
    static inline std::atomic<std::uint64_t> now{1000000};
    HurriedEngineClock() {
        Vorn::SetTimeMsSource([]() -> std::uint64_t { return now.fetch_add(1) + 1; });
    }
    ~HurriedEngineClock() { Vorn::SetTimeMsSource(nullptr); }
    HurriedEngineClock(const HurriedEngineClock&) = delete;
    HurriedEngineClock& operator=(const HurriedEngineClock&) = delete;
};

// Work that the string library does inside one C call, out of the instruction hook's sight: each ends at the
// deadline (here 300 ms), instead of holding the thread for ages, pcall or not, at the top or in the function.
// Each would hold the thread for minutes or far longer without it. The deadline passes on a hurried clock, long
// before the steps, counted as instructions, pass the budget: the deadline alone stops them.
TEST_F(Sandbox, NoLibraryCallOutlastsTheDeadline) {
    standing.reset();
    HurriedEngineClock hurried;
    const char* holders[] = {
        "string.find(string.rep('a', 40), string.rep('a*', 12) .. 'b')",
        "string.match(string.rep('a', 40), string.rep('a-', 12) .. 'b')",
        "string.gsub(string.rep('a', 40), string.rep('a?', 20) .. string.rep('a*', 8) .. 'b', '')",
        "for w in string.gmatch(string.rep('a', 40), string.rep('a*', 12) .. 'b') do end",
        "string.find(string.rep('(', 300000), '%b()')",
        "string.find(string.rep('x', 3000000), '(.-)%1y')",
        "while true do pcall(string.find, string.rep('a', 40), string.rep('a*', 12) .. 'b') end",
        "local s = string.rep('a', 40) function Update() s:find(string.rep('a*', 12) .. 'b') end",
    };
    for (const char* holder : holders) {
        SystemTest::ConsoleCapture console;
        SyncScriptSandbox::Outcome outcome = RunInSandbox(holder);
        EXPECT_TRUE(outcome.started) << holder;
        EXPECT_FALSE(outcome.ran && (!outcome.hasFunction || outcome.called)) << holder << ": ran to its end";
        EXPECT_TRUE(outcome.Failed()) << holder;
        EXPECT_TRUE(console.Contains("test.lua: the data script ran too long (more than 300 ms)")) << holder;
    }
}

TEST_F(Sandbox, CheapAnswersToCallsThatWouldRunInCWithoutEnd) {
    struct Case {
        const char* script;
        bool ran;
        const char* reported;
    } cases[] = {
        // Repeating nothing allocates nothing, so no budget would see it.
        {"assert(string.rep('', 1e15) == '') assert(('x'):rep(0) == '')", true, nullptr},
        {"local s = string.rep('xy', 2 ^ 40)", false, "not enough memory"},
        {"local t = {} for i = 1, 200000 do t[i] = -i end table.sort(t)", false, "more than 100000 elements"},
        {"local t = {} for i = 1, 1000 do t[i] = -i end table.sort(t) assert(t[1] == -1000)", true, nullptr},
        // A sort's comparisons run in C: references to one long text are equal at once; comparisons of long texts
        // that differ only at their ends are charged by the bytes they read.
        {"local s = string.rep('x', 5e6) local t = {} for i = 1, 100000 do t[i] = s end table.sort(t)", true,
         nullptr},
        {"local base, texts = string.rep('x', 2e6), {} for i = 1, 10 do texts[i] = base .. i end "
         "local t = {} for i = 1, 100000 do t[i] = texts[i % 10 + 1] end table.sort(t)",
         false, "the data script ran too long (more than 50000000 instructions)"},
        {"string.find(string.rep('a', 5000), string.rep('a?', 5000))", false, "pattern too complex"},
        {"string.find(string.rep('a', 1000000) .. 'b', string.rep('a', 500000) .. 'b', 1, true)", true, nullptr},
        {"string.gsub('x', 'x', function() return string.gsub('x', 'x', function() error('deep') end) end)", false,
         "deep"},
    };
    for (const Case& c : cases) {
        SystemTest::ConsoleCapture console;
        SyncScriptSandbox::Outcome outcome = RunInSandbox(c.script, 5000);
        EXPECT_EQ(outcome.ran, c.ran) << c.script;
        if (c.reported) {
            EXPECT_TRUE(console.Contains(c.reported)) << c.script;
        }
    }
}

// Registry writes are memory outside the Lua state (the server sync's tests show the big values held off): at
// most kRegistryKeys keys, old values replaced count once, and what was there before counts too.
TEST_F(Sandbox, WhatTheScriptKeepsInTheRegistryIsCapped) {
    int keys = 0;
    long long bytes = 0;
    SyncScriptSandbox::Outcome outcome =
        RunInSandbox("for i = 1, 5000 do registry:SetInt('/internal/serversync/k' .. i, i) end", 10000);
    EXPECT_TRUE(outcome.Failed());
    Branch(keys, bytes);
    EXPECT_EQ(keys, SyncScriptSandbox::kRegistryKeys);

    Vorn::g_registry = new Vorn::Registry();
    outcome = RunInSandbox("local value = string.rep('y', 600000) for i = 1, 50 do "
                           "registry:SetString('/internal/serversync/same', value) end "
                           "registry:SetBool('/internal/serversync/flag', true)",
                           10000);
    EXPECT_FALSE(outcome.Failed()) << "one value replaced fifty times is one value";
    Branch(keys, bytes);
    EXPECT_EQ(bytes, 600000);
    // The next run finds the branch nearly full.
    outcome = RunInSandbox("registry:SetString('/internal/serversync/other', string.rep('z', 600000))", 10000);
    EXPECT_TRUE(outcome.Failed());
    EXPECT_TRUE(Vorn::g_registry->GetBool("/internal/serversync/flag"));
}

// What the budget counts is what the registry holds: a key under a deep path makes a node for every component,
// each a map entry and two maps of its own. Deep paths of one-letter names fill the budget with nodes long before
// they hold a megabyte of names.
TEST_F(Sandbox, DeepPathsAreChargedForEveryNodeTheyMake) {
    std::string deep;
    for (int i = 0; i < 110; ++i)
        deep += "a/";
    SyncScriptSandbox::Outcome outcome = RunInSandbox(
        "for i = 1, 100000 do registry:SetInt('/internal/serversync/' .. i .. '/" + deep + "k', i) end", 20000);
    EXPECT_TRUE(outcome.Failed());
    long long nodes = 0;
    std::function<void(const Vorn::Registry::Node&)> count = [&](const Vorn::Registry::Node& node) {
        for (const auto& [name, child] : node.children) {
            ++nodes;
            count(*child);
        }
    };
    const Vorn::Registry::Node* branch = Vorn::g_registry->Resolve("/internal/serversync", false, false);
    ASSERT_NE(branch, nullptr);
    count(*branch);
    EXPECT_GT(nodes, 1000) << "the first keys fit";
    long long leastHeld = nodes * static_cast<long long>(sizeof(Vorn::Registry::Node) + sizeof(std::string));
    EXPECT_LE(leastHeld, SyncScriptSandbox::kRegistryBytes) << nodes << " nodes";
}

// An error of any size is one short line in the log: its start, with control characters shown as '?', and its
// length. A sixteen-megabyte error text would otherwise be printed whole, by the thread that waits for the script.
TEST_F(Sandbox, AnErrorOfAnySizeIsOneShortLineInTheLog) {
    const struct {
        const char* script;
        const char* shown;
    } cases[] = {
        {"error(string.rep('x', 16 * 1024 * 1024), 0)", "xxxxxxxx... (16777216 bytes)"},
        {"error('first\\nsecond\\0third', 0)", "first?second?third"},
        {"error('short', 0)", "test.lua: short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        SystemTest::ConsoleCapture console;
        EXPECT_TRUE(RunInSandbox(c.script, 10000).Failed());
        std::vector<std::string> lines = console.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.shown), std::string::npos) << lines[0].substr(0, 200);
        EXPECT_LE(lines[0].size(), SyncScriptSandbox::kReportBytes + 100);
    }
}

} // namespace
