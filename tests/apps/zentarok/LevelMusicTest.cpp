// The music of the levels, heard through the real program: the developer console's "music" asks the game's audio
// manager which track its live music channel plays, and the analytics log (switched on from the console) shows the
// timed events that start and end. A story level plays its map's story track instead of the menu's; a survival map
// plays the survival track and starts its timed event, from the first frame, even while the first tutorial page
// holds the game, and the run's end ends the event.

#include "tests/apps/zentarok/ProgramRun.h"

#include <sstream>

namespace {

using namespace ZentarokTest;

// The seeded save of a player who has seen the tutorials and answered the first-run questions.
std::string SeasonedSave() {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">"
           "<key name=\"firstrun\" type=\"bool\">false</key><key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">false</key>"
           "<key name=\"fixedvpad\" type=\"bool\">true</key><key name=\"pausedone\" type=\"bool\">true</key>"
           "<key name=\"sound\" type=\"int\">0</key><key name=\"sfx\" type=\"int\">0</key></node>"
           "<node name=\"tutorial\">" + tutorials + "</node></node></registry>";
}

class LevelMusic : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        appDir = ZENTAROK_LEVEL_APP_DIR;
    }

    // A line of the developer console at a frame: the console opens, takes the line and closes.
    void Console(int frame, const std::string& line) {
        input += std::to_string(frame) + " keydown tilde\n" + std::to_string(frame) + " keyup tilde\n";
        input += TypeLine(frame + 1, line, 40);
        const int end = frame + 3 + int(line.size()) / 40;
        input += std::to_string(end) + " keydown tilde\n" + std::to_string(end) + " keyup tilde\n";
    }
    void Tap(int frame, int x, int y, int id = 3) {
        input += std::to_string(frame) + " touchdown " + std::to_string(id) + " " + std::to_string(x) + " " +
                 std::to_string(y) + "\n";
        input += std::to_string(frame + 1) + " touchup " + std::to_string(id) + " " + std::to_string(x) + " " +
                 std::to_string(y) + "\n";
    }

    void Play(int frames) {
        WriteFile("input.txt", input);
        ASSERT_EQ(Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                                  "VORN_FRAMES=" + std::to_string(frames), "VORN_INPUT=" + dir + "/input.txt"}),
                  0)
            << Output();
    }

    // What "music" answered, in order ("menu.ogg", "none", ...).
    std::vector<std::string> MusicAnswers() {
        std::vector<std::string> answers;
        std::istringstream lines(Output());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("music: ", 0) == 0)
                answers.push_back(line.substr(7));
        return answers;
    }

    std::string input = kSkipTheIntro;
};

// Start in the main menu reaches story level 1 (the demo's Mars field in this application folder).
TEST_F(LevelMusic, AStoryLevelPlaysTheStoryTrackOfItsMapAndStartsNoTimedEvent) {
    WriteSave(0, SeasonedSave());
    Console(520, "regset /config/analyticslog true");
    Console(530, "music");
    Tap(560, 340, 297);                 // START
    Tap(660, 5, 595);                   // skips the cut-scene
    Console(1000, "music");
    Console(1150, "music");
    Play(1200);
    std::vector<std::string> answers = MusicAnswers();
    ASSERT_EQ(answers.size(), 3u) << Output();
    EXPECT_EQ(answers[0], "menu.ogg") << "the main menu's track, before the level";
    EXPECT_EQ(answers[2], "story-mars.ogg") << Output();
    EXPECT_NE(Output().find("analytics: event Story 1 started"), std::string::npos) << "the log is on";
    EXPECT_EQ(Output().find("analytics: start "), std::string::npos) << "story levels time nothing";
}

// A first start that goes to the Mars survival map: the first tutorial page opens with the level and pauses it,
// and the map's music and timed event start all the same.
TEST_F(LevelMusic, ASurvivalMapPlaysTheSurvivalTrackAndStartsItsTimedEventUnderTheFirstTutorialPage) {
    Console(520, "regset /config/analyticslog true");
    Tap(560, 340, 367);                 // SURVIVAL
    Tap(600, 680, 297);                 // RED DUNES (Mars)
    Tap(720, 130, 357, 0);              // YES to auto-aim
    Tap(790, 130, 357, 0);
    Console(1000, "music");
    Console(1150, "music");
    Play(1200);
    std::vector<std::string> answers = MusicAnswers();
    ASSERT_EQ(answers.size(), 2u) << Output();
    EXPECT_EQ(answers[1], "survival.ogg") << Output();
    EXPECT_NE(Output().find("analytics: start Survival Mars"), std::string::npos) << Output();
}

// A seasoned player's run on the Mars survival map ends with the player's death: the run's summary ends the timed
// event its map started.
TEST_F(LevelMusic, ASurvivalRunEndsItsTimedEventWhenThePlayerDies) {
    WriteSave(0, SeasonedSave());
    Console(520, "regset /config/analyticslog true");
    Tap(560, 340, 367);                 // SURVIVAL
    Tap(600, 680, 297);                 // RED DUNES (Mars)
    input += "700 keydown left\n";    // held: the game does not pause itself for want of a touch
    Console(1000, "lua Player:SetHitPoints(0)");
    Play(1200);
    const std::string output = Output();
    const size_t started = output.find("analytics: start Survival Mars");
    const size_t died = output.find("analytics: event Survival death");
    const size_t ended = output.find("analytics: end Survival Mars");
    ASSERT_NE(started, std::string::npos) << output;
    ASSERT_NE(died, std::string::npos) << "the run ended" << output;
    ASSERT_NE(ended, std::string::npos) << output;
    EXPECT_LT(started, died);
    EXPECT_LT(died, ended) << "ended with the run's summary";
    EXPECT_EQ(output.find("analytics: end Survival Mars", ended + 1), std::string::npos) << "once";
}

} // namespace
