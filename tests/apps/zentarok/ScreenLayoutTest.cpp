// Every screen of the game at each screen size the art sets are made for (480 x 320 at scale 1, 800 x 480 at
// 1.5, 1024 x 600 and 1280 x 800 at 2): the main menu, the options, the shop's three tabs and a notice of the
// store, the loading screen with the auto-aim question, a tutorial page, the HUD and pads in play, the pause
// menu, the perk page and the summaries of a won level and of a death. Each run ends on its screen; the developer
// console's "dump" prints where everything shown stands (the LAYOUT lines of game/menu/LayoutDump.h), and the test
// checks that every button lies wholly on the screen, that no two plates or texts overlap, that every label fits
// its plate on one line, that a notice stands on its panel, that the pages keep clear of the HUD and that the
// question keeps clear of the loading screen's logo, hint and dots. The last frame is compared with a golden
// picture: menus whole, screens over a level in the parts that do not depend on the world behind them.
//
// The runs find the buttons they tap in a first run's dump of the main menu (and of the question), so they follow
// the layout of each screen size. The level runs use the application folder in which the demo level stands as
// story level 1 (see CMakeLists.txt); console lines of Lua typed while the level loads wait for it.

#include "tests/apps/zentarok/ProgramRun.h"
#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

using namespace ZentarokTest;

struct Size {
    int width, height;
    float scale;
};

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool Inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.x << "," << b.y << " " << b.w << "x" << b.h;
}

// One line of a dump: the element's box, and for a text the part its words cover on one line.
struct Element {
    bool shown = false;
    Box box;
    bool text = false;
    Box ink;
    int natural = 0;
};

struct Group {
    int width = 0, height = 0;
    std::map<std::string, Element> elements;
    const Element* Find(const std::string& name) const {
        auto it = elements.find(name);
        return it == elements.end() ? nullptr : &it->second;
    }
};

// Each group's last dump in a run's output ("menu", "ingame", "loading", "question", "hud", "pads").
using Places = std::map<std::string, Group>;

Places ReadPlaces(const std::string& output) {
    Places places;
    std::istringstream lines(output);
    std::string line;
    Group current;
    std::string name;
    bool open = false;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word, group, element;
        if (!(fields >> word) || word != "LAYOUT" || !(fields >> group))
            continue;
        if (group == "BEGIN") {
            current = Group();
            open = bool(fields >> name >> current.width >> current.height);
        } else if (group == "END") {
            if (open)
                places[name] = current;
            open = false;
        } else if (open && fields >> element) {
            Element e;
            int shown = 0;
            std::string kind;
            fields >> shown >> e.box.x >> e.box.y >> e.box.w >> e.box.h >> kind;
            e.shown = shown != 0;
            if (kind == "text") {
                e.text = true;
                fields >> e.ink.x >> e.ink.w >> e.natural;
                e.ink.y = e.box.y;
                e.ink.h = e.box.h;
            }
            current.elements[element] = e;
        }
    }
    return places;
}

bool Starts(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// The shown parts of a page, by what they are; full-screen layers (backdrops, dimming veils) and the empty boxes
// of groups are left out. While a notice is up, only its own parts (their names say "popup") count: the page
// under it is covered.
struct Page {
    std::map<std::string, Box> buttons, texts, panels;
    std::map<std::string, Element> labels;
    Box title;
    bool notice = false;
};

Page ReadPage(const Group& group) {
    Page page;
    for (const auto& [name, e] : group.elements)
        page.notice = page.notice || (e.shown && name.find("popup") != std::string::npos && !e.box.Empty());
    for (const auto& [name, e] : group.elements) {
        if (!e.shown || e.box.Empty() || (e.box.w >= group.width && e.box.h >= group.height))
            continue;
        if (page.notice && name.find("popup") == std::string::npos)
            continue;
        if (Starts(name, "btn_"))
            page.buttons[name] = e.box;
        else if (Starts(name, "lbl_"))
            page.labels[name] = e;
        else if (e.text && !e.ink.Empty())
            page.texts[name] = e.ink;
        else if (name == "title")
            page.title = e.box;
        else if (name.find("panel") != std::string::npos)
            page.panels[name] = e.box;
    }
    return page;
}

template <class Map>
void ExpectApart(const Map& a, const Map& b, const std::string& what) {
    for (auto i = a.begin(); i != a.end(); ++i)
        for (auto j = &a == &b ? std::next(i) : b.begin(); j != b.end(); ++j)
            // Two targets the same way share the place of their arrows.
            if (!(Starts(i->first, "arrow_") && Starts(j->first, "arrow_"))) {
                EXPECT_FALSE(i->second.Overlaps(j->second))
                    << what << ": " << i->first << " (" << i->second << ") overlaps " << j->first << " ("
                    << j->second << ")";
            }
}

// Buttons on the screen and apart, each label on one line within its plate, texts on the screen and clear of the
// buttons, of each other and of the logo; a notice's parts on its panel.
void ExpectPageFits(const Group& group, const std::string& what) {
    Page page = ReadPage(group);
    const Box screen{0, 0, group.width, group.height};
    for (const auto& [name, box] : page.buttons)
        EXPECT_TRUE(box.Inside(screen)) << what << ": " << name << " (" << box << ") off the screen";
    ExpectApart(page.buttons, page.buttons, what);
    for (const auto& [name, label] : page.labels) {
        const Element* plate = group.Find("btn_" + name.substr(4));
        if (!plate || !plate->shown)
            continue;
        EXPECT_LE(label.natural, plate->box.w) << what << ": the words of " << name << " are wider than the plate";
        EXPECT_TRUE(label.box.Inside(plate->box))
            << what << ": " << name << " (" << label.box << ") runs off its plate (" << plate->box << ")";
    }
    for (const auto& [name, box] : page.texts)
        EXPECT_TRUE(box.Inside(screen)) << what << ": " << name << " (" << box << ") off the screen";
    ExpectApart(page.texts, page.texts, what);
    ExpectApart(page.texts, page.buttons, what);
    std::map<std::string, Box> title;
    if (!page.title.Empty())
        title["title"] = page.title;
    ExpectApart(title, page.texts, what);
    ExpectApart(title, page.buttons, what);
    if (page.notice) {
        auto panel = page.panels.find("popup_panel");
        ASSERT_NE(panel, page.panels.end()) << what << ": a notice without its panel";
        for (const auto* parts : {&page.buttons, &page.texts})
            for (const auto& [name, box] : *parts)
                EXPECT_TRUE(box.Inside(panel->second)) << what << ": " << name << " (" << box << ") off the panel ("
                                                       << panel->second << ")";
    }
}

// What the HUD and the pads show: each on the screen (a banner may still be sliding in from under the bottom
// edge). They may lie over one another where the game places them so.
std::map<std::string, Box> PlayParts(const Places& places, const std::string& what) {
    std::map<std::string, Box> parts;
    for (const char* name : {"hud", "pads"}) {
        auto group = places.find(name);
        if (group == places.end())
            continue;
        const Box screen{0, 0, group->second.width, group->second.height};
        for (const auto& [element, e] : group->second.elements) {
            if (!e.shown || e.box.Empty())
                continue;
            parts[element] = e.box;
            if (element != "hud_banner") {
                EXPECT_TRUE(e.box.Inside(screen)) << what << ": " << element << " (" << e.box << ") off the screen";
            }
        }
    }
    return parts;
}

// The timed input of a run.
class Script {
public:
    Script& Line(long frame, const std::string& event) {
        text += std::to_string(frame) + " " + event + "\n";
        return *this;
    }
    Script& Touch(long frame, const char* kind, int id, int x, int y) {
        return Line(frame, std::string(kind) + " " + std::to_string(id) + " " + std::to_string(x) + " " +
                               std::to_string(y));
    }
    Script& Tap(long frame, int x, int y, int id = 3) {
        return Touch(frame, "touchdown", id, x, y).Touch(frame + 1, "touchup", id, x, y);
    }
    Script& Tap(long frame, const Element& e, int id = 3) {
        return Tap(frame, e.box.x + e.box.w / 2, e.box.y + e.box.h / 2, id);
    }
    // A line of the developer console: it opens, takes the line (many keys a frame) and closes.
    Script& Console(long frame, const std::string& line) {
        Line(frame, "keydown tilde").Line(frame, "keyup tilde");
        text += ProgramRun::TypeLine(frame + 1, line, kKeysPerFrame);
        long end = frame + 2 + long(line.size()) / kKeysPerFrame + 1;
        return Line(end, "keydown tilde").Line(end, "keyup tilde");
    }
    Script& Lua(long frame, const std::string& code) { return Console(frame, "lua " + code); }
    Script& Dump(long frame) { return Console(frame, "dump"); }

    std::string text;

private:
    static constexpr int kKeysPerFrame = 40;
};

// A first start's save: the auto-aim question answered, every tutorial page seen, the pads fixed at the bottom
// corners, sound off, and some of each item the pads and the HUD show (grenades, health kits, mines, shields and
// a nuke).
std::string SeenEverythingSave() {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    std::string stock;
    for (int item : {11, 12, 16, 28, 29})
        stock += "<key name=\"" + std::to_string(item) + "\" type=\"int\">" + (item == 11 ? "1" : "2") + "</key>";
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">") +
           "<key name=\"cash\" type=\"int\">300</key><key name=\"firstrun\" type=\"bool\">false</key>"
           "<key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">false</key>"
           "<key name=\"fixedvpad\" type=\"bool\">true</key><key name=\"pausedone\" type=\"bool\">true</key>"
           "<key name=\"sound\" type=\"int\">0</key><key name=\"sfx\" type=\"int\">0</key></node>"
           "<node name=\"tutorial\">" + tutorials + "</node><node name=\"shop\">" + stock + "</node>"
           "</node></registry>";
}

// Forty monsters killed where they appear: more experience than the first level-up needs.
const char* const kKillForALevelUp =
    "for k=1,40 do local e=EntityManager:Add(100,100,EntityType.OctopusSimple) e:SetHitPoints(0) end";

class Screens : public ProgramRun, public ::testing::WithParamInterface<Size> {
protected:
    int W() const { return GetParam().width; }
    int H() const { return GetParam().height; }
    float S() const { return GetParam().scale; }
    std::string Tag() const { return std::to_string(W()) + "x" + std::to_string(H()); }

    // The start-up, with taps low in the middle that skip the intro (and nothing in the menu).
    Script ToTheMainMenu() const {
        Script script;
        for (long frame : {300, 370, 440})
            script.Tap(frame, W() / 2, H() - 4);
        return script;
    }

    // From the main menu to the first story level: START, its cut-scene skipped.
    Script ToTheLevel(const Places& menu) const {
        Script script = ToTheMainMenu();
        script.Tap(560, Button(menu, "menu", "btn_start"));
        for (long frame : {640, 700})
            script.Tap(frame, W() / 2, H() - 4);
        return script;
    }

    // Runs the program to the frame from a first start, or from the save given (the level runs in their own
    // application folder), and reads what it dumped.
    Places Run(const Script& script, int frames, bool level, const std::string& save = "") {
        appDir = level ? ZENTAROK_LEVEL_APP_DIR : ZENTAROK_APP_DIR;
        RemoveSaves();
        if (!save.empty())
            WriteSave(0, save);
        WriteFile("input.txt", script.text);
        std::vector<std::string> settings = {"VORN_PLATFORM=headless", "VORN_SCREEN=" + Tag(),
                                             "VORN_FRAMES=" + std::to_string(frames),
                                             "VORN_INPUT=" + dir + "/input.txt",
                                             "VORN_SCREENSHOT=" + dir + "/last.png"};
        // These runs read places and pictures. In the sanitizer build the leak checker's own thread now and then
        // crashes while it stops the program's threads at exit, failing a run whose pages were right; the
        // program's leaks are checked by the other whole-program runs and the random-input runs.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            settings.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
        int status = ProgramRun::Run({program}, settings);
        EXPECT_EQ(status, 0) << Output();
        EXPECT_EQ(Output().find("rror"), std::string::npos) << "a script error: " << Output();
        return ReadPlaces(Output());
    }

    // The main menu of a first start, as a first run dumps it: where the buttons to tap are.
    Places MainMenu() {
        Script script = ToTheMainMenu();
        script.Dump(560);
        Places places = Run(script, 580, false);
        EXPECT_TRUE(Shown(places, "menu", "page_main")) << Output();
        return places;
    }

    static bool Shown(const Places& places, const std::string& group, const std::string& element) {
        auto g = places.find(group);
        const Element* e = g == places.end() ? nullptr : g->second.Find(element);
        return e && e->shown;
    }

    // A button where the dump puts it (a hidden page's buttons have their places too).
    static Element Button(const Places& places, const std::string& group, const std::string& name) {
        auto g = places.find(group);
        const Element* e = g == places.end() ? nullptr : g->second.Find(name);
        EXPECT_TRUE(e && !e->box.Empty()) << "no " << name << " in the " << group << " dump";
        return e ? *e : Element();
    }

    // The page of a group is up and fits the screen.
    void ExpectPage(const Places& places, const std::string& group, const std::string& page,
                    const std::string& what) {
        ASSERT_TRUE(Shown(places, group, page)) << Tag() << " " << what << ": " << page << " not shown\n"
                                                << Output();
        ExpectPageFits(places.at(group), Tag() + " " + what);
    }

    // A page over play fits, and keeps clear of the HUD's panels and the pads drawn under it.
    void ExpectPageOverPlay(const Places& places, const std::string& page, const std::string& what) {
        ExpectPage(places, "ingame", page, what);
        if (!Shown(places, "ingame", page))
            return;
        Page parts = ReadPage(places.at("ingame"));
        std::map<std::string, Box> play = PlayParts(places, Tag() + " " + what);
        ExpectApart(parts.buttons, play, Tag() + " " + what);
        ExpectApart(parts.texts, play, Tag() + " " + what);
    }

    std::string GoldenName(const std::string& screen) const { return "screens_" + Tag() + "_" + screen; }

    // The whole last frame against its golden picture.
    void ExpectGoldenScreen(const std::string& screen) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(VornTest::ReadPng(dir + "/last.png", rgba, w, h));
        ASSERT_EQ(w, W());
        ASSERT_EQ(h, H());
        VornTest::ExpectGolden(GoldenName(screen), rgba, w, h);
    }

    // The given parts of the last frame against its golden picture (which holds the whole frame, for a person to
    // look at).
    void ExpectGoldenParts(const std::string& screen, const std::vector<Box>& parts) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(VornTest::ReadPng(dir + "/last.png", rgba, w, h));
        std::vector<VornTest::GoldenPart> golden;
        for (const Box& part : parts)
            golden.push_back({part.x, part.y, part.w, part.h});
        VornTest::ExpectGoldenWithin(GoldenName(screen), rgba, w, h, golden);
    }

    // The plates of a group's shown buttons, but those named.
    static std::vector<Box> Plates(const Places& places, const std::string& group,
                                   const std::vector<std::string>& except = {}) {
        std::vector<Box> plates;
        if (!places.count(group))
            return plates;
        for (const auto& [name, e] : places.at(group).elements)
            if (Starts(name, "btn_") && e.shown && !e.box.Empty() &&
                std::find(except.begin(), except.end(), name) == except.end())
                plates.push_back(e.box);
        return plates;
    }

    // A level started (from SeenEverythingSave) with the monsters held back; the move pad held still at its
    // centre (taken again and again, so that it is held once the level is up) unless the game is to pause itself
    // for want of a touch.
    Script ToAStillLevel(const Places& menu, bool holdThePad) {
        Script script = ToTheLevel(menu);
        // The waves held back, and the player made hard to kill: on a slow build the level comes up before this
        // line and a first wave may be out, which must not end the level before the dump.
        script.Lua(720, "LevelPaused=true Player:SetHitPoints(1000000)");
        if (holdThePad) {
            const int x = int(55 * S()), y = H() - int(55 * S());
            for (long frame = 800; frame <= 2000; frame += 50)
                script.Touch(frame - 1, "touchup", 0, x, y).Touch(frame, "touchdown", 0, x, y);
        }
        // The taps that close the loading screen may land in play and nudge the player, as far as the machine's
        // pace lets them; the view follows the player, so it is put back at its spawn point before the dump.
        script.Lua(1600, "local x,y=SpawnPoint('player') Player:SetPos(x,y) FollowPlayer()");
        return script;
    }
};

TEST_P(Screens, TheMainMenuAndTheOptions) {
    Places menu = MainMenu();
    ExpectPage(menu, "menu", "page_main", "main menu");
    ExpectGoldenScreen("main_menu");

    Script options = ToTheMainMenu();
    options.Tap(560, Button(menu, "menu", "btn_options")).Dump(600);
    Places places = Run(options, 620, false);
    ExpectPage(places, "menu", "page_options", "options");
    ExpectGoldenScreen("options");

    // RESET DATA asks first, on a notice over the options with YES and NO.
    Script reset = ToTheMainMenu();
    reset.Tap(560, Button(menu, "menu", "btn_options")).Tap(580, Button(menu, "menu", "btn_reset")).Dump(620);
    places = Run(reset, 640, false);
    ExpectPage(places, "menu", "page_options", "reset question");
    EXPECT_TRUE(Shown(places, "menu", "btn_popup_yes") && Shown(places, "menu", "btn_popup_no")) << Output();
    ExpectGoldenScreen("options_reset_question");
}

TEST_P(Screens, TheShopsTabsAndANoticeOfTheStore) {
    Places menu = MainMenu();
    struct Tab {
        const char* screen;
        std::vector<const char*> taps;
    };
    // The store's answer (the stand-in of the default configuration cancels) comes as a notice on its panel, and so
    // does a BUY with too little cash (the first start's 300 for the first weapon).
    for (const Tab& tab : {Tab{"shop_weapons", {"btn_shop"}}, Tab{"shop_items", {"btn_shop", "btn_tab_items"}},
                           Tab{"shop_upgrades", {"btn_shop", "btn_tab_upgrades"}},
                           Tab{"shop_store_notice", {"btn_shop", "btn_tab_items", "btn_prev", "btn_prev", "btn_buy"}},
                           Tab{"shop_cash_notice", {"btn_shop", "btn_buy"}}}) {
        // The menu's dump holds the hidden pages too: the shop's buttons are where it put them.
        Script script = ToTheMainMenu();
        long frame = 560;
        for (const char* button : tab.taps) {
            script.Tap(frame, Button(menu, "menu", button));
            frame += 20;
        }
        script.Dump(frame + 40);
        Places places = Run(script, int(frame) + 60, false);
        ExpectPage(places, "menu", "page_shop", tab.screen);
        if (tab.taps.back() == std::string("btn_buy")) {
            EXPECT_TRUE(Shown(places, "menu", "popup_panel")) << Output();
        }
        ExpectGoldenScreen(tab.screen);
    }
}

TEST_P(Screens, TheLoadingScreenWithItsQuestionAndATutorialPage) {
    Places menu = MainMenu();
    Script script = ToTheLevel(menu);
    script.Dump(1200);
    Places loading = Run(script, 1240, true);
    ExpectPage(loading, "question", "question", "auto-aim question");
    ASSERT_TRUE(Shown(loading, "question", "question"));
    ASSERT_EQ(loading.count("loading"), 1u) << Output();
    const Group& plate = loading.at("loading");
    const Element* panel = loading.at("question").Find("panel");
    ASSERT_TRUE(panel);
    for (const char* part : {"loading_logo", "loading_hint", "loading_dots"}) {
        const Element* e = plate.Find(part);
        ASSERT_TRUE(e) << part;
        if (e->shown) {
            EXPECT_FALSE(panel->box.Overlaps(e->box)) << Tag() << ": the question covers " << part;
        }
    }
    for (const char* part : {"btn_yes", "btn_no", "lbl_question"})
        EXPECT_TRUE(loading.at("question").Find(part)->box.Inside(panel->box)) << Tag() << ": " << part;
    // The plate and the hint are drawn at random: the question's panel is compared.
    ExpectGoldenParts("loading_question", {panel->box});

    // YES, and the first tutorial page opens over the level.
    const Element yes = Button(loading, "question", "btn_yes");
    for (long frame = 1000; frame <= 1180; frame += 60)
        script.Tap(frame, yes);
    script.Dump(1500);
    Places tutorial = Run(script, 1540, true);
    ExpectPageOverPlay(tutorial, "page_tutorial", "tutorial page");
    ExpectGoldenParts("tutorial", Plates(tutorial, "ingame"));
}

TEST_P(Screens, TheHudAndPadsInPlayAndThePauseMenu) {
    Places menu = MainMenu();
    // In play, with a level-up waiting and every item in stock.
    Script play = ToAStillLevel(menu, true);
    play.Lua(740, kKillForALevelUp).Dump(1700);
    Places places = Run(play, 1720, true, SeenEverythingSave());
    std::map<std::string, Box> parts = PlayParts(places, Tag() + " in play");
    for (const char* part : {"hud_life", "hud_score", "hud_weapon", "hud_levelup", "hud_nuke", "pad_move", "pad_aim",
                             "btn_healthkit", "btn_shield", "btn_grenade", "btn_mine"})
        EXPECT_EQ(parts.count(part), 1u) << Tag() << ": " << part << " not shown\n" << Output();
    // The HUD's panels and the pads let the ground through, and what stands on the ground when the dump comes
    // (the player's place, a monster of a wave the pause line came too late for) follows the machine's pace
    // against the start-up's clock, so the places above are checked and the picture is not compared.

    // Five seconds without a touch pause the game into the pause menu.
    Script pause = ToAStillLevel(menu, false);
    pause.Dump(1700);
    places = Run(pause, 1720, true, SeenEverythingSave());
    ExpectPageOverPlay(places, "page_pause", "pause menu");
    EXPECT_EQ(places.count("pads"), 0u) << "no pads under the page";
    ExpectGoldenParts("pause_menu", Plates(places, "ingame"));
}

// BUY AMMO on the pause page with less cash than a pack costs: the shop's notice says how much is missing, and
// fits the screen over play. The shotgun (a pack costs 60) is put in hand with 25 of cash; the game pauses itself
// for want of a touch, and a first run finds BUY AMMO on the pause page.
TEST_P(Screens, BuyAmmoWithTooLittleCashOnThePausePageSaysHowMuchIsMissing) {
    Places menu = MainMenu();
    Script script = ToAStillLevel(menu, false);
    script.Lua(760, "for i,w in ipairs(Weapons) do if w.id=='shotgun' then Arsenal.state[w.id]={clip=8,ammo=10} "
                    "Arsenal.current=i end end Shop:SetCash(25)");
    script.Dump(1700);
    Places paused = Run(script, 1720, true, SeenEverythingSave());
    ASSERT_TRUE(Shown(paused, "ingame", "page_pause")) << Output();
    script.Tap(1740, Button(paused, "ingame", "btn_ammo"));
    script.Dump(1760);
    Places places = Run(script, 1780, true, SeenEverythingSave());
    ExpectPageOverPlay(places, "page_popup", "the ammunition's notice");
    const Element* body = places.count("ingame") ? places.at("ingame").Find("page_popup_body") : nullptr;
    ASSERT_NE(body, nullptr) << Output();
    EXPECT_GT(body->box.h, 0) << "the notice has its text";
}

TEST_P(Screens, ThePerkPage) {
    Places menu = MainMenu();
    // The level-up icon at the top left (15 to 45 scale-1 pixels across, 60 to 90 down) opens the perk page once
    // the kills' experience is in; taps there later do nothing.
    Script script = ToAStillLevel(menu, true);
    script.Lua(740, kKillForALevelUp);
    for (long frame = 900; frame <= 1900; frame += 25)
        script.Tap(frame, int(30 * S()), int(75 * S()));
    script.Dump(1980);
    Places places = Run(script, 2000, true, SeenEverythingSave());
    ExpectPageOverPlay(places, "page_perk", "perk page");
    EXPECT_EQ(places.count("pads"), 0u) << "no pads under the page";
    // The offers are drawn at random: LATER is compared.
    ExpectGoldenParts("perk_page", {Button(places, "ingame", "btn_perk_later").box});
}

TEST_P(Screens, TheSummariesOfAWonLevelAndOfADeath) {
    Places menu = MainMenu();
    struct Ending {
        const char* screen;
        const char* lua;
        std::vector<const char*> buttons;
    };
    for (const Ending& ending : {Ending{"summary_won", "EndLevel(false)", {"btn_next", "btn_again", "btn_menu"}},
                                 Ending{"summary_dead", "Player:SetHitPoints(0)", {"btn_again", "btn_menu"}}}) {
        Script script = ToAStillLevel(menu, true);
        script.Lua(740, ending.lua).Dump(1700);
        Places places = Run(script, 1720, true, SeenEverythingSave());
        ExpectPageOverPlay(places, "page_summary", ending.screen);
        EXPECT_EQ(places.count("pads"), 0u) << "no pads under the page";
        if (!Shown(places, "ingame", "page_summary"))
            continue;
        std::vector<std::string> shown;
        for (const auto& [name, e] : places.at("ingame").elements)
            if (Starts(name, "btn_") && e.shown && !e.box.Empty())
                shown.push_back(name);
        std::vector<std::string> expected(ending.buttons.begin(), ending.buttons.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << ending.screen;
        // The figures stand on their lines as they are written, none wrapped onto a line of its own.
        if (const Element* body = places.at("ingame").Find("page_summary_body")) {
            EXPECT_LE(body->natural, body->box.w) << ending.screen << ": a line of the figures wraps";
        }
        if (std::string(ending.screen) == "summary_dead") {
            // TRY AGAIN and MAIN MENU side by side, on one row.
            const Element again = Button(places, "ingame", "btn_again"), back = Button(places, "ingame", "btn_menu");
            EXPECT_EQ(again.box.y, back.box.y);
            EXPECT_LT(again.box.x, back.box.x);
        }
        ExpectGoldenParts(ending.screen, Plates(places, "ingame"));
    }
}

std::string SizeName(const ::testing::TestParamInfo<Size>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, Screens,
                         ::testing::Values(Size{480, 320, 1.0f}, Size{800, 480, 1.5f}, Size{1024, 600, 2.0f},
                                           Size{1280, 800, 2.0f}),
                         SizeName);

} // namespace
