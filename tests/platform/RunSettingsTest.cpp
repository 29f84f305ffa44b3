/*
 * Runs the decisions made before a run starts through tables of cases: text turned into a screen
 * size, a size held to a largest side, and a backend picked from an asked name and whether there
 * is a display. The functions hand back results through reference parameters as well as a return
 * value, so the loops seed those variables first and check both.
 */
#include "platform/Backend.h"
#include "platform/RunSettings.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

TEST(RunSettings, ScreenSizeParse) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // Each side must be 1 to 16384, split by x or X, and the whole text must match: a sign, a
    // leading space or a trailing x refuses it. The twenty-digit width checks that overflow is
    // refused and does not wrap into a valid number.
    const Case cases[] = {
        {"1024x600", true, 1024, 600},  {"800X480", true, 800, 480}, {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384},
        {"16385x600", false, 0, 0},     {"0x600", false, 0, 0},      {"1024x", false, 0, 0},
        {"x600", false, 0, 0},          {"1024*600", false, 0, 0},   {"1024x600x", false, 0, 0},
        {"-1024x600", false, 0, 0},     {" 1024x600", false, 0, 0},  {"", false, 0, 0},
        {"99999999999999999999x1", false, 0, 0},
    };
    for (const Case& c : cases) {
        // No row expects -7, so a refused text that still wrote to either output would show here.
        int width = -7, height = -7;
        EXPECT_EQ(ParseScreenSize(c.text, width, height), c.ok) << c.text;
        EXPECT_EQ(width, c.ok ? c.width : -7) << c.text;
        EXPECT_EQ(height, c.ok ? c.height : -7) << c.text;
    }
    int width = 0, height = 0;
    EXPECT_FALSE(ParseScreenSize(nullptr, width, height));
}

// A screen too large to draw in reasonable time is scaled down to the largest side allowed, its shape kept.
TEST(RunSettings, ScreenSizeFitsTheLargestSide) {
    struct Case {
        int width, height;
        bool changed;
        int fittedWidth, fittedHeight;
    };
    // Both sides shrink by 4096 over the larger one: 8192x4800 is halved to 4096x2400. For 16384x2
    // the factor is a quarter, which would leave half a pixel of height, so 1 is expected.
    const Case cases[] = {
        {1024, 600, false, 1024, 600},
        {4096, 4096, false, 4096, 4096},
        {16384, 16384, true, 4096, 4096},
        {8192, 4800, true, 4096, 2400},
        {4800, 8192, true, 2400, 4096},
        {4097, 1, true, 4096, 1},
        {16384, 2, true, 4096, 1},     // never below one pixel
        {1, 16384, true, 1, 4096},
    };
    for (const Case& c : cases) {
        int width = c.width, height = c.height;
        EXPECT_EQ(FitScreenSize(width, height), c.changed) << c.width << "x" << c.height;
        EXPECT_EQ(width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fittedHeight) << c.width << "x" << c.height;
    }
    int width = 3000, height = 2000;
    // The third argument replaces the usual limit of 4096: 3000 is halved to 1500, and 2000
    // follows to 1000.
    EXPECT_TRUE(FitScreenSize(width, height, 1500));
    EXPECT_EQ(width, 1500);
    EXPECT_EQ(height, 1000);
}

TEST(RunSettings, BackendChoiceReportsUnknownNames) {
    struct Case {
        const char* asked;
        bool display;
        Backend chosen;
        bool known;
    };
    // A known name wins over the display flag. A null or empty name counts as known and the
    // display decides; an unknown one also falls back on the display but is reported. Names match
    // exactly, so a capital or a trailing space makes them unknown.
    const Case cases[] = {
        {"sdl", false, Backend::Sdl, true},          {"headless", true, Backend::Headless, true},
        {nullptr, true, Backend::Sdl, true},         {nullptr, false, Backend::Headless, true},
        {"", true, Backend::Sdl, true},              {"x11", true, Backend::Sdl, false},
        {"Headless", false, Backend::Headless, false}, {"headless ", true, Backend::Sdl, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that never sets it fails.
        bool known = !c.known;
        EXPECT_EQ(ChooseBackend(c.asked, c.display, known), c.chosen) << (c.asked ? c.asked : "(unset)");
        EXPECT_EQ(known, c.known) << (c.asked ? c.asked : "(unset)");
    }
}

} // namespace
} // namespace Platform
