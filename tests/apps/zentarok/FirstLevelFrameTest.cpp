// The frames around a level's start on the real program, headless at two screen classes: the frame that follows
// the loading screen's last one is the level's first, and it already runs the level's update and asks the game's
// script its five weapon questions, in that order. The application folder is the story runs' one (the main menu
// starts the first story level at once; taps skip the intro and the cut-scene) with three of its scripts extended
// to print what they do:
//   - the loading screen's question prints "QUESTION <n>" at each of its updates and answers at its eighth, as a
//     player who takes a moment; the level is built only after the answer;
//   - the first story level's script prints "LEVEL SCRIPT" when it has run (on the loader thread);
//   - the game's script prints "ASKED <name>" at each call of the level's progress (which the level's update asks
//     for the HUD) and of the five weapon questions.
// The frame times (VORN_FRAME_TIMES) go to the program's standard error, on one pipe with its console lines, so the
// output holds, after each frame's lines, a line of digits: the time that frame was shown. Driven by its frames
// (VORN_CLOCK=frames), the run starts no frame while the level is built.

#include "tests/apps/zentarok/RepackedRun.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ZentarokTest;

// What the level's first frame asks the game's script, in order: the progress (the level's update), then the five.
const std::vector<std::string> kFirstFrame = {"GetProgress", "CheckReload", "CheckAmmo", "CheckWeapon",
                                              "CheckWeaponSlowDown", "CheckNumBoughtWeapons"};

const char* const kTracedGame = "\nfor _, name in ipairs({'GetProgress', 'CheckReload', 'CheckAmmo', 'CheckWeapon',\n"
                                "                        'CheckWeaponSlowDown', 'CheckNumBoughtWeapons'}) do\n"
                                "    local asked = _G[name]\n"
                                "    _G[name] = function(...) print('ASKED ' .. name) return asked(...) end\n"
                                "end\n";

const char* const kTracedQuestion = "\nlocal answer, updates = Screen.Update, 0\n"
                                    "function Screen:Update(dt)\n"
                                    "    updates = updates + 1\n"
                                    "    print('QUESTION ' .. updates)\n"
                                    "    if updates >= 8 then answer(self, dt) end\n"
                                    "end\n";

const char* const kTracedLevel = "\nprint('LEVEL SCRIPT')\n";

// A line of the output and the frame it belongs to: the number of frame times before it.
struct OutputLine {
    std::string text;
    int frame;
};

class FirstLevelFrame : public RepackedRun, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The story runs' application folder with the three scripts extended.
    void PackApplication() {
        ExtractPackage(ZENTAROK_STORY_APP_DIR);
        for (const auto& [path, text] : {std::pair<const char*, const char*>{"GameLogic.lua", kTracedGame},
                                         {"menu/autoaim.lua", kTracedQuestion},
                                         {"maps/01_01.lua", kTracedLevel}}) {
            const std::string file = dir + "/stage/" + path;
            ASSERT_TRUE(std::filesystem::exists(file)) << file;
            std::ofstream(file, std::ios::app) << text;
        }
        PackStage();
    }

    // Plays the given frames with taps in the bottom-left corner that skip the intro and the cut-scene (in play
    // such a tap only nudges the player). The program's output goes through a pipe, which its frame times join;
    // the copy in the frame-times file lets the guard stop a run that shows nothing for a minute.
    int PlayTimed(const ScreenSize& screen, int frames) {
        std::string input;
        const std::string corner = " 0 5 " + std::to_string(screen.height - 5) + "\n";
        for (int frame = 300; frame <= 720; frame += 35)
            input += std::to_string(frame) + " touchdown" + corner + std::to_string(frame + 1) + " touchup" + corner;
        WriteSave(0, StartingSave(false));
        WriteFile("input.txt", input);
        // The shell becomes the program, so the guard's signals reach it; tee ends when the program's output does.
        return RunGuarded({"bash", "-c", "exec \"$0\" > >(exec tee \"$1\") 2>&1", program, FrameTimesPath()},
                          {"VORN_PLATFORM=headless", screen.Setting(), "VORN_FRAMES=" + std::to_string(frames),
                           "VORN_INPUT=" + dir + "/input.txt", "VORN_FRAME_TIMES=/dev/stderr"},
                          {0, 60});
    }

    // The output's lines, each with its frame; the frame times themselves are left out.
    std::vector<OutputLine> Lines(int* framesShown) {
        std::vector<OutputLine> lines;
        std::istringstream output(Output());
        int frame = 0;
        for (std::string line; std::getline(output, line);) {
            if (!line.empty() && std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
                ++frame;
            else
                lines.push_back({line, frame});
        }
        *framesShown = frame;
        return lines;
    }

    // The frames from one to another, each with its lines: what a failure shows.
    static std::string Frames(const std::vector<OutputLine>& lines, int from, int to) {
        std::string text;
        for (int frame = from; frame <= to; ++frame) {
            text += "frame " + std::to_string(frame) + ":\n";
            for (const OutputLine& line : lines)
                if (line.frame == frame)
                    text += "    " + line.text + "\n";
        }
        return text;
    }
};

TEST_P(FirstLevelFrame, FollowsTheLoadingScreenAndRunsTheLevelThenAsksTheFiveQuestions) {
    const ScreenSize& screen = GetParam();
    ASSERT_NO_FATAL_FAILURE(PackApplication());
    ASSERT_EQ(PlayTimed(screen, 1000), 0) << Output();
    int framesShown = 0;
    const std::vector<OutputLine> lines = Lines(&framesShown);
    auto find = [&](const std::string& prefix, bool last) {
        int at = -1;
        for (int i = 0; i < int(lines.size()); ++i)
            if (lines[i].text.rfind(prefix, 0) == 0 && (at < 0 || last))
                at = i;
        return at;
    };
    const int lastQuestion = find("QUESTION ", true), script = find("LEVEL SCRIPT", false),
              firstAsked = find("ASKED ", false);
    ASSERT_GE(lastQuestion, 0) << "the loading screen's question\n" << Output();
    ASSERT_GE(script, 0) << "the level's script\n" << Output();
    ASSERT_GE(firstAsked, 0) << "the level's frames\n" << Output();
    const int loadingFrame = lines[lastQuestion].frame, levelFrame = lines[firstAsked].frame;
    const std::string around = Frames(lines, loadingFrame - 8, std::max(loadingFrame, levelFrame) + 1);

    // The loading screen's frames while the question waits: one update of the question each, the eighth the last.
    ASSERT_EQ(lines[lastQuestion].text, "QUESTION 8") << around;
    for (const OutputLine& line : lines) {
        if (line.text.rfind("QUESTION ", 0) != 0)
            continue;
        EXPECT_EQ(line.frame, loadingFrame - 8 + std::stoi(line.text.substr(9))) << line.text << "\n" << around;
    }
    // The level is built after the answer and runs once it is built.
    EXPECT_LT(lastQuestion, script) << around;
    EXPECT_LT(script, firstAsked) << around;

    // The loading screen's last frame is followed directly by the level's first.
    EXPECT_EQ(levelFrame, loadingFrame + 1) << "the loading screen's last frame is " << loadingFrame << "\n"
                                            << around;
    ASSERT_LT(levelFrame + 1, framesShown) << "the run ends in the level\n" << around;

    // That frame, and the next, run the level's update and then ask the five questions, each once, in order.
    for (int frame : {levelFrame, levelFrame + 1}) {
        std::vector<std::string> asked;
        for (const OutputLine& line : lines)
            if (line.frame == frame && line.text.rfind("ASKED ", 0) == 0)
                asked.push_back(line.text.substr(6));
        EXPECT_EQ(asked, kFirstFrame) << "frame " << frame << "\n" << around;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstLevelFrame,
                         ::testing::Values(ScreenSize{480, 320, 1.0f}, ScreenSize{1024, 600, 2.0f}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
