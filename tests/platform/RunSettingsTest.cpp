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
    const Case cases[] = {
        {"1024x600", true, 1024, 600},  {"800X480", true, 800, 480}, {"1x1", true, 1, 1},
        {"16384x16384", true, 16384, 16384},
        {"16385x600", false, 0, 0},     {"0x600", false, 0, 0},      {"1024x", false, 0, 0},
        {"x600", false, 0, 0},          {"1024*600", false, 0, 0},   {"1024x600x", false, 0, 0},
        {"-1024x600", false, 0, 0},     {" 1024x600", false, 0, 0},  {"", false, 0, 0},
        {"99999999999999999999x1", false, 0, 0},
    };
    for (const Case& c : cases) {
        int width = -7, height = -7;
        EXPECT_EQ(ParseScreenSize(c.text, width, height), c.ok) << c.text;
        EXPECT_EQ(width, c.ok ? c.width : -7) << c.text;
        EXPECT_EQ(height, c.ok ? c.height : -7) << c.text;
    }
    int width = 0, height = 0;
    EXPECT_FALSE(ParseScreenSize(nullptr, width, height));
}

} // namespace
} // namespace Platform
