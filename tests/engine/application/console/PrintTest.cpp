// Printing: splitting at line feeds, the scroll-back bound, threads printing at once, the diagnostic channel and
// the script error path that opens the console.

#include "tests/engine/application/console/ConsoleTestSupport.h"

#include "engine/base/Console.h"
#include "engine/system/ScriptErrorHook.h"

#include <atomic>
#include <thread>

using namespace Vorn;
using ConsoleTest::ConsoleFixture;
using ConsoleTest::Lines;
using ConsoleTest::NewLines;

namespace {
class ConsolePrinting : public ConsoleFixture {};
} // namespace

TEST_F(ConsolePrinting, SplitsAtLineFeeds) {
    const struct {
        const char* text;
        Lines lines;
    } cases[] = {
        {"one", {"one"}},
        {"", {""}},
        {"a\nb\n", {"a", "b", ""}},           // two lines and a trailing feed: three lines, the last empty
        {"\n", {"", ""}},
        {"x\r\ny", {"x\r", "y"}},             // '\r' is an ordinary byte
        {"\x01\xFF\x00\x00red\nplain", {"\x01\xFF"}},   // (the literal stops at its NUL)
        {"\x01\xFF\x10\x10red\nplain", {"\x01\xFF\x10\x10red", "plain"}},   // escapes pass through unchanged
    };
    for (const auto& c : cases) {
        std::size_t before = console->GetLineCount();
        console->Print(c.text);
        EXPECT_EQ(NewLines(console, before), c.lines) << c.text;
    }
}

TEST_F(ConsolePrinting, LogPrintsOnlyWhileLoggingIsOn) {
    std::size_t before = console->GetLineCount();
    console->Log("quiet");
    EXPECT_EQ(console->GetLineCount(), before);
    Run("logging");
    console->Log("heard");
    EXPECT_EQ(console->GetLines().back(), "heard");
}

TEST_F(ConsolePrinting, NewOutputKeepsAScrolledViewInPlace) {
    console->SetScrollOffset(3);
    console->Print("a\nb");
    EXPECT_EQ(console->GetScrollOffset(), 5);
    console->SetScrollOffset(0);
    console->Print("c");
    EXPECT_EQ(console->GetScrollOffset(), 0);
}

TEST_F(ConsolePrinting, ScrollBackIsBoundedOldestFirst) {
    for (std::size_t i = 0; i < DebugOverlay::kMaxLines + 10; ++i)
        console->Print(std::to_string(i));
    Lines lines = NewLines(console, 0);
    ASSERT_EQ(lines.size(), DebugOverlay::kMaxLines);
    EXPECT_EQ(lines.front(), "10");
    EXPECT_EQ(lines.back(), std::to_string(DebugOverlay::kMaxLines + 9));
}

TEST_F(ConsolePrinting, ThreadsPrintAtOnce) {
    // Loader threads print through the diagnostic channel while the main thread prints and draws.
    constexpr int kThreads = 4, kEach = 300;
    std::size_t before = console->GetLineCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                ConsolePrint("thread %d line %d", t, i);
        });
    for (int i = 0; i < kEach; ++i) {
        console->Print("main\nline");
        console->Update(0.01f);
    }
    for (std::thread& t : threads)
        t.join();
    Lines lines = NewLines(console, before);
    EXPECT_EQ(lines.size(), std::size_t(kThreads * kEach + 2 * kEach));
    int last[kThreads] = {-1, -1, -1, -1};
    for (const std::string& line : lines) {
        int t = 0, i = 0;
        if (std::sscanf(line.c_str(), "thread %d line %d", &t, &i) == 2) {
            EXPECT_EQ(i, last[t] + 1) << "lines of one thread stay in order";
            last[t] = i;
        }
    }
}

TEST_F(ConsolePrinting, TakesOverTheDiagnosticChannelAndGivesItBack) {
    ConsolePrint("value %d", 42);
    EXPECT_EQ(console->GetLines().back(), "value 42");
    g_debugOverlay = nullptr;
    ConsolePrint("to standard error again");   // must not reach the released console
    console = DebugOverlay::Create();
    EXPECT_EQ(console->GetLineCount(), 1u);

    // A console replaced by a newer one leaves the channel with the newer one.
    SmartPtr<DebugOverlay> old = console;
    console = DebugOverlay::Create();
    old = nullptr;
    ConsolePrint("still heard");
    EXPECT_EQ(console->GetLines().back(), "still heard");
    EXPECT_EQ(GetAppConsole(), console);
}

TEST_F(ConsolePrinting, ScriptErrorOpensTheConsole) {
    ASSERT_FALSE(console->IsOpen());
    std::size_t before = console->GetLineCount();
    ReportScriptError("scripts/menu.lua", "menu.lua:3: attempt to call a nil value");
    EXPECT_TRUE(console->IsOpen());
    EXPECT_EQ(NewLines(console, before),
              (Lines{"Fatal error reading file scripts/menu.lua", "menu.lua:3: attempt to call a nil value"}));

    // From a loader thread as well.
    console->SetOpen(false);
    std::thread loader([] { ReportScriptError("loader.lua", "boom"); });
    loader.join();
    EXPECT_TRUE(console->IsOpen());
    console->Update(0.016f);   // the mixer pause is applied on the main thread (no mixer here)
    EXPECT_EQ(console->GetLines().back(), "boom");
}

// A console released on the main thread while a loader thread reports script errors is never called after it is
// freed (AddressSanitizer reports the use if it is).
TEST_F(ConsolePrinting, ConsoleReleasedWhileAnotherThreadReportsIsNeverUsedAfterFree) {
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load())
            ReportScriptError("loader.lua", "boom");
    });
    for (int i = 0; i < 200; ++i) {
        g_debugOverlay = nullptr;
        DebugOverlay::Create();
    }
    stop = true;
    loader.join();
    console = g_debugOverlay.Get();
    ReportScriptError("menu.lua", "last");
    EXPECT_EQ(console->GetLines().back(), "last");
}
