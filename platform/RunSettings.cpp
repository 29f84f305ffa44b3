/*
 * Turns the VORN_ environment variables into one RunSettings, checking each numeric one before it
 * replaces the default. GetRunSettings runs ReadSettings on its first call and hands out the same
 * object from then on, so a later change to the environment goes unseen. The integer parsers write
 * their outputs only on success, which is why a refused value leaves the default in place and the
 * console line can print it.
 */
#include "platform/RunSettings.h"

#include "platform/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {
namespace {

// Takes one run of decimal digits at cursor and moves cursor past it, so the caller can check what
// follows. strtol alone would also accept leading blanks and a sign; the digit test refuses " 5",
// "+5" and "-5".
bool ParseBoundedInt(const char*& cursor, long low, long high, long& out) {
    if (*cursor < '0' || *cursor > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(cursor, &end, 10);
    if (errno != 0 || value < low || value > high)
        return false;
    cursor = end;
    out = value;
    return true;
}

RunSettings ReadSettings() {
    RunSettings settings;
    if (const char* screen = std::getenv("VORN_SCREEN"); screen && *screen) {
        if (!ParseScreenSize(screen, settings.screenWidth, settings.screenHeight))
            Platform::Log("platform: VORN_SCREEN \"%s\" is not WxH; using %dx%d", screen, settings.screenWidth,
                          settings.screenHeight);
        else if (FitScreenSize(settings.screenWidth, settings.screenHeight))
            Platform::Log("platform: VORN_SCREEN \"%s\" is larger than %d on a side; using %dx%d", screen,
                          kMaxScreenSide, settings.screenWidth, settings.screenHeight);
    }
    if (const char* frames = std::getenv("VORN_FRAMES"); frames && *frames) {
        const char* cursor = frames;
        long count = 0;
        // A limit of 0 is valid and differs from the -1 that means none; the end-of-string check
        // refuses "100x".
        if (ParseBoundedInt(cursor, 0, 1000000000L, count) && *cursor == '\0')
            settings.frameLimit = count;
        else
            Platform::Log("platform: VORN_FRAMES \"%s\" is not a frame count; running without a limit", frames);
    }
    if (const char* pacing = std::getenv("VORN_PACING"); pacing && *pacing) {
        const char* cursor = pacing;
        long rate = 0;
        if (ParseBoundedInt(cursor, 0, 1000, rate) && *cursor == '\0')
            settings.pacingRate = int(rate);
        else
            Platform::Log("platform: VORN_PACING \"%s\" is not 0 to 1000 frames a second; using %d", pacing,
                          settings.pacingRate);
    }
    if (const char* shot = std::getenv("VORN_SCREENSHOT"))
        settings.screenshotPath = shot;
    if (const char* input = std::getenv("VORN_INPUT"))
        settings.inputPath = input;
    if (const char* times = std::getenv("VORN_FRAME_TIMES"))
        settings.frameTimesPath = times;
    if (const char* clock = std::getenv("VORN_CLOCK"); clock && *clock) {
        if (std::strcmp(clock, "frames") == 0)
            settings.frameClock = true;
        else if (std::strcmp(clock, "monotonic") != 0)
            Platform::Log("platform: VORN_CLOCK \"%s\" is neither frames nor monotonic; using monotonic", clock);
    }
    if (const char* sound = std::getenv("VORN_SOUND"))
        settings.soundPath = sound;
    if (const char* seed = std::getenv("VORN_SEED"); seed && *seed) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(seed, &end, 10);
        // Text without digits leaves end at the start, which is not the terminator because seed is
        // non-empty. errno catches numbers beyond 64 bits, the comparison those from 4294967296
        // up.
        if (errno == 0 && *end == '\0' && seed[0] != '-' && value <= 0xFFFFFFFFull)
            settings.seed = (long long)value;
        else
            Platform::Log("platform: VORN_SEED \"%s\" is not 0 to 4294967295; the wall clock seeds the run", seed);
    }
    return settings;
}

} // namespace

bool ParseScreenSize(const char* text, int& width, int& height) {
    if (!text)
        return false;
    const char* cursor = text;
    long w = 0, h = 0;
    if (!ParseBoundedInt(cursor, 1, 16384, w) || (*cursor != 'x' && *cursor != 'X'))
        return false;
    ++cursor;
    if (!ParseBoundedInt(cursor, 1, 16384, h) || *cursor != '\0')
        return false;
    // Stored only once both sides have passed, so "800x" does not change width.
    width = int(w);
    height = int(h);
    return true;
}

bool FitScreenSize(int& width, int& height, int limit) {
    if (width <= limit && height <= limit)
        return false;
    if (width <= 0 || height <= 0 || limit <= 0)
        return false;
    // 64-bit products: sides up to INT_MAX cannot overflow.
    if (width >= height) {
        // The shorter side is computed first, while width still holds the old value: 8000x6000 at
        // limit 4096 gives 6000 * 4096 / 8000 = 3072, hence 4096x3072. For 16384x1 the division
        // gives 0, so the side is held at 1.
        height = int(std::max<long long>(1, (long long)height * limit / width));
        width = limit;
    } else {
        width = int(std::max<long long>(1, (long long)width * limit / height));
        height = limit;
    }
    return true;
}

const RunSettings& GetRunSettings() {
    static const RunSettings settings = ReadSettings();
    return settings;
}

} // namespace Platform
