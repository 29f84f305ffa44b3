#pragma once
// The runs of the real first story level on a screen of any size (StoryViewTest, MousePlayTest): the application
// folder whose main menu starts that level at once, a save that has answered the first-run questions and seen every
// tutorial page, Lua lines typed into the developer console at the start (they wait for the level), and the lines
// "VIEW <player x> <player y> <centre x> <centre y> <map width> <map height>" those lines print read back. The view
// is placed from that centre as the map places it: centred on it, but never beyond the map.

#include "tests/apps/zentarok/ProgramRun.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ZentarokTest {

// A screen: its size and the game scale its resolution class gives (2 from 580 pixels up, 1.5 from 435, else 1).
struct ScreenSize {
    int width, height;
    float scale;
    std::string Setting() const { return "VORN_SCREEN=" + std::to_string(width) + "x" + std::to_string(height); }
};

// Floating pads, no sound, every tutorial page seen, the auto-aim question answered either way.
inline std::string StartingSave(bool autoAim) {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">"
           "<key name=\"firstrun\" type=\"bool\">false</key><key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">" + std::string(autoAim ? "true" : "false") +
           "</key>"
           "<key name=\"fixedvpad\" type=\"bool\">false</key><key name=\"pausedone\" type=\"bool\">true</key>"
           "<key name=\"sound\" type=\"int\">0</key><key name=\"sfx\" type=\"int\">0</key></node>"
           "<node name=\"tutorial\">" + tutorials + "</node></node></registry>";
}

struct View {
    double x, y;         // the player, world units
    double cx, cy;       // the view's centre as the script last set it
    double mapW, mapH;
};

// The camera offset on one axis, as the map computes it from a centre: int(min(max(p, view x 0.5), map x scale -
// view / 2) - view / 2) with p the centre truncated and scaled, the halves of the view integer ones. The view never
// reaches past the map's right or bottom edge, nor, on a map at least as large as the view, its left or top edge.
inline int CameraOffset(double centre, int view, double map, float scale) {
    float p = float(int(centre)) * scale;
    float c = std::max(p, float(view) * 0.5f);
    c = std::min(c, float(map) * scale - float(view / 2));
    return int(c - float(view / 2));
}

class StoryRun : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        appDir = ZENTAROK_STORY_APP_DIR;
    }

    // The input up to the level: the given Lua lines, typed while the start-up loads (they wait for the level), then
    // taps in the bottom-left corner that skip the intro and the cut-scene and close the loading screen (in play
    // such a tap only nudges the player).
    template <std::size_t N>
    static std::string ToTheLevel(const ScreenSize& screen, const char* const (&luaLines)[N]) {
        std::string input;
        int frame = 100;
        for (const char* line : luaLines) {
            input += ConsoleLine(frame, std::string("lua ") + line);
            frame += 20;
        }
        const std::string corner = " 0 5 " + std::to_string(screen.height - 5) + "\n";
        for (frame = 300; frame <= 720; frame += 35)
            input += std::to_string(frame) + " touchdown" + corner + std::to_string(frame + 1) + " touchup" + corner;
        return input;
    }

    static std::string ConsoleLine(int frame, const std::string& line) { return ConsoleSession(frame, {line}); }

    // Lines typed while the console is open once: the game stands still meanwhile, so a "dump" and a line of Lua
    // (which runs as the console closes, before the next step) both see the state the last frame left.
    static std::string ConsoleSession(int frame, const std::vector<std::string>& lines) {
        constexpr int kKeysPerFrame = 40;
        std::string text = std::to_string(frame) + " keydown tilde\n" + std::to_string(frame) + " keyup tilde\n";
        int at = frame + 1;
        for (const std::string& line : lines) {
            text += TypeLine(at, line, kKeysPerFrame);
            at += int(line.size()) / kKeysPerFrame + 2;
        }
        return text + std::to_string(at) + " keydown tilde\n" + std::to_string(at) + " keyup tilde\n";
    }

    // One leg of a walk: the pad pushed this way (dx and dy each -1, 0 or 1) for this many frames.
    struct Leg {
        int dx, dy, frames;
    };
    // The input of a walk from the given frame: the pad pressed low on the left half with the touch id and pushed an
    // eighth of the screen's width for each leg, let go and pressed again between legs. Gives the frame after the
    // last leg.
    static int Walk(const ScreenSize& screen, int touch, const std::vector<Leg>& legs, int frame, std::string& input) {
        const int padX = screen.width / 4, padY = screen.height * 3 / 4, push = screen.width / 8;
        const std::string id = " " + std::to_string(touch) + " ";
        for (const Leg& leg : legs) {
            const std::string at = id + std::to_string(padX) + " " + std::to_string(padY) + "\n";
            input += std::to_string(frame - 1) + " touchup" + at + std::to_string(frame) + " touchdown" + at;
            input += std::to_string(frame + 2) + " touchmove" + id + std::to_string(padX + leg.dx * push) + " " +
                     std::to_string(padY + leg.dy * push) + "\n";
            frame += leg.frames;
        }
        return frame;
    }

    int Play(const ScreenSize& screen, const std::string& input, int frames, bool autoAim = false) {
        WriteSave(0, StartingSave(autoAim));
        WriteFile("input.txt", input);
        return Run({program}, {"VORN_PLATFORM=headless", screen.Setting(), "VORN_FRAMES=" + std::to_string(frames),
                               "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    }

    // What follows the word on each line of the output that begins with it, one stream a line.
    std::vector<std::istringstream> Printed(const std::string& word) {
        std::vector<std::istringstream> printed;
        std::istringstream lines(Output());
        for (std::string line, first; std::getline(lines, line);) {
            std::istringstream fields(line);
            if (fields >> first && first == word)
                printed.push_back(std::move(fields));
        }
        return printed;
    }

    std::vector<View> Views() {
        std::vector<View> views;
        std::istringstream lines(Output());
        std::string line, word;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            View v;
            if (fields >> word && word == "VIEW" && fields >> v.x >> v.y >> v.cx >> v.cy >> v.mapW >> v.mapH &&
                v.x >= 0)
                views.push_back(v);
        }
        return views;
    }

    // Where the player is drawn on the screen.
    static void ScreenPosition(const View& v, const ScreenSize& screen, double* x, double* y) {
        *x = v.x * screen.scale - CameraOffset(v.cx, screen.width, v.mapW, screen.scale);
        *y = v.y * screen.scale - CameraOffset(v.cy, screen.height, v.mapH, screen.scale);
    }

    // The player of a sample is drawn on the screen, a margin in from its edges (at an edge of the map the player
    // stands 10 units inside it, and the view shows that edge).
    static void ExpectDrawnInView(const View& v, const ScreenSize& screen) {
        double x = 0, y = 0;
        ScreenPosition(v, screen, &x, &y);
        const double margin = 8 * screen.scale;
        EXPECT_TRUE(x >= margin && x <= screen.width - margin && y >= margin && y <= screen.height - margin)
            << "the player at " << v.x << ", " << v.y << " is drawn at " << x << ", " << y;
    }
};

// The soldier's olive green, which neither the Mars ground nor the HUD has, within a box around a screen point.
inline int SoldierPixels(const Image& image, double x, double y, int half) {
    int count = 0;
    for (int py = std::max(0, int(y) - half); py < std::min(image.height, int(y) + half); ++py)
        for (int px = std::max(0, int(x) - half); px < std::min(image.width, int(x) + half); ++px) {
            const unsigned char* p = image.At(px, py);
            count += p[1] > p[0] + 10 && p[1] > p[2] + 10;
        }
    return count;
}

} // namespace ZentarokTest
