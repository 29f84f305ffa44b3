// The console channel's quiet scope: it drops the lines of its own thread only, nests, and ends with its scope.

#include "engine/base/Console.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Filled through the sink from more than one thread, hence the mutex.
struct Lines {
    std::mutex mutex;
    std::vector<std::string> lines;
};

// The sink gets its Lines object back through the user pointer and copies the text into a string,
// so it does not rely on the line staying valid.
void Collect(const char* line, void* user) {
    Lines* lines = static_cast<Lines*>(user);
    std::lock_guard<std::mutex> guard(lines->mutex);
    lines->lines.push_back(line);
}

TEST(ConsoleQuiet, DropsOnlyTheLinesOfItsOwnThreadWhileItLives) {
    Lines got;
    Vorn::SetConsoleSink(Collect, &got);
    Vorn::ConsolePrint("before");
    {
        Vorn::ConsoleQuiet quiet;
        EXPECT_TRUE(Vorn::ConsoleQuiet::Active());
        Vorn::ConsolePrint("dropped");
        {
            Vorn::ConsoleQuiet inner;
            // An inactive scope does not lift the quiet scopes around it.
            Vorn::ConsoleQuiet loud(false);
            Vorn::ConsolePrint("dropped too");
        }
        EXPECT_TRUE(Vorn::ConsoleQuiet::Active()) << "the outer scope still lives";
        std::thread other([] {
            EXPECT_FALSE(Vorn::ConsoleQuiet::Active());
            Vorn::ConsolePrint("another thread");
        });
        // Joining here puts the other thread's line before "after", which makes the expected order
        // fixed.
        other.join();
    }
    {
        Vorn::ConsoleQuiet notQuiet(false);
        EXPECT_FALSE(Vorn::ConsoleQuiet::Active());
        Vorn::ConsolePrint("after");
    }
    // The sink points at a local variable, so it must be removed before the test returns.
    Vorn::SetConsoleSink(nullptr, nullptr);
    EXPECT_EQ(got.lines, (std::vector<std::string>{"before", "another thread", "after"}));
}

} // namespace
