// Plays the demo level (which stands as story level 1 in the level runs' application folder) under scripted
// touches, headless, and reads what happened from the game itself: console lines of the level's script state
// (the developer console's "lua" runs a line there and print writes to the program's output) and the last
// frame. The save the program starts from answers the first-run questions and has seen the tutorial pages, so
// nothing but the touches of the test pauses the game.

#include "tests/apps/zentarok/ProgramRun.h"
#include "tests/support/GoldenImage.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

using namespace ZentarokTest;

// The seeded save: the auto-aim question answered, the pads fixed at the bottom corners, every tutorial page
// seen, some stock of each item the pad buttons use, and the chaingun when asked for.
std::string SeededSave(bool autoAim, bool chaingun) {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    const char* flag = autoAim ? "true" : "false";
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">") +
           "<key name=\"cash\" type=\"int\">300</key><key name=\"firstrun\" type=\"bool\">false</key>"
           "<key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">" + flag + "</key>"
           "<key name=\"fixedvpad\" type=\"bool\">true</key><key name=\"pausedone\" type=\"bool\">true</key>"
           "<key name=\"sound\" type=\"int\">0</key><key name=\"sfx\" type=\"int\">0</key></node>"
           "<node name=\"tutorial\">" + tutorials + "</node>"
           // Grenades (12), health kits (16), mines (28) and shields (29).
           "<node name=\"shop\"><key name=\"12\" type=\"int\">3</key><key name=\"16\" type=\"int\">2</key>"
           "<key name=\"28\" type=\"int\">2</key><key name=\"29\" type=\"int\">2</key>" +
           // The chaingun (8).
           (chaingun ? "<key name=\"8\" type=\"int\">1</key>" : "") + "</node>"
           "</node></registry>";
}

// The screen at 1024 x 600 (game scale 2): the fixed pads' centres and the middles of the item buttons round
// them (the kit over the move pad, the shield right of it, the grenade over the aim pad, the mine left of it), the
// pause menu's buttons.
constexpr int kMovePadX = 110, kMovePadY = 490, kAimPadX = 914, kAimPadY = 490;
constexpr int kHealthKitX = 60, kHealthKitY = 330, kShieldX = 270, kShieldY = 540;
constexpr int kGrenadeX = 964, kGrenadeY = 330, kMineX = 754, kMineY = 540;
constexpr int kMiddleX = 512, kMiddleY = 300, kResumeX = 342, kResumeY = 317;
constexpr int kFirstPerkX = 342, kFirstPerkY = 282;
constexpr int kLevelUpIconX = 60, kLevelUpIconY = 140;

// An input script in the making: touches and console lines at frames.
class Input {
public:
    Input& Down(int frame, int id, int x, int y) { return Event(frame, "touchdown", id, x, y); }
    Input& Move(int frame, int id, int x, int y) { return Event(frame, "touchmove", id, x, y); }
    Input& Up(int frame, int id, int x, int y) { return Event(frame, "touchup", id, x, y); }
    Input& Tap(int frame, int id, int x, int y) { return Down(frame, id, x, y).Up(frame + 2, id, x, y); }
    // A line of Lua run in the level's script state: the console opens, takes the line (many keys a frame)
    // and closes. Lines typed before the level is up wait for it.
    Input& Lua(int frame, const std::string& code) { return Console(frame, "lua " + code); }
    // A line of the developer console.
    Input& Console(int frame, const std::string& line) {
        text += std::to_string(frame) + " keydown tilde\n" + std::to_string(frame) + " keyup tilde\n";
        text += ProgramRun::TypeLine(frame + 1, line, kKeysPerFrame);
        const int end = frame + 2 + int(line.size()) / kKeysPerFrame + 1;
        text += std::to_string(end) + " keydown tilde\n" + std::to_string(end) + " keyup tilde\n";
        return *this;
    }
    // The state line of the tag (see kDefineDump).
    Input& Dump(int frame, const std::string& tag) { return Lua(frame, "Dump'" + tag + "'"); }
    // A pad taken at (x, y) from the frame first on, three times a second apart, since how soon the level is up
    // depends on the machine.
    Input& Hold(int first, int id, int x, int y) {
        for (int frame = first; frame <= first + 100; frame += 50)
            Up(frame - 1, id, x, y).Down(frame, id, x, y);
        return *this;
    }
    // The move pad held at its centre, where it moves nothing: the player stands.
    Input& HoldStill() { return Hold(850, 0, kMovePadX, kMovePadY); }

    std::string text;

private:
    static constexpr int kKeysPerFrame = 40;

    Input& Event(int frame, const char* name, int id, int x, int y) {
        text += std::to_string(frame) + " " + name + " " + std::to_string(id) + " " + std::to_string(x) + " " +
                std::to_string(y) + "\n";
        return *this;
    }
};

// Dump'tag' prints one line of the level's state: kills, the player's hit points and place, monsters alive, the
// fixed steps played, the stock of grenades, mines and health kits, whether the level ended, and the best score
// of story level 1 (which the end of the level reports).
const char* const kDefineDump =
    "function Dump(t) local x,y=PlayerPosition() print('STATE '..t,'kills',Kills,'hp',PlayerHealth() or -1,"
    "'x',x or -1,'y',y or -1,'alive',AliveMonsters(),'ticks',Ticks,'grenades',Shop:IsBought(ShopItem.Grenade),"
    "'mines',Shop:IsBought(ShopItem.Mine),'kits',Shop:IsBought(ShopItem.HealthKit),'ended',Ended and 1 or 0,"
    "'best',registry:Get('/krellix/story/1') or 0) end";

using State = std::map<std::string, double>;

class LevelPlay : public ProgramRun {
protected:
    void SetUp() override {
        ProgramRun::SetUp();
        appDir = ZENTAROK_LEVEL_APP_DIR;
    }

    // From the first start to the level: the intro and the cut-scene skipped, Start tapped; the dump defined
    // while the level loads.
    static Input Start() {
        Input input;
        input.text = kSkipTheIntro + "540 touchdown 0 340 297\n542 touchup 0 340 297\n"
                                     "640 touchdown 0 5 595\n641 touchup 0 5 595\n";
        input.Lua(660, kDefineDump);
        return input;
    }

    int Play(const Input& input, int frames, bool autoAim = false, bool chaingun = false) {
        WriteSave(0, SeededSave(autoAim, chaingun));
        WriteFile("input.txt", input.text);
        return Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                               "VORN_FRAMES=" + std::to_string(frames), "VORN_INPUT=" + dir + "/input.txt",
                               "VORN_SCREENSHOT=" + dir + "/last.png"});
    }

    // The state lines of the run by tag.
    std::map<std::string, State> States() {
        std::map<std::string, State> states;
        std::istringstream lines(Output());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string word, tag;
            if (!(fields >> word >> tag) || word != "STATE")
                continue;
            State& state = states[tag];
            std::string key;
            double value;
            while (fields >> key >> value)
                state[key] = value;
        }
        return states;
    }

    void ExpectGoldenScreen(const std::string& name) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(VornTest::ReadPng(dir + "/last.png", rgba, w, h));
        VornTest::ExpectGolden(name, rgba, w, h);
    }
};

// The HUD in play, on a world that holds still: the level's waves held back, the player standing on the held move
// pad's centre. Health lost and points won show in the bar and the score; a health kit and a mine are used
// from the pad buttons and their counts go down; the shield's button goes once the shield is on.
TEST_F(LevelPlay, TheHudInPlayShowsScoreHealthMultiplierAmmunitionAndItemButtons) {
    Input input = Start();
    input.Lua(700, "LevelPaused=true");
    input.HoldStill();
    input.Lua(960, "Player:SetHitPoints(40)").Console(980, "addpoints 250").Dump(1010, "before");
    input.Tap(1040, 1, kHealthKitX, kHealthKitY).Tap(1060, 1, kMineX, kMineY).Tap(1070, 1, kShieldX, kShieldY);
    input.Dump(1080, "after");
    ASSERT_EQ(Play(input, 1200), 0) << Output();
    auto states = States();
    ASSERT_EQ(states.count("before"), 1u) << Output();
    ASSERT_EQ(states.count("after"), 1u) << Output();
    State before = states["before"], after = states["after"];
    EXPECT_EQ(before["hp"], 40);
    EXPECT_GT(after["hp"], 40) << "the health kit heals";
    EXPECT_EQ(after["kits"], before["kits"] - 1);
    EXPECT_EQ(after["mines"], before["mines"] - 1);
    EXPECT_EQ(after["x"], 640);
    EXPECT_EQ(after["y"], 448);
    ExpectGoldenScreen("level_hud_in_play");
}

// The pads move the player, aim and fire, and throw a grenade and drop a mine; the wave comes, is hit and dies;
// a tap in the middle of the screen pauses into the in-game menu, whose RESUME lets the game go on.
TEST_F(LevelPlay, ThePadsMoveAimAndFireAndATapInTheMiddlePausesAndResumes) {
    Input input = Start();
    input.HoldStill().Hold(860, 1, kAimPadX, kAimPadY);
    input.Dump(1000, "start");
    // Half a second to the right at full speed.
    input.Move(1010, 0, kMovePadX + 50, kMovePadY).Move(1040, 0, kMovePadX, kMovePadY).Dump(1045, "moved");
    // The aim knob turns slowly round the pad while the monsters come: the shots fan out all round the player.
    // The shield holds the first bites off.
    input.Tap(1100, 2, kShieldX, kShieldY);
    // A grenade thrown where the player aims and a mine dropped on the way.
    input.Tap(1200, 2, kGrenadeX, kGrenadeY).Tap(1300, 2, kMineX, kMineY);
    double angle = 0;
    for (int frame = 1050; frame < 1500; frame += 5, angle += 0.1)
        input.Move(frame, 1, kAimPadX + int(50 * std::cos(angle)), kAimPadY + int(50 * std::sin(angle)));
    input.Dump(1500, "fought");
    // The middle of the screen pauses; the world stands still between two looks; RESUME goes on.
    input.Tap(1520, 2, kMiddleX, kMiddleY).Dump(1540, "paused").Dump(1570, "still");
    input.Tap(1590, 2, kResumeX, kResumeY).Dump(1620, "resumed");
    ASSERT_EQ(Play(input, 1630), 0) << Output();
    auto states = States();
    for (const char* tag : {"start", "moved", "fought", "paused", "still", "resumed"})
        ASSERT_EQ(states.count(tag), 1u) << tag << "\n" << Output();
    EXPECT_GT(states["moved"]["x"], states["start"]["x"] + 20) << "the move pad moved the player to the right";
    EXPECT_GT(states["fought"]["kills"], 0) << "the shots hit and killed";
    EXPECT_EQ(states["fought"]["grenades"], states["start"]["grenades"] - 1);
    EXPECT_EQ(states["fought"]["mines"], states["start"]["mines"] - 1);
    EXPECT_EQ(states["still"]["ticks"], states["paused"]["ticks"]) << "paused";
    EXPECT_GT(states["resumed"]["ticks"], states["still"]["ticks"]) << "resumed";
}

// The pause menu over a world that holds still (the waves held back, the player standing): its buttons, each
// label inside its plate.
TEST_F(LevelPlay, ATapInTheMiddlePausesIntoTheInGameMenu) {
    Input input = Start();
    input.Lua(700, "LevelPaused=true");
    input.HoldStill();
    input.Tap(1000, 1, kMiddleX, kMiddleY);
    ASSERT_EQ(Play(input, 1060), 0) << Output();
    ExpectGoldenScreen("level_pause_menu");
}

// With auto-aim on the game plays with the mouse alone, one touch at a time: the mouse's touch steers the
// player round the field on the move pad and the gun (the chaingun, so that the wave goes quickly) fires by
// itself at the monsters in reach. The level-up's perk is taken from the level-up icon (the level's win is held
// back until then), the game goes on, and the cleared level ends in its summary.
TEST_F(LevelPlay, WithAutoAimTheMouseAlonePlaysTheLevelChoosesAPerkAndWins) {
    Input input = Start();
    input.Lua(700, "HoldWin=true local e=EndLevel function EndLevel(d) if d or not HoldWin then e(d) end end");
    input.HoldStill();
    double angle = 0;
    for (int frame = 960; frame < 1750; frame += 10, angle += 0.12)
        input.Move(frame, 0, kMovePadX + int(50 * std::cos(angle)), kMovePadY + int(50 * std::sin(angle)));
    input.Up(1750, 0, kMovePadX, kMovePadY).Dump(1755, "cleared");
    input.Tap(1770, 0, kLevelUpIconX, kLevelUpIconY).Dump(1790, "perkpage").Dump(1820, "still");
    input.Tap(1840, 0, kFirstPerkX, kFirstPerkY).Dump(1860, "perktaken");
    input.Lua(1880, "HoldWin=false").Dump(1950, "summary");
    ASSERT_EQ(Play(input, 2000, true, true), 0) << Output();
    auto states = States();
    for (const char* tag : {"cleared", "perkpage", "still", "perktaken", "summary"})
        ASSERT_EQ(states.count(tag), 1u) << tag << "\n" << Output();
    State cleared = states["cleared"];
    EXPECT_EQ(cleared["alive"], 0) << "the whole wave fell to the auto-aim";
    EXPECT_GE(cleared["kills"], 10);
    EXPECT_GT(cleared["hp"], 0);
    EXPECT_GT(std::hypot(cleared["x"] - 640, cleared["y"] - 448), 50) << "the mouse moved the player";
    EXPECT_EQ(states["still"]["ticks"], states["perkpage"]["ticks"]) << "the perk page holds the game";
    EXPECT_GT(states["perktaken"]["ticks"], states["still"]["ticks"]) << "the chosen perk lets it go on";
    EXPECT_EQ(states["summary"]["ended"], 1);
    EXPECT_EQ(states["cleared"]["best"], 0);
    EXPECT_GE(states["summary"]["best"], 10 * cleared["kills"]) << "every kill scored";
    // The summary: NEXT LEVEL and RESTART side by side, MAIN MENU below them, nothing where the pause and perk
    // pages have their first row.
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectColor(image, 190, 390, 200, 80, 30, "NEXT LEVEL");
    ExpectColor(image, 835, 390, 200, 80, 30, "RESTART");
    ExpectColor(image, 360, 460, 70, 80, 120, "MAIN MENU");
    const unsigned char* firstRow = image.At(190, 300);
    EXPECT_FALSE(Near(firstRow, 200, 80, 30)) << "no first row of buttons";
}

} // namespace

// The console's "drawstats" gives the batcher's figures for the frame before it, in a level in full fight: the
// monsters come, the shots fan out all round the player, a grenade goes off. A frame draws in a few batches,
// each texture switch ends one, and the sprites are quads.
TEST_F(LevelPlay, DrawStatsGiveTheTextureSwitchesOfAFrameInABusyLevel) {
    Input input = Start();
    input.HoldStill().Hold(860, 1, kAimPadX, kAimPadY);
    input.Tap(1100, 2, kShieldX, kShieldY).Tap(1200, 2, kGrenadeX, kGrenadeY);
    double angle = 0;
    for (int frame = 1050; frame < 1400; frame += 5, angle += 0.1)
        input.Move(frame, 1, kAimPadX + int(50 * std::cos(angle)), kAimPadY + int(50 * std::sin(angle)));
    for (int frame : {1150, 1210, 1270, 1330})
        input.Console(frame, "drawstats");
    ASSERT_EQ(Play(input, 1400), 0) << Output();
    std::istringstream lines(Output());
    std::string line;
    int reports = 0;
    while (std::getline(lines, line)) {
        unsigned long long frame = 0, calls = 0, switches = 0, quads = 0;
        if (std::sscanf(line.c_str(), "drawstats: frame %llu draw calls %llu texture switches %llu quads %llu",
                        &frame, &calls, &switches, &quads) != 4)
            continue;
        ++reports;
        std::printf("%s\n", line.c_str());
        EXPECT_GT(frame, 1000u) << line;
        EXPECT_GT(quads, 50u) << line;
        EXPECT_GT(switches, 0u) << line;
        EXPECT_GE(calls, 1u) << line;
        EXPECT_LE(calls, switches + 40) << "batches end at texture switches and a few other state changes: " << line;
    }
    EXPECT_EQ(reports, 4) << Output();
}
