// The layers of the screen that meet in play, on the real first story level at every screen class: the pads held
// near the middle of the screen (so that the health kit and the grenade stand in the middle's "tap to pause" box),
// or the fixed pads in the bottom corners, with all four item buttons shown, the achievement and cash banners up, a
// level-up waiting, a nuke ready, and arrows to pickups off the view, the soldier first in the map's north-west
// corner (under the level-up icon) and then half way down its east edge (by the nuke). The developer console's
// "dump" says where each thing is drawn (the LAYOUT lines of game/menu/LayoutDump.h: groups "hud", "pads" and
// "world"), and each stands in its own place whatever else the screen shows: the achievement banner hanging from
// the screen's top edge, the level-up icon at (15, 60), the nuke at the right edge 20 above the middle, each item
// button beside its pad, each arrow where the line from the view's centre to its target leaves the rectangle inset
// 12.5 units from the view's edges (scale-1 pixels and world units times the game scale). A second run taps each
// shown button (the kit and the grenade in the pause box, each at the point of its round part nearest the middle
// of the screen) and the two icons: each does what it shows, and nothing pauses. And the achievement banner is
// drawn over the HUD's panels: where it covers them, it darkens them.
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
    // Where the thumbs hold the pads: floating, 50 scale-1 pixels either side of the middle and three quarters
    // down (below the pause box, while the health kit and the grenade over the pads stand inside it, and each
    // thumb clear of the other pad's lower button); fixed, at the pads' centres in the bottom corners.
    void Thumbs(int& moveX, int& moveY, int& aimX, int& aimY) const {
        const ScreenSize& s = Screen();
        if (GetParam().fixed) {
            const int inset = int(55 * s.scale);
            moveX = inset, moveY = s.height - inset, aimX = s.width - inset, aimY = s.height - inset;
        } else {
            const int side = int(50 * s.scale);
            moveX = s.width / 2 - side, moveY = s.height * 3 / 4, aimX = s.width / 2 + side, aimY = s.height * 3 / 4;
        }
    }
};

// The screen point of the arrow to a target at (x, y) in the world, for a view of W x H pixels at the camera
// offset and scale s; false while the target is in view (no arrow). In floats, as the game works it out.
bool ArrowPoint(int W, int H, float s, int cameraX, int cameraY, float x, float y, float& screenX, float& screenY) {
    const float k = 1.0f / s;
    const int Wv = int(float(W) * k), Hv = int(float(H) * k);
    const int left = int(float(cameraX) * k), top = int(float(cameraY) * k);
    if (left <= int(x) && int(x) <= left + Wv && top <= int(y) && int(y) <= top + Hv)
        return false;
    const float cx = float(left + Wv / 2), cy = float(top + Hv / 2);
    const float nx = float((25 - Wv) / 2), px = float((Wv - 25) / 2), ny = float((25 - Hv) / 2),
                py = float((Hv - 25) / 2);
    const float dx = x - cx, dy = y - cy;
    const float kx = (cx > x ? nx : px) / dx, ky = (cy > y ? ny : py) / dy;
    const float e = std::fabs(kx) < std::fabs(ky) ? kx : ky;
    screenX = (cx + e * dx) * s - float(cameraX);
    screenY = (cy + e * dy) * s - float(cameraY);
    return true;
}

// The soldier in the north-west corner of the map, where the level-up icon stands over him, and half way down its
// east edge, by the nuke.
const char* const kPlaces[] = {"20,20", "MapW-20,MapH/2"};
constexpr int kPlaceCount = sizeof(kPlaces) / sizeof(kPlaces[0]);
constexpr int kFirstPlace = 1200, kPlaceFrames = 150;

TEST_P(ScreenLayers, EachLayerOfPlayStandsInItsPlaceAndDoesWhatItShows) {
    const ScreenSize& screen = Screen();
    const int W = screen.width, H = screen.height;
    const float s = screen.scale;
    int moveX, moveY, aimX, aimY;
    Thumbs(moveX, moveY, aimX, aimY);
    std::string input = ToTheLevel(screen, kHeldWaves);
    // A soldier who cannot die; forty kills at the middle of the map for a level-up; pickups at the middle of each
    // edge, off the view from the corner, for the arrows.
    input += Lua(1000, "Player:SetHitPoints(100000) for k=1,40 do local e=EntityManager:Add(MapW/2,MapH/2,"
                       "EntityType.OctopusSimple) e:SetHitPoints(0) end");
    input += Lua(1030, "PickupManager:Add(MapW/2,24,11,1000) PickupManager:Add(MapW-24,MapH/2,3,1000) "
                       "PickupManager:Add(MapW/2,MapH-24,12,1000) PickupManager:Add(24,MapH/2,13,1000) "
                       "print('MAP',MapW,MapH)");
    // Both pads held from as soon as the level may be up (taken again now and then until it surely is, so that
    // the game never pauses itself for want of a touch).
    for (int frame = 800; frame <= kFirstPlace; frame += 50)
        input += Touch(frame - 1, "touchup", 0, moveX, moveY) + Touch(frame, "touchdown", 0, moveX, moveY) +
                 Touch(frame - 1, "touchup", 1, aimX, aimY) + Touch(frame, "touchdown", 1, aimX, aimY);
    // In each place a new achievement and more cash, so that both banners are up when the dump comes.
    for (int k = 0; k < kPlaceCount; ++k) {
        const int at = kFirstPlace + 20 + k * kPlaceFrames;
        input += Lua(at, std::string("Player:SetPos(") + kPlaces[k] + ") FollowPlayer() GameCenterManager:"
                     "Achievement('layers." + std::to_string(k) + "','place " + std::to_string(k) + "',1,0,100)");
        input += ConsoleLine(at + 8, "addcash 5");
        input += Lua(at + 60, "print('PLACE', " + std::to_string(k) + ")");
        input += ConsoleLine(at + 66, "dump");
    }
    const int frames = kFirstPlace + 20 + (kPlaceCount - 1) * kPlaceFrames + 90;
    ASSERT_EQ(RunWith(screen, ItemsSave(GetParam().fixed), input, frames), 0) << Output();

    float mapW = 0, mapH = 0;
    {
        std::istringstream lines(Output());
        std::string line, word;
        while (std::getline(lines, line))
            if (std::istringstream fields(line); fields >> word && word == "MAP")
                fields >> mapW >> mapH;
    }
    ASSERT_GT(mapW, 0) << Output();
    const float pickups[][2] = {{mapW / 2, 24}, {mapW - 24, mapH / 2}, {mapW / 2, mapH - 24}, {24, mapH / 2}};
    std::vector<Snapshot> places = ReadSnapshots(Output(), "PLACE");
    ASSERT_EQ(places.size(), std::size_t(kPlaceCount)) << Output();
    const bool large = W >= 800 || H >= 800;
    const Box strip{(W - (large ? 540 : 270)) / 2, 0, large ? 540 : 270, large ? 70 : 35};
    int arrowsExpected = 0;
    for (std::size_t k = 0; k < places.size(); ++k) {
        Snapshot& shot = places[k];
        const std::string where = Name(GetParam()) + ", the soldier at " + kPlaces[k];
        for (const char* part : {"hud_levelup", "hud_nuke", "hud_banner", "achievement_banner"})
            ASSERT_EQ(shot["hud"].count(part), 1u) << where << ": " << part << " not shown";
        for (const char* part : {"pad_move", "pad_aim", "btn_healthkit", "btn_shield", "btn_grenade", "btn_mine"})
            ASSERT_EQ(shot["pads"].count(part), 1u) << where << ": " << part << " not shown";
        ASSERT_EQ(shot["world"].count("view"), 1u) << where;

        // The achievement banner fully down: its top edge is the screen's.
        const Box banner = shot["hud"]["achievement_banner"];
        EXPECT_EQ(banner.x, strip.x) << where;
        EXPECT_EQ(banner.y, strip.y) << where << ": the achievement banner (" << banner << ")";
        EXPECT_EQ(banner.w, strip.w) << where;
        EXPECT_EQ(banner.h, strip.h) << where;
        // The level-up icon at (15, 60), the nuke 10 from the right edge and 20 above the middle, wherever the
        // soldier is.
        const Box levelUp = shot["hud"]["hud_levelup"], nuke = shot["hud"]["hud_nuke"];
        EXPECT_EQ(levelUp.x, int(std::floor(15 * s))) << where << ": the level-up icon (" << levelUp << ")";
        EXPECT_EQ(levelUp.y, int(std::floor(60 * s))) << where << ": the level-up icon (" << levelUp << ")";
        EXPECT_EQ(nuke.x, int(std::floor(float(W - nuke.w) - 10 * s))) << where << ": the nuke (" << nuke << ")";
        EXPECT_EQ(nuke.y, int(std::floor(float((H - nuke.h) / 2) - 20 * s))) << where << ": the nuke (" << nuke << ")";
        // Each item button beside its pad: the kit over the move pad left of its centre, the shield right of it
        // with its top at the pad's centre; the grenade over the aim pad right of its centre, the mine left of it.
        const Box move = shot["pads"]["pad_move"], aim = shot["pads"]["pad_aim"];
        const int half = move.w / 2;
        const float mx = float(move.x + half), my = float(move.y + half);
        const float ax = float(aim.x + half), ay = float(aim.y + half);
        struct Beside {
            const char* name;
            float x, y;   // the top left corner, from the pad's centre and the picture's size
        };
        const Box kit = shot["pads"]["btn_healthkit"], grenade = shot["pads"]["btn_grenade"];
        const Box mine = shot["pads"]["btn_mine"];
        for (const Beside& b : {Beside{"btn_healthkit", mx - float(kit.w), my - float(half) - float(kit.h)},
                                Beside{"btn_shield", mx + float(half), my},
                                Beside{"btn_grenade", ax, ay - float(half) - float(grenade.h)},
                                Beside{"btn_mine", ax - float(half) - float(mine.w), ay}}) {
            const Box& box = shot["pads"][b.name];
            EXPECT_NEAR(box.x, b.x, 1.01) << where << ": " << b.name << " (" << box << ")";
            EXPECT_NEAR(box.y, b.y, 1.01) << where << ": " << b.name << " (" << box << ")";
        }
        // An arrow to each pickup off the view, where the line from the view's centre to it leaves the inset
        // rectangle, panels or not.
        const Box view = shot["world"]["view"];
        std::vector<Box> arrows;
        for (const auto& [name, box] : shot["hud"])
            if (Starts(name, "arrow_"))
                arrows.push_back(box);
        for (const auto& pickup : pickups) {
            float ex = 0, ey = 0;
            if (!ArrowPoint(W, H, s, view.x, view.y, pickup[0], pickup[1], ex, ey))
                continue;
            ++arrowsExpected;
            const bool found = std::any_of(arrows.begin(), arrows.end(), [&](const Box& a) {
                return std::fabs(float(a.x) - std::floor(ex)) <= 1 && std::fabs(float(a.y) - std::floor(ey)) <= 1;
            });
            EXPECT_TRUE(found) << where << ": no arrow at " << ex << "," << ey << " to the pickup at " << pickup[0]
                               << "," << pickup[1] << " (view " << view << ")";
        }
    }
    EXPECT_GT(arrowsExpected, 0) << "no pickup off the view";

    // The taps: the mine with a second finger while the move pad is held, the kit and the grenade with the first
    // finger once both pads were let go (their buttons stay while the pads fade), the shield with a second finger
    // while the move pad is held again; each at the point of its round part nearest the middle of the screen. Then
    // the nuke and the level-up icon at their middles.
    std::map<std::string, Box> pads = places[0]["pads"];
    const float reach = 25 * s - 2;   // inside the circle a button is hit in
    auto nearest = [&](const std::string& name, int& x, int& y) {
        const Box& b = pads[name];
        const float cx = float(b.x) + float(b.w / 2), cy = float(b.y) + float(b.h / 2);
        const float dx = float(W) / 2 - cx, dy = float(H) / 2 - cy, d = std::sqrt(dx * dx + dy * dy);
        x = int(std::lround(cx + (d > reach ? dx * reach / d : dx)));
        y = int(std::lround(cy + (d > reach ? dy * reach / d : dy)));
    };
    auto middle = [](const Box& b, int& x, int& y) { x = b.x + b.w / 2, y = b.y + b.h / 2; };
    int kitX, kitY, shieldX, shieldY, grenadeX, grenadeY, mineX, mineY, nukeX, nukeY, levelUpX, levelUpY;
    nearest("btn_healthkit", kitX, kitY);
    nearest("btn_shield", shieldX, shieldY);
    nearest("btn_grenade", grenadeX, grenadeY);
    nearest("btn_mine", mineX, mineY);
    middle(places[0]["hud"]["hud_nuke"], nukeX, nukeY);
    middle(places[0]["hud"]["hud_levelup"], levelUpX, levelUpY);
    const char* const kHurt[] = {"LevelPaused=true Player:SetHitPoints(20)"};
    input = ToTheLevel(screen, kHurt);
    input += Lua(1000, "for k=1,40 do local e=EntityManager:Add(MapW/2,MapH/2,EntityType.OctopusSimple) "
                       "e:SetHitPoints(0) end");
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
    input += Lua(t + 75, "print('PAUSED',1)");
    input += ConsoleLine(t + 80, "dump");
    input += Tap(t + 95, 3, nukeX, nukeY);
    input += Lua(t + 100, "print('NUKES',Shop:IsBought(11))");
    input += Tap(t + 115, 4, levelUpX, levelUpY);
    input += Lua(t + 125, "print('TAPS',1)");
    input += ConsoleLine(t + 130, "dump");
    ASSERT_EQ(RunWith(screen, ItemsSave(GetParam().fixed), input, t + 150), 0) << Output();
    std::istringstream lines(Output());
    std::string line, word;
    int kits = -1, shields = -1, grenades = -1, mines = -1, nukes = -1;
    double hitPoints = -1;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (!(fields >> word))
            continue;
        if (word == "STOCK")
            fields >> kits >> shields >> grenades >> mines >> hitPoints;
        else if (word == "NUKES")
            fields >> nukes;
    }
    EXPECT_EQ(kits, 2) << "the health kit at " << kitX << "," << kitY;
    EXPECT_GT(hitPoints, 20) << "the health kit healed";
    EXPECT_EQ(shields, 2) << "a shield is not used up (it is up once a level)";
    EXPECT_EQ(grenades, 1) << "the grenade at " << grenadeX << "," << grenadeY;
    EXPECT_EQ(mines, 1) << "the mine at " << mineX << "," << mineY;
    EXPECT_EQ(nukes, 0) << "the nuke at " << nukeX << "," << nukeY;
    std::vector<Snapshot> paused = ReadSnapshots(Output(), "PAUSED");
    ASSERT_EQ(paused.size(), 1u) << Output();
    EXPECT_EQ(paused[0]["ingame"].count("page_pause"), 0u) << "a tap on a button paused the game";
    // The shield is up: its button is gone while the move pad still shows.
    EXPECT_EQ(paused[0]["pads"].count("pad_move"), 1u);
    EXPECT_EQ(paused[0]["pads"].count("btn_shield"), 0u) << "the shield at " << shieldX << "," << shieldY;
    std::vector<Snapshot> taps = ReadSnapshots(Output(), "TAPS");
    ASSERT_EQ(taps.size(), 1u) << Output();
    EXPECT_EQ(taps[0]["ingame"].count("page_perk"), 1u) << "the level-up icon at " << levelUpX << "," << levelUpY;
}

// Every screen class with floating pads, and the fixed pads at the smallest and the largest.
std::vector<Case> TheCases() {
    std::vector<Case> cases;
    for (const ScreenSize& screen : kScreens)
        cases.push_back({screen, false});
    cases.push_back({kScreens[0], true});
    cases.push_back({kScreens[3], true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, ScreenLayers, ::testing::ValuesIn(TheCases()), CaseName);

// Two runs alike but for an achievement earned a second before the last frame (the other run's reaches 0 percent,
// which shows nothing): where the banner lies over the HUD's panels, it darkens them, for it is drawn after them.
class BannerOverPanels : public LayersRun, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(BannerOverPanels, TheAchievementBannerIsDrawnOverTheHudsPanels) {
    const ScreenSize& screen = GetParam();
    const int frames = 1160;
    auto run = [&](const char* percent, Image& image) {
        std::string input = ToTheLevel(screen, kHeldWaves);
        for (int frame = 800; frame <= frames; frame += 50)
            input += Touch(frame - 1, "touchup", 0, screen.width / 4, screen.height * 3 / 4) +
                     Touch(frame, "touchdown", 0, screen.width / 4, screen.height * 3 / 4);
        input += Lua(1080, std::string("GameCenterManager:Achievement('layers.over','over the panels',1,0,") +
                               percent + ")");
        input += ConsoleLine(1140, "dump");
        const int status = RunWith(screen, ItemsSave(false), input, frames);
        return status == 0 && ReadPng(dir + "/last.png", image);
    };
    Image with, without;
    ASSERT_TRUE(run("100", with)) << Output();
    std::vector<Snapshot> dumps = ReadSnapshots("MARK\n" + Output(), "MARK");
    ASSERT_TRUE(run("  0", without)) << Output();
    ASSERT_EQ(dumps.size(), 1u);
    Snapshot& shot = dumps[0];
    ASSERT_EQ(shot["hud"].count("achievement_banner"), 1u) << "no banner";
    const Box banner = shot["hud"]["achievement_banner"];
    // The panels' pixels under the banner that are bright without it: nearly all of them darker with it (the
    // banner's words may lie over some).
    int bright = 0, darkened = 0;
    for (const char* name : {"hud_life", "hud_score", "hud_weapon"}) {
        if (!shot["hud"].count(name))
            continue;
        const Box panel = shot["hud"][name];
        for (int y = std::max(panel.y, banner.y); y < std::min(panel.y + panel.h, banner.y + banner.h); ++y)
            for (int x = std::max(panel.x, banner.x); x < std::min(panel.x + panel.w, banner.x + banner.w); ++x) {
                const unsigned char* a = with.At(x, y);
                const unsigned char* b = without.At(x, y);
                const int lumaWith = a[0] + a[1] + a[2], lumaWithout = b[0] + b[1] + b[2];
                if (lumaWithout < 150)
                    continue;
                ++bright;
                darkened += lumaWith * 2 < lumaWithout;
            }
    }
    ASSERT_GT(bright, 100) << "the banner lies over no panel";
    EXPECT_GT(darkened, bright / 2) << darkened << " of " << bright << " panel pixels under the banner darkened";
}

INSTANTIATE_TEST_SUITE_P(TwoScreenClasses, BannerOverPanels, ::testing::Values(kScreens[0], kScreens[2]),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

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
