// The layers of the screen that meet in play, all at once, on the real first story level at every screen class
// and with both pad modes: the pads held where a thumb lands (a quarter of the width in from either side, three
// quarters down; or the fixed pads in the bottom corners) with all four item buttons shown, the achievement and
// cash banners up, a level-up waiting, a nuke ready, arrows to pickups and a monster off the view, and the
// soldier in each corner of the map in turn and half way down its east edge. The developer console's "dump" says
// where each thing is drawn (the LAYOUT lines of game/menu/LayoutDump.h: groups "hud", "pads" and "world"), and
// the run fails when one covers another. A second run taps the item buttons where the first found them (the corner nearest the middle of the
// screen, where a tap would otherwise pause) with the first finger and with a second one, and each uses its item.
//
// Also here, as whole-program runs: a player whose hit points reach 0 gets the death's summary, not the
// low-health page; and the start-up's logo plate, at its size and centred, then the intro movie from a black frame.

#include "tests/apps/zentarok/StoryRun.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

using namespace ZentarokTest;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Inside(int width, int height) const { return x >= 0 && y >= 0 && x + w <= width && y + h <= height; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

// What one dump showed: each shown element's box by group and name.
using Snapshot = std::map<std::string, std::map<std::string, Box>>;

// The dumps of a run, each after a line "<marker> <n>" the run's Lua prints just before it asks for the dump.
std::vector<Snapshot> ReadSnapshots(const std::string& output, const std::string& marker) {
    std::vector<Snapshot> snapshots;
    std::istringstream lines(output);
    std::string line;
    std::string group;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word;
        if (!(fields >> word))
            continue;
        if (word == marker) {
            snapshots.emplace_back();
            continue;
        }
        if (word != "LAYOUT" || snapshots.empty() || !(fields >> group) || group == "BEGIN" || group == "END")
            continue;
        std::string name;
        int shown = 0;
        Box b;
        if (fields >> name >> shown >> b.x >> b.y >> b.w >> b.h && shown)
            snapshots.back()[group][name] = b;   // a page of the menu is shown with an empty box
    }
    return snapshots;
}

bool Starts(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

struct Case {
    ScreenSize screen;
    bool fixed;
};

std::string Name(const Case& c) {
    return std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height) + (c.fixed ? "_fixed" : "_floating");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return Name(info.param); }

const ScreenSize kScreens[] = {{480, 320, 1.0f}, {800, 480, 1.5f}, {1024, 600, 2.0f}, {1280, 800, 2.0f}};

// Sound off, every tutorial page seen (but those named), the auto-aim question answered (off), the pads floating or
// fixed, some cash and some of every item the pads and the HUD show: three health kits, two grenades, mines and
// shields, a nuke.
std::string ItemsSave(bool fixed, std::vector<int> unseenPages = {}) {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        if (std::find(unseenPages.begin(), unseenPages.end(), page) == unseenPages.end())
            tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    std::string stock;
    const int items[][2] = {{11, 1}, {12, 2}, {16, 3}, {28, 2}, {29, 2}};   // nuke, grenade, kit, mine, shield
    for (const auto& item : items)
        stock += "<key name=\"" + std::to_string(item[0]) + "\" type=\"int\">" + std::to_string(item[1]) + "</key>";
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">") +
           "<key name=\"cash\" type=\"int\">300</key><key name=\"firstrun\" type=\"bool\">false</key>"
           "<key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">false</key>"
           "<key name=\"fixedvpad\" type=\"bool\">" + (fixed ? "true" : "false") + "</key>"
           "<key name=\"pausedone\" type=\"bool\">true</key>"
           "<key name=\"sound\" type=\"int\">0</key><key name=\"sfx\" type=\"int\">0</key></node>"
           "<node name=\"tutorial\">" + tutorials + "</node><node name=\"shop\">" + stock + "</node>"
           "</node></registry>";
}

// The waves held back once the level is up (the lines typed at the start wait for it).
const char* const kHeldWaves[] = {"LevelPaused=true"};

class LayersRun : public StoryRun {
protected:
    int RunWith(const ScreenSize& screen, const std::string& save, const std::string& input, int frames) {
        WriteSave(0, save);
        WriteFile("input.txt", input);
        std::vector<std::string> settings = {"VORN_PLATFORM=headless", screen.Setting(),
                                             "VORN_FRAMES=" + std::to_string(frames),
                                             "VORN_INPUT=" + dir + "/input.txt",
                                             "VORN_SCREENSHOT=" + dir + "/last.png"};
        // These runs read places and pictures; the program's leaks are checked by the other whole-program runs
        // (the leak checker's own thread now and then crashes at exit while it stops the program's threads).
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            settings.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        int status = Run({program}, settings);
        EXPECT_EQ(Output().find("rror"), std::string::npos) << "a script error: " << Output();
        return status;
    }

    static std::string Lua(int frame, const std::string& line) { return ConsoleLine(frame, "lua " + line); }
    static std::string Tap(int frame, int id, int x, int y) {
        const std::string at = " " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        return std::to_string(frame) + " touchdown" + at + std::to_string(frame + 1) + " touchup" + at;
    }
    static std::string Touch(int frame, const char* kind, int id, int x, int y) {
        return std::to_string(frame) + " " + kind + " " + std::to_string(id) + " " + std::to_string(x) + " " +
               std::to_string(y) + "\n";
    }
};

class ScreenLayers : public LayersRun, public ::testing::WithParamInterface<Case> {
protected:
    const ScreenSize& Screen() const { return GetParam().screen; }
    // Where the thumbs hold the pads: floating, a quarter of the width in from either side and three quarters
    // down; fixed, at the pads' centres in the bottom corners.
    void Thumbs(int& moveX, int& moveY, int& aimX, int& aimY) const {
        const ScreenSize& s = Screen();
        if (GetParam().fixed) {
            const int inset = int(55 * s.scale);
            moveX = inset, moveY = s.height - inset, aimX = s.width - inset, aimY = s.height - inset;
        } else {
            moveX = s.width / 4, moveY = s.height * 3 / 4, aimX = s.width * 3 / 4, aimY = s.height * 3 / 4;
        }
    }
};

// The soldier in the north-west, north-east, south-east and south-west corners of the map in turn, and half way
// down its east edge (where the nuke icon stands on the screen).
const char* const kCorners[] = {"20,20", "MapW-20,20", "MapW-20,MapH-20", "20,MapH-20", "MapW-20,MapH/2"};
constexpr int kPlaces = sizeof(kCorners) / sizeof(kCorners[0]);
constexpr int kFirstCorner = 1200, kCornerFrames = 150;

TEST_P(ScreenLayers, TheLayersThatMeetInPlayKeepClearOfEachOther) {
    const ScreenSize& screen = Screen();
    int moveX, moveY, aimX, aimY;
    Thumbs(moveX, moveY, aimX, aimY);
    std::string input = ToTheLevel(screen, kHeldWaves);
    // A soldier who cannot die; forty kills at the middle of the map for a level-up; pickups at the middle of each
    // edge and a monster beyond the middle, all off the view from a corner, for the arrows.
    input += Lua(1000, "Player:SetHitPoints(100000) for k=1,40 do local e=EntityManager:Add(MapW/2,MapH/2,"
                       "EntityType.OctopusSimple) e:SetHitPoints(0) end");
    input += Lua(1030, "PickupManager:Add(MapW/2,24,11,1000) PickupManager:Add(MapW-24,MapH/2,3,1000) "
                       "PickupManager:Add(MapW/2,MapH-24,12,1000) PickupManager:Add(24,MapH/2,13,1000)");
    input += Lua(1060, "EntityManager:Add(MapW/2+40,MapH/2+40,EntityType.OctopusSimple)");
    // Both pads held from as soon as the level may be up (taken again now and then until it surely is, so that
    // the game never pauses itself for want of a touch).
    for (int frame = 800; frame <= kFirstCorner; frame += 50)
        input += Touch(frame - 1, "touchup", 0, moveX, moveY) + Touch(frame, "touchdown", 0, moveX, moveY) +
                 Touch(frame - 1, "touchup", 1, aimX, aimY) + Touch(frame, "touchdown", 1, aimX, aimY);
    // In each place a new achievement and more cash, so that both banners are up when the dump comes; in the last
    // place a mission accomplished instead of the cash (the widest banner the bottom edge has).
    for (int k = 0; k < kPlaces; ++k) {
        const int at = kFirstCorner + 20 + k * kCornerFrames;
        input += Lua(at, std::string("Player:SetPos(") + kCorners[k] + ") FollowPlayer() GameCenterManager:"
                     "Achievement('layers." + std::to_string(k) + "','corner " + std::to_string(k) + "',1,0,100)");
        if (k + 1 < kPlaces)
            input += ConsoleLine(at + 8, "addcash 5");
        else
            input += Lua(at + 8, "local done = false for t = 0, 100 do if not done and Mission:IsActive(t) then "
                                 "Mission:Accomplished(t) done = true end end print('MISSIONBANNER', done)");
        input += Lua(at + 60, "print('CORNER', " + std::to_string(k) + ")");
        input += ConsoleLine(at + 66, "dump");
    }
    const int frames = kFirstCorner + 20 + (kPlaces - 1) * kCornerFrames + 90;
    ASSERT_EQ(RunWith(screen, ItemsSave(GetParam().fixed), input, frames), 0) << Output();

    EXPECT_NE(Output().find("MISSIONBANNER\ttrue"), std::string::npos) << "no mission to accomplish\n" << Output();
    std::vector<Snapshot> corners = ReadSnapshots(Output(), "CORNER");
    ASSERT_EQ(corners.size(), std::size_t(kPlaces)) << Output();
    const int W = screen.width, H = screen.height;
    const int bannerBand = int(35 * screen.scale);
    int arrows = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        Snapshot& shot = corners[k];
        const std::string where = Name(GetParam()) + ", the soldier at " + kCorners[k];
        for (const char* part : {"hud_life", "hud_score", "hud_weapon", "hud_levelup", "hud_nuke", "hud_banner",
                                 "achievement_banner"})
            EXPECT_EQ(shot["hud"].count(part), 1u) << where << ": " << part << " not shown";
        for (const char* part : {"pad_move", "pad_aim", "btn_healthkit", "btn_shield", "btn_grenade", "btn_mine"})
            EXPECT_EQ(shot["pads"].count(part), 1u) << where << ": " << part << " not shown";
        ASSERT_EQ(shot["world"].count("soldier"), 1u) << where << ": no soldier";
        const Box soldier = shot["world"]["soldier"];

        // What is drawn solid: the HUD's parts, the arrows, the achievement banner, the pads' buttons and counts.
        std::map<std::string, Box> solid;
        for (const auto& [name, box] : shot["hud"])
            if (!box.Empty())
                solid[name] = box;
        for (const auto& [name, box] : shot["pads"])
            if (!Starts(name, "pad_") && !box.Empty())
                solid[name] = box;
        for (auto i = solid.begin(); i != solid.end(); ++i) {
            arrows += Starts(i->first, "arrow_");
            if (i->first != "hud_banner") {
                EXPECT_TRUE(i->second.Inside(W, H))
                    << where << ": " << i->first << " (" << i->second << ") off the screen";
            }
            // The view stops at the map's top edge, so the panels along the screen's top lie over a soldier there.
            const bool topPanel = Starts(i->first, "hud_life") || Starts(i->first, "hud_score") ||
                                  Starts(i->first, "hud_weapon");
            EXPECT_TRUE(topPanel || !i->second.Overlaps(soldier))
                << where << ": " << i->first << " (" << i->second << ") covers the soldier (" << soldier << ")";
            for (auto j = std::next(i); j != solid.end(); ++j) {
                if (Starts(i->first, "arrow_") && Starts(j->first, "arrow_"))
                    continue;   // two targets the same way share the place of their arrows
                EXPECT_FALSE(i->second.Overlaps(j->second)) << where << ": " << i->first << " (" << i->second
                                                            << ") and " << j->first << " (" << j->second << ")";
            }
        }
        // The pads' see-through discs may lie under arrows and banners, never under a panel or an icon.
        for (const char* pad : {"pad_move", "pad_aim"}) {
            if (!shot["pads"].count(pad))
                continue;
            for (const auto& [name, box] : shot["hud"])
                if (!Starts(name, "arrow_") && name != "hud_banner") {
                    EXPECT_FALSE(shot["pads"][pad].Overlaps(box)) << where << ": " << pad << " and " << name;
                }
        }
        // No button reaches into the strip the banners rise into, whichever banner comes (the mission banner is
        // the widest).
        for (const auto& [name, box] : shot["pads"])
            if (Starts(name, "btn_")) {
                EXPECT_LE(box.y + box.h, H - bannerBand) << where << ": " << name << " (" << box << ")";
            }
    }
    EXPECT_GT(arrows, 0) << "no arrow was drawn";

    // A tap on each button, at its corner nearest the middle of the screen (where the middle's pause box is
    // closest): the kit and the grenade with the first finger (the mouse) once their pads were let go, the mine
    // and the shield with a second finger while the move pad is held. Each uses its item, and nothing pauses.
    std::map<std::string, Box> pads = corners[0]["pads"];
    auto nearest = [&](const std::string& name, int& x, int& y) {
        const Box& b = pads[name];
        x = b.x + b.w / 2 < W / 2 ? b.x + b.w - 1 : b.x;
        y = b.y + b.h / 2 < H / 2 ? b.y + b.h - 1 : b.y;
    };
    int kitX, kitY, shieldX, shieldY, grenadeX, grenadeY, mineX, mineY;
    nearest("btn_healthkit", kitX, kitY);
    nearest("btn_shield", shieldX, shieldY);
    nearest("btn_grenade", grenadeX, grenadeY);
    nearest("btn_mine", mineX, mineY);
    const char* const kHurt[] = {"LevelPaused=true Player:SetHitPoints(20)"};
    input = ToTheLevel(screen, kHurt);
    const int t = 1100;
    for (int frame = 800; frame < t; frame += 50)
        input += Touch(frame, "touchdown", 0, moveX, moveY) + Touch(frame + 1, "touchup", 0, moveX, moveY);
    input += Touch(t, "touchdown", 0, moveX, moveY) + Touch(t, "touchdown", 1, aimX, aimY);
    input += Touch(t + 20, "touchup", 1, aimX, aimY);   // the aim pad fades for a second
    input += Tap(t + 25, 2, mineX, mineY);
    input += Touch(t + 30, "touchup", 0, moveX, moveY);
    input += Tap(t + 35, 0, kitX, kitY) + Tap(t + 40, 0, grenadeX, grenadeY);
    input += Touch(t + 45, "touchdown", 0, moveX, moveY) + Tap(t + 50, 2, shieldX, shieldY);
    input += Lua(t + 60, "print('STOCK',Shop:IsBought(16),Shop:IsBought(29),Shop:IsBought(12),Shop:IsBought(28),"
                         "Player:GetHitPoints())");
    input += Lua(t + 75, "print('TAPS',1)");
    input += ConsoleLine(t + 85, "dump");
    ASSERT_EQ(RunWith(screen, ItemsSave(GetParam().fixed), input, t + 110), 0) << Output();
    std::istringstream lines(Output());
    std::string line, word;
    int kits = -1, shields = -1, grenades = -1, mines = -1;
    double hitPoints = -1;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (fields >> word && word == "STOCK")
            fields >> kits >> shields >> grenades >> mines >> hitPoints;
    }
    EXPECT_EQ(kits, 2) << "the health kit at " << kitX << "," << kitY;
    EXPECT_GT(hitPoints, 20) << "the health kit healed";
    EXPECT_EQ(shields, 2) << "a shield is not used up (it is up once a level)";
    EXPECT_EQ(grenades, 1) << "the grenade at " << grenadeX << "," << grenadeY;
    EXPECT_EQ(mines, 1) << "the mine at " << mineX << "," << mineY;
    std::vector<Snapshot> taps = ReadSnapshots(Output(), "TAPS");
    ASSERT_EQ(taps.size(), 1u) << Output();
    EXPECT_EQ(taps[0]["ingame"].count("page_pause"), 0u) << "a tap on a button paused the game";
    // The shield is up: its button is gone while the move pad still shows.
    EXPECT_EQ(taps[0]["pads"].count("pad_move"), 1u);
    EXPECT_EQ(taps[0]["pads"].count("btn_shield"), 0u) << "the shield at " << shieldX << "," << shieldY;
}

std::vector<Case> EveryClassAndPadMode() {
    std::vector<Case> cases;
    for (const ScreenSize& screen : kScreens)
        for (bool fixed : {false, true})
            cases.push_back({screen, fixed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, ScreenLayers, ::testing::ValuesIn(EveryClassAndPadMode()), CaseName);

// The low-health page is a tip for a living player: when the hit points reach 0, the death's summary opens (no
// next level) and the page stays unseen.
TEST_F(LayersRun, AtNoHitPointsTheDeathsSummaryComesNotTheLowHealthPage) {
    const ScreenSize screen{1024, 600, 2.0f};
    std::string input = ToTheLevel(screen, kHeldWaves);
    // The move pad taken now and then, so that the game does not pause itself first.
    for (int frame = 800; frame <= 1100; frame += 50)
        input += Tap(frame, 0, screen.width / 4, screen.height * 3 / 4);
    input += Lua(1100, "Player:SetHitPoints(0)");
    input += Lua(1250, "print('LOWHEALTH',registry:Get('/krellix/tutorial/8')==true) print('ENDED',1)");
    input += ConsoleLine(1256, "dump");
    ASSERT_EQ(RunWith(screen, ItemsSave(false, {8}), input, 1280), 0) << Output();
    std::vector<Snapshot> ended = ReadSnapshots(Output(), "ENDED");
    ASSERT_EQ(ended.size(), 1u) << Output();
    EXPECT_EQ(ended[0]["ingame"].count("page_tutorial"), 0u) << "the low-health page over the dead soldier";
    EXPECT_EQ(ended[0]["ingame"].count("page_summary"), 1u) << "no summary after the death";
    EXPECT_EQ(ended[0]["ingame"].count("btn_next"), 0u) << "a next level after a death";
    EXPECT_NE(Output().find("LOWHEALTH\tfalse"), std::string::npos) << Output();
}

// The bright part of a frame: the box of the pixels with a channel above 60, and how many there are.
struct Bright {
    Box box;
    int pixels = 0;
};

Bright BrightPart(const Image& image) {
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1, count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            if (std::max({p[0], p[1], p[2]}) > 60) {
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    Bright bright;
    bright.pixels = count;
    if (count > 0)
        bright.box = Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return bright;
}

// How many pixels of a frame are not the logo plate drawn at its natural size with its top-left corner at
// (left, top) on black: inside the plate its own colours, everywhere else black.
int PixelsOtherThanThePlate(const Image& frame, const Image& plate, int left, int top) {
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = frame.At(x, y);
            const bool inside = x >= left && x < left + plate.width && y >= top && y < top + plate.height;
            const unsigned char* want = inside ? plate.At(x - left, y - top) : nullptr;
            for (int c = 0; c < 3; ++c)
                wrong += std::abs(int(p[c]) - (want ? int(want[c]) : 0)) > 2 ? 1 : 0;
        }
    return wrong;
}

// Screens and the art set each one loads; the logo plate of each set is cut for one screen of its class.
struct LogoCase {
    ScreenSize screen;
    const char* artSet;
    bool plateCutForIt;
};

const LogoCase kLogoCases[] = {{{480, 320, 1.0f}, "normal", true},
                               {{800, 480, 1.5f}, "android", true},
                               {{1024, 600, 2.0f}, "retina", true},
                               {{1280, 800, 2.0f}, "retina", false}};

class LogoAndIntro : public ProgramRun, public ::testing::WithParamInterface<LogoCase> {
protected:
    // The start-up's last frame after this many frames (driven by its frames, so unpaced it shows the same).
    bool FrameAt(int frame, Image& image) {
        const ScreenSize& screen = GetParam().screen;
        int status = Run({program}, {"VORN_PLATFORM=headless", screen.Setting(), "VORN_PACING=0",
                                     "VORN_FRAMES=" + std::to_string(frame), "VORN_SCREENSHOT=" + dir + "/last.png"});
        return status == 0 && ReadPng(dir + "/last.png", image);
    }
};

// The start-up job, from the program's frames: for three seconds the logo plate at its natural size, centred with
// integer halves, on black; the frame that starts the intro is black (the job clears it and the movie has no
// picture yet); then the movie. On the screen its art set's plate is cut for, the movie's first picture shows the
// logo where the plate showed it, at the same size.
TEST_P(LogoAndIntro, TheLogoPlateStandsCentredAtItsSizeThenTheIntroStartsOnBlack) {
#ifndef VORNTOOL_PROGRAM
    GTEST_SKIP() << "no content tool";
#else
    const LogoCase& param = GetParam();
    const ScreenSize& screen = param.screen;
    const std::string pak = std::string(ZENTAROK_APP_DIR) + "data-" + param.artSet + ".pak";
    ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "extract", pak, dir + "/art"}, {}), 0) << Output();
    Image plate;
    ASSERT_TRUE(ReadPng(dir + "/art/plate/logo.png", plate)) << pak;
    ASSERT_LT(plate.width, screen.width);
    ASSERT_LT(plate.height, screen.height);
    const int left = (screen.width - plate.width) / 2, top = (screen.height - plate.height) / 2;

    Image image;
    for (int frame : {2, 90, 178}) {
        ASSERT_TRUE(FrameAt(frame, image)) << Output();
        EXPECT_EQ(PixelsOtherThanThePlate(image, plate, left, top), 0)
            << "frame " << frame << ": not the " << plate.width << "x" << plate.height << " plate at " << left << ","
            << top;
    }
    // The intro starts at the first frame past three seconds of game time (frame 181 at 60 a second).
    int start = 179;
    for (; start < 200; ++start) {
        ASSERT_TRUE(FrameAt(start, image)) << Output();
        if (PixelsOtherThanThePlate(image, plate, left, top) != 0)
            break;
    }
    ASSERT_LT(start, 200) << "the plate is still up";
    EXPECT_GE(start, 180) << "the plate gave way before three seconds";
    EXPECT_EQ(BrightPart(image).pixels, 0) << "frame " << start << " starts the movie: black";
    ASSERT_TRUE(FrameAt(start + 1, image)) << Output();
    const Bright movie = BrightPart(image);
    EXPECT_GT(movie.pixels, 1000) << "frame " << start + 1 << ": the movie's first picture";
    if (param.plateCutForIt) {
        Image plateFrame;
        ASSERT_TRUE(FrameAt(2, plateFrame)) << Output();
        const Bright logo = BrightPart(plateFrame);
        EXPECT_NEAR(movie.box.x, logo.box.x, 2) << movie.box << " against the plate's " << logo.box;
        EXPECT_NEAR(movie.box.y, logo.box.y, 2) << movie.box << " against the plate's " << logo.box;
        EXPECT_NEAR(movie.box.w, logo.box.w, 3) << movie.box << " against the plate's " << logo.box;
        EXPECT_NEAR(movie.box.h, logo.box.h, 3) << movie.box << " against the plate's " << logo.box;
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, LogoAndIntro, ::testing::ValuesIn(kLogoCases),
                         [](const ::testing::TestParamInfo<LogoCase>& info) {
                             return std::to_string(info.param.screen.width) + "x" +
                                    std::to_string(info.param.screen.height);
                         });

} // namespace
