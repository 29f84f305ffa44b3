// A play-through of the whole game with the real program under scripted input, as a player would go: the first
// start, the main menu, the first story level with auto-aim (moving, firing, killing, a pause and a resume) won,
// its summary; a second start that finds that progress, the shop with a purchase; the next level with a pickup, a
// death and a restart; and, from another first start, a survival map. The runs of the story share one data
// folder, so progress carries from run to run through the save, and each run ends on the screen of its step (the
// program writes its last frame).
//
// The runs use the application folder in which the demo level stands as story level 1 and a short arena as story
// level 2 (see CMakeLists.txt): the real first level takes minutes to win, and dying by standing still in a real
// level takes well over a minute. Frames come no faster than 60 a second but slower on a loaded machine, so a step
// that must come after something is timed generously or its input is repeated where repeating does no harm
// (the back key closes a tutorial page and does nothing in play or on the summary), and the checks read the save's registry keys
// and the parts of the screen that do not depend on where the monsters happened to be.

#include "tests/apps/zentarok/ProgramRun.h"
#include "tests/support/GoldenImage.h"

#include <algorithm>

namespace {

using namespace ZentarokTest;

// Places on the 1024 x 600 screen (the menus lay their buttons out from the screen size).
struct Point {
    int x, y;
};
constexpr Point kStart{340, 297}, kContinue{680, 297}, kSurvival{340, 367}, kShop{680, 367};
constexpr Point kShopItemsTab{512, 214}, kShopBuy{512, 406};
constexpr Point kSurvivalMars{680, 297};
constexpr Point kCorner{5, 595};                          // skips a movie
constexpr Point kAutoAimYes{130, 357};
constexpr Point kGotIt{512, 448};                         // the first tutorial page's only button
constexpr Point kPauseBox{512, 300};                      // the middle of the view pauses the game
constexpr Point kResume{340, 317};
constexpr Point kTryAgain{342, 426};                      // the death summary's TRY AGAIN
constexpr Point kMovePad{150, 450}, kAimPad{870, 450};

// The timed input of one run.
class InputScript {
public:
    InputScript& Line(long frame, const std::string& event) {
        text += std::to_string(frame) + " " + event + "\n";
        return *this;
    }
    InputScript& Touch(long frame, const char* kind, int id, Point at) {
        return Line(frame, std::string(kind) + " " + std::to_string(id) + " " + std::to_string(at.x) + " " +
                               std::to_string(at.y));
    }
    // A press and a release on the next frame, with a touch id that holds nothing else.
    InputScript& Tap(long frame, Point at, int id = 3) {
        return Touch(frame, "touchdown", id, at).Touch(frame + 1, "touchup", id, at);
    }
    InputScript& Key(long frame, const char* key) {
        return Line(frame, std::string("keydown ") + key).Line(frame, std::string("keyup ") + key);
    }
    // The back key (Backspace) from `first` to `last` every `every` frames: it closes a tutorial page that a first
    // kill, bite or pickup opens, and does nothing in play (unlike Escape, which pauses) or on the summary.
    InputScript& Escapes(long first, long last, long every) {
        for (long frame = first; frame <= last; frame += every)
            Key(frame, "back");
        return *this;
    }
    // A floating pad taken at `at` and pushed by (dx, dy).
    InputScript& HoldPad(long frame, int id, Point at, int dx, int dy) {
        return Touch(frame, "touchdown", id, at).Touch(frame + 5, "touchmove", id, {at.x + dx, at.y + dy});
    }
    // Pauses through the middle of the view, after the back key that closes a tutorial page which may be open.
    InputScript& Pause(long frame) { return Key(frame, "back").Tap(frame + 2, kPauseBox, 2); }

    std::string text;
};

// From the start-up to the main menu (the taps in the corner skip the intro whenever it starts).
InputScript ToTheMainMenu() {
    InputScript input;
    input.text = kSkipTheIntro;
    return input;
}

// The value of a registry key ("/krellix/shop/12") in a save's text; empty when the save has no such key.
std::string SavedValue(const std::string& save, const std::string& path) {
    std::size_t begin = 0, end = save.size();
    std::size_t from = 1;
    bool root = true;
    for (;;) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            break;
        std::string name = root ? path.substr(0, slash) : path.substr(from, slash - from);
        root = false;
        std::size_t open = save.find("<node name=\"" + name + "\">", begin);
        if (open == std::string::npos || open >= end)
            return "";
        begin = save.find('>', open) + 1;
        // The node ends at its own closing tag: count the nodes opened and closed inside it.
        std::size_t at = begin;
        for (int depth = 1; depth > 0;) {
            std::size_t inner = save.find("<node ", at), close = save.find("</node>", at);
            if (close == std::string::npos)
                return "";
            if (inner != std::string::npos && inner < close) {
                std::size_t tagEnd = save.find('>', inner);
                depth += save[tagEnd - 1] == '/' ? 0 : 1;
                at = tagEnd + 1;
            } else {
                --depth;
                at = close + 7;
            }
        }
        end = at;
        from = slash + 1;
    }
    std::size_t key = save.find("<key name=\"" + path.substr(from) + "\"", begin);
    if (key == std::string::npos || key >= end)
        return "";
    std::size_t value = save.find('>', key) + 1;
    return save.substr(value, save.find('<', value) - value);
}

int SavedInt(const std::string& save, const std::string& path) {
    std::string value = SavedValue(save, path);
    return value.empty() ? -1 : std::atoi(value.c_str());
}

// A button's plate: 320 x 56 from its top left corner.
VornTest::GoldenPart Plate(int x, int y) { return {x, y, 320, 56}; }

class PlayThrough : public ProgramRun {
protected:
    // One run of the program to the given frame; the screen of its last frame is read into `screen` (RGBA rows).
    void Play(const InputScript& input, int frames) {
        WriteFile("input.txt", input.text);
        int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                                     "VORN_FRAMES=" + std::to_string(frames), "VORN_INPUT=" + dir + "/input.txt",
                                     "VORN_SCREENSHOT=" + dir + "/last.png"});
        ASSERT_EQ(status, 0) << Output();
        EXPECT_EQ(Output().find("cannot be played"), std::string::npos) << Output();
        EXPECT_EQ(Output().find("rror"), std::string::npos) << "a script error: " << Output();
        ASSERT_TRUE(VornTest::ReadPng(dir + "/last.png", screen, width, height));
        ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    }

    // The text of the save written last (the one that counts the most saves).
    std::string LatestSave() {
        std::string latest;
        int most = -1;
        for (int slot = 0; slot < 3; ++slot) {
            std::string save = ReadSave(slot);
            int count = SavedInt(save, "/krellix/savecount");
            if (!save.empty() && count > most) {
                most = count;
                latest = save;
            }
        }
        return latest;
    }

    std::vector<uint8_t> screen;
    int width = 0, height = 0;
    Image image;
};

TEST_F(PlayThrough, TheStoryFromTheFirstStartToADeathInTheNextLevelAndItsRestart) {
    appDir = ZENTAROK_LEVEL_APP_DIR;

    // 1. The first start: the main menu, START, the level's cut-scene skipped, YES to auto-aim on the loading
    // screen, the first tutorial page closed. Then the player holds both pads: moves to the upper right and fires
    // where auto-aim points. A tap in the middle pauses at once; RESUME goes on; the level is won by killing
    // every monster (about 25 seconds), and the summary waits.
    InputScript first = ToTheMainMenu();
    first.Tap(540, kStart, 0).Tap(640, kCorner, 0).Tap(770, kAutoAimYes, 0);
    for (long frame : {900, 930, 960})
        first.Tap(frame, kGotIt, 0);
    first.HoldPad(1000, 0, kMovePad, 50, -40).HoldPad(1020, 1, kAimPad, 60, -50);
    first.Pause(1040).Tap(1100, kResume, 2).Escapes(1130, 2520, 30);
    Play(first, 2520);
    std::string save = LatestSave();
    EXPECT_EQ(SavedValue(save, "/krellix/settings/autoaim"), "true") << save;
    EXPECT_EQ(SavedValue(save, "/krellix/settings/pausedone"), "true") << "the pause";
    EXPECT_EQ(SavedValue(save, "/krellix/tutorial/1"), "true");
    EXPECT_EQ(SavedInt(save, "/krellix/story/won"), 1) << "won after the resume";
    EXPECT_EQ(SavedInt(save, "/krellix/storyreached"), 2);
    EXPECT_GE(SavedInt(save, "/krellix/story/1"), 155) << "the five monsters' points";
    const int cashAfterTheLevel = SavedInt(save, "/krellix/cash");
    EXPECT_GE(cashAfterTheLevel, 300 + 160) << "the start's cash and the level's reward";
    // The summary: NEXT LEVEL, RESTART and MAIN MENU under the numbers, over the dimmed level.
    VornTest::ExpectGoldenWithin("playthrough_level_won", screen, width, height,
                                 {Plate(182, 363), Plate(522, 363), Plate(352, 433)});

    // 2. A second start finds the progress: the shop shows the cash the level left; the second tab's first item,
    // a grenade, is bought, and the save holds one more and the cash less its price.
    InputScript second = ToTheMainMenu();
    second.Tap(540, kShop).Tap(580, kShopItemsTab).Tap(620, kShopBuy);
    Play(second, 680);
    save = LatestSave();
    EXPECT_EQ(SavedInt(save, "/krellix/cash"), cashAfterTheLevel - 80) << save;
    EXPECT_EQ(SavedInt(save, "/krellix/shop/12"), 4) << "three grenades at the start and the one bought";
    // The shop's tabs, the entry shown and the buttons (its heading and cash stand over the logo, which the menu
    // may hide on this page).
    VornTest::ExpectGoldenWithin("playthrough_shop", screen, width, height, {{180, 150, 664, 320}});

    // 3. CONTINUE starts the next level, where cash lies under the player's feet. The player keeps the move pad
    // held still (taken again and again, so that it is held once the level is up and the idle pause never comes)
    // and is soon killed; TRY AGAIN restarts the level (after the back key, which closes a page the summary may not
    // have replaced yet), and a tap in the middle pauses it.
    InputScript third = ToTheMainMenu();
    third.Tap(540, kContinue).Touch(900, "touchdown", 0, kMovePad);
    for (long frame = 930; frame <= 1500; frame += 30)
        third.Touch(frame, "touchmove", 0, kMovePad).Key(frame + 15, "back");
    third.Key(1558, "back").Tap(1560, kTryAgain).Key(1618, "back").Tap(1620, kTryAgain).Pause(1840);
    Play(third, 1900);
    save = LatestSave();
    EXPECT_EQ(SavedInt(save, "/krellix/arena/starts"), 2) << "the level and its restart";
    EXPECT_EQ(SavedValue(save, "/krellix/tutorial/3"), "true") << "the cash picked up";
    EXPECT_GE(SavedInt(save, "/krellix/cash"), cashAfterTheLevel - 80 + 10) << "the cash of the level";
    EXPECT_EQ(SavedInt(save, "/krellix/story/won"), 1) << "the death wins nothing";
    EXPECT_EQ(SavedInt(save, "/krellix/storyreached"), 2);
    // The pause page over the restarted level: RESUME, RESTART, SOUND, PADS and QUIT TO MENU (the ammunition
    // button's label depends on the weapon in hand).
    VornTest::ExpectGoldenWithin("playthrough_paused", screen, width, height,
                                 {Plate(182, 289), Plate(522, 289), Plate(182, 359), Plate(522, 359), Plate(522, 429)});
}

// A first start that goes to a survival map (Mars): YES to auto-aim, and the player moves and fires at the
// waves.
TEST_F(PlayThrough, ASurvivalMapFromTheMainMenu) {
    appDir = ZENTAROK_LEVEL_APP_DIR;
    InputScript input = ToTheMainMenu();
    input.Tap(540, kSurvival).Tap(580, kSurvivalMars).Tap(700, kAutoAimYes, 0).Tap(770, kAutoAimYes, 0);
    input.HoldPad(900, 0, kMovePad, 50, -40).HoldPad(920, 1, kAimPad, 60, -50).Escapes(960, 1380, 30);
    Play(input, 1400);
    std::string save = LatestSave();
    EXPECT_EQ(SavedValue(save, "/krellix/settings/autoaim"), "true") << save;
    EXPECT_EQ(SavedValue(save, "/krellix/mission/survival/0"), "true") << "the Mars survival map was played";
    EXPECT_EQ(SavedInt(save, "/krellix/storyreached"), 1) << "survival is no story level";
    EXPECT_GT(MarsGround(image), 0.5) << "the map's ground fills the screen";
}

} // namespace
