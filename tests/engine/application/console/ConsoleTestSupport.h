#pragma once
// Shared pieces of the console tests: a fixture with a fresh console (and registry) per test and a helper that
// runs a command line and returns the lines it printed.

#include "engine/application/console/DebugOverlay.h"
#include "engine/sound/Mixer.h"
#include "engine/system/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ConsoleTest {

using Lines = std::vector<std::string>;

inline Lines NewLines(Vorn::DebugOverlay* console, std::size_t from) {
    std::vector<Vorn::NarrowString> all = console->GetLines();
    return Lines(all.begin() + long(std::min(from, all.size())), all.end());
}

class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::g_registry = new Vorn::Registry();
        console = Vorn::DebugOverlay::Create();
    }
    void TearDown() override {
        Vorn::g_debugOverlay = nullptr;
        Vorn::DebugOverlay::s_consoleEnabled = false;
        Vorn::g_registry = nullptr;
        Vorn::g_timeSkew = 1.0f;
    }
    // Executes line as typed on the device; returns what it printed.
    Lines Run(const std::string& line) {
        std::size_t before = console->GetLineCount();
        console->Execute(line, nullptr);
        return NewLines(console, before);
    }

    Vorn::DebugOverlay* console = nullptr;
};

} // namespace ConsoleTest
