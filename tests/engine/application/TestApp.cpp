/*
 * Formats the log lines and opens the test window on the headless backend. The backend is chosen
 * by an environment variable set during static initialisation, before main and so before a test
 * can create a window.
 */
#include "TestApp.h"

#include "platform/Backend.h"

#include <cstdio>
#include <cstdlib>

namespace VornTest {
namespace {

// Every test of this program draws off-screen, whatever display the machine has.
const bool kHeadless = [] {
    setenv("VORN_PLATFORM", "headless", 1);
    return true;
}();

} // namespace

std::string Call(const char* name, int a) { return std::string(name) + "(" + std::to_string(a) + ")"; }

std::string Call(const char* name, int x, int y, int id) {
    return std::string(name) + "(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(id) + ")";
}

std::string Call(const char* name, float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s(%.3f)", name, double(value));
    return text;
}

HeadlessScreen::HeadlessScreen() {
    (void)kHeadless;
    window = Platform::CreateWindow("VornApplication");
}

HeadlessScreen::~HeadlessScreen() {
    // The main surface is released while its window still exists.
    Vorn::PlaybookSurface::ReleaseMainSurface();
    window.reset();
}

} // namespace VornTest
