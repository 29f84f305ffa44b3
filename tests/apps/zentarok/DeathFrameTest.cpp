// The frame in which the player dies, in the real first story level: the HUD draws it with the death's vignette,
// the red the corners of the screen take, which the frame before it does not have.
//
// The run uses the application folder whose main menu starts the first story level at once (StoryRun.h), with the
// waves held back. A line of Lua typed into the developer console has the level's next fixed step take the
// player's hit points, so that the step's grim reaper kills the player after the HUD's update of that frame, and
// print that it did. Runs alike up to their end, each one frame longer than the last, find the frame of that step:
// the first whose run printed it. Its picture is compared with the frame before it.

#include "tests/apps/zentarok/StoryRun.h"

#include <string>
#include <vector>

namespace {

using namespace ZentarokTest;

const char* const kHoldTheWaves[] = {"LevelPaused=true"};

class DeathFrame : public StoryRun {
protected:
    // How much redder than the rest of its colour a square of the picture is at each corner, on average.
    static std::vector<double> CornerRed(const Image& image) {
        constexpr int kSide = 8, kInset = 2;
        std::vector<double> red;
        for (int cx : {kInset, image.width - kInset - kSide})
            for (int cy : {kInset, image.height - kInset - kSide}) {
                double sum = 0;
                for (int y = cy; y < cy + kSide; ++y)
                    for (int x = cx; x < cx + kSide; ++x) {
                        const unsigned char* p = image.At(x, y);
                        sum += p[0] - (p[1] + p[2]) / 2.0;
                    }
                red.push_back(sum / (kSide * kSide));
            }
        return red;
    }
};

TEST_F(DeathFrame, TheFrameOfTheDeathIsDrawnWithTheVignette) {
    const ScreenSize screen{1024, 600, 2.0f};
    // The console opens, takes the line and closes before frame 900, so that no frame shows it. The line has the
    // next fixed step take the player's hit points before it runs and say so after it: the step's grim reaper
    // kills the player, after the HUD's update of that frame.
    constexpr int kFrame = 900;
    const std::string tilde = std::to_string(kFrame) + " keydown tilde\n" + std::to_string(kFrame) + " keyup tilde\n";
    const std::string line =
        "lua local t=Tick function Tick() Tick=t Player:SetHitPoints(0) t() print('KILL') end";
    const std::string input = ToTheLevel(screen, kHoldTheWaves) + tilde + TypeLine(kFrame, line, 1000) + tilde;

    // A frame runs a step or none, as the time it adds up comes to one: the runs end one frame later each, until
    // one ends with the frame of the step that killed.
    Image before, dying;
    for (int frames = kFrame; frames < kFrame + 5; ++frames) {
        ASSERT_EQ(Play(screen, input, frames), 0) << Output();
        Image& last = Printed("KILL").empty() ? before : dying;
        ASSERT_TRUE(ReadPng(dir + "/last.png", last));
        if (&last == &dying)
            break;
        ASSERT_NE(frames, kFrame + 4) << "no step in five frames\n" << Output();
    }
    ASSERT_GT(before.width, 0) << "the line ran before the frame it was typed for";

    const std::vector<double> alive = CornerRed(before), dead = CornerRed(dying);
    for (std::size_t corner = 0; corner < alive.size(); ++corner)
        EXPECT_GT(dead[corner], alive[corner] + 40) << "corner " << corner << ": the vignette's red";
}

} // namespace
