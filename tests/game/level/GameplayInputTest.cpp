// Input routing, pause and focus: the centre box pauses, the in-game menu has the first chance at screen
// touches, then the pads; releases always reach the pads; the pointer path without pads; the pause family.
#include "game/world/TimeController.h"
#include "game/entity/EntityManager.h"
#include "tests/game/level/ShotResolutionSupport.h"

#include <string>

using namespace KrellixAI;

namespace {

// The menu and the pads write into one list, so a test can check the order between them as well as
// what each was told.
struct Log {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

// The recorders and the expected lists both build their lines here, so they compare as plain text:
// Touch("menu down", 10, 20, 5) gives "menu down 10,20 #5".
std::string Touch(const char* what, int x, int y, unsigned id) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " #" + std::to_string(id);
}

// Answers a down or a move with the value of consumes, which is how a test decides whether the
// touch may go on to the pads; a release has no answer, so the menu cannot hold it back.
class RecordingMenu : public KrellixAI::GameplayMenu {
public:
    explicit RecordingMenu(Log* log) : log(log) {}
    bool OnTouchDown(int x, int y, unsigned id) override {
        log->Add(Touch("menu down", x, y, id));
        return consumes;
    }
    bool OnTouchMove(int x, int y, unsigned id) override {
        log->Add(Touch("menu move", x, y, id));
        return consumes;
    }
    void OnTouchUp(int x, int y, unsigned id) override { log->Add(Touch("menu up", x, y, id)); }
    void StartPauseMenu() override { log->Add("pause menu"); }
    void StartPerkMenu() override { log->Add("perk menu"); }
    void SetXperiaTutorialVisible() override { log->Add("xperia"); }
    Log* log;
    bool consumes = false;
};

class RecordingPads : public KrellixAI::GameplayPads {
public:
    void OnTouchDown(int x, int y, unsigned id) override { log->Add(Touch("pads down", x, y, id)); }
    void OnTouchMove(int x, int y, unsigned id) override { log->Add(Touch("pads move", x, y, id)); }
    void OnTouchUp(int x, int y, unsigned id) override { log->Add(Touch("pads up", x, y, id)); }
    void Reset() override { log->Add("pads reset"); }
    void Update(float) override { log->Add("pads update"); }
    // Writes both vectors even when it returns false, so a level that ignored the result would
    // pick up values it must not use.
    bool GetMoveAndAim(Vector<float>& m, Vector<float>& a) const override {
        m = move;
        a = aim;
        return reports;
    }
    bool IsOnShownItemButton(int x, int y) const override {
        for (const Vorn::Rect& b : buttons)
            if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h)
                return true;
        return false;
    }
    Log* log = nullptr;
    bool reports = false;
    Vector<float> move, aim;
    std::vector<Vorn::Rect> buttons;   // where the item buttons shown are hit
};

// MakePads gets only the size, the shell and the level, so the log reaches new pads through this
// pointer, which SetUp sets before the first pads are made.
Log* g_padLog = nullptr;
int g_padsMade = 0;

// Sets the log before handing the pads over, as they write to it from their first recorded call;
// the level then keeps them in state.touchControls.
KrellixAI::GameplayPads* MakePads(int, int, KrellixAI::Shell*, KrellixAI::PlayLevel*) {
    auto* pads = new RecordingPads();
    pads->log = g_padLog;
    ++g_padsMade;
    return pads;
}

} // namespace

class GameplayInput : public ShotLevel {
protected:
    // The order counts: the base prepares the level, and the log and the factory must be in place
    // before SetViewSize, which builds the pads with them.
    void SetUp() override {
        ShotLevel::SetUp();
        g_padLog = &log;
        g_padsMade = 0;
        game->state.menuInGame = &menu;
        game->state.hud = &hud;
        timeController = new KrellixAI::TimeController();
        game->state.timeController = timeController.Get();
        game->state.touchControlsFactory = &MakePads;
        // In a view of 1000 by 500 the centre box runs from 300 to 700 across and 150 to 350 down,
        // with the edges themselves outside; the touch points below rest on these numbers.
        game->SetViewSize(1000, 500);
    }
    void TearDown() override {
        game->state.touchControls.reset();
        g_padLog = nullptr;
        ShotLevel::TearDown();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        lines.swap(log.lines);
        return lines;
    }

    Log log;
    RecordingMenu menu{&log};
    KrellixAI::GameplayHud hud;
    Vorn::SmartPtr<KrellixAI::TimeController> timeController;
};

TEST_F(GameplayInput, CentreBoxTapPausesBeforeTheMenuSeesIt) {
    // The menu would claim any touch, so a missing menu line on a pause tap shows that the box was
    // checked first.
    menu.consumes = true;
    struct Case {
        int x, y;
        bool pauses;
    } cases[] = {
        {500, 250, true}, {300, 250, false}, {700, 250, false}, {301, 250, true},
        {699, 349, true}, {500, 150, false}, {500, 350, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The box pauses only while the game runs, so the pause of the row before has to be
        // undone, and the stored flag with it, or the next row would read an old true.
        game->state.paused = false;
        Vorn::g_registry->SetBool("/krellix/settings/pausedone", false);
        game->OnTouchDown(c.x, c.y, 0);
        EXPECT_EQ(game->state.paused, c.pauses);
        bool stored = false;
        Vorn::g_registry->TryGetBool("/krellix/settings/pausedone", &stored);
        EXPECT_EQ(stored, c.pauses);
        std::vector<std::string> expected =
            c.pauses ? std::vector<std::string>{"pause menu"}
                     : std::vector<std::string>{Touch("menu down", c.x, c.y, 0)};
        EXPECT_EQ(Take(), expected);
    }

    // While paused the centre tap is the menu's.
    game->state.paused = true;
    game->OnTouchDown(500, 250, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{Touch("menu down", 500, 250, 0)}));
}

// An item button the pads show inside the centre box takes the touches that land on it, first finger or second,
// wherever the pads say it is hit; around it the box still pauses. Without touch mode the pads draw no buttons.
TEST_F(GameplayInput, AnItemButtonInTheCentreBoxIsNotAPauseTap) {
    auto* pads = static_cast<RecordingPads*>(game->state.touchControls.get());
    pads->buttons = {Vorn::Rect{420, 200, 100, 100}};
    // Written straight into the state, as SetTouchControlsMode would log "xperia" and "pads reset"
    // ahead of the first row.
    game->state.touchMode = true;
    // The button covers 420 to 519 across and 200 to 299 down, so 420,200 and 519,299 are its
    // outermost hits, while 419, 520 and a y of 300 already fall on the pausing box.
    struct Case {
        int x, y;
        unsigned id;
        bool pauses;
    } cases[] = {
        {470, 250, 0, false}, {420, 200, 0, false}, {519, 299, 1, false}, {470, 250, 3, false},
        {419, 250, 0, true},  {520, 250, 0, true},  {470, 300, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " #" + std::to_string(c.id));
        game->state.paused = false;
        game->OnTouchDown(c.x, c.y, c.id);
        EXPECT_EQ(game->state.paused, c.pauses);
        std::vector<std::string> expected =
            c.pauses ? std::vector<std::string>{"pause menu"}
                     : std::vector<std::string>{Touch("menu down", c.x, c.y, c.id), Touch("pads down", c.x, c.y, c.id)};
        EXPECT_EQ(Take(), expected);
    }
    game->state.paused = false;
    game->SetTouchControlsMode(false);
    Take();
    game->OnTouchDown(470, 250, 0);
    EXPECT_TRUE(game->state.paused) << "no buttons are drawn outside touch mode";
}

TEST_F(GameplayInput, MenuFirstThenPadsByTouchModeAndId) {
    // The point 10,20 lies far from the centre box, so no row pauses. Id 5 asks the menu and goes
    // on to the pads only in touch mode and unconsumed; the larger ids skip the menu and reach the
    // pads, 600 with touch mode off and 256 past a consuming menu.
    struct Case {
        bool touchMode, menuConsumes;
        unsigned id;
        std::vector<std::string> seen;
    } cases[] = {
        {false, false, 5, {Touch("menu down", 10, 20, 5)}},
        {false, false, 600, {Touch("pads down", 10, 20, 600)}},
        {true, false, 5, {Touch("menu down", 10, 20, 5), Touch("pads down", 10, 20, 5)}},
        {true, true, 5, {Touch("menu down", 10, 20, 5)}},
        {true, true, 256, {Touch("pads down", 10, 20, 256)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.touchMode ? " touch mode" : "") + (c.menuConsumes ? " consumed" : ""));
        game->state.touchMode = c.touchMode;
        menu.consumes = c.menuConsumes;
        game->OnTouchDown(10, 20, c.id);
        EXPECT_EQ(Take(), c.seen);
    }

    // Paused: downs and moves stop after the menu, releases still reach the pads.
    game->state.touchMode = true;
    menu.consumes = false;
    game->state.paused = true;
    game->OnTouchDown(10, 20, 3);
    game->OnTouchMove(11, 21, 3);
    // Release 3 is told to both and release 700 to the pads alone. Without this a pad held when
    // the pause began would not learn that its finger had left.
    game->OnTouchUp(12, 22, 3);
    game->OnTouchUp(12, 22, 700);
    EXPECT_EQ(Take(), (std::vector<std::string>{Touch("menu down", 10, 20, 3), Touch("menu move", 11, 21, 3),
                                                Touch("menu up", 12, 22, 3), Touch("pads up", 12, 22, 3),
                                                Touch("pads up", 12, 22, 700)}));
}

TEST_F(GameplayInput, TouchModeChangeResetsPadsAndSwapsTheItemCounters) {
    game->SetTouchControlsMode(false);
    EXPECT_TRUE(Take().empty()) << "the current mode changes nothing";
    game->SetTouchControlsMode(true);
    EXPECT_FALSE(game->state.hudFeed.itemCountersShown);
    EXPECT_EQ(Take(), (std::vector<std::string>{"xperia", "pads reset"}));
    game->SetTouchControlsMode(false);
    EXPECT_TRUE(game->state.hudFeed.itemCountersShown);

    game->SetViewSize(800, 600);
    EXPECT_EQ(g_padsMade, 2) << "a new view gets new pads";
    EXPECT_EQ(game->state.viewWidth, 800);
}

TEST_F(GameplayInput, FocusLossSavesTwiceAndEasesIntoThePauseMenu) {
    game->state.input.left = true;
    game->SetActive(false);
    EXPECT_EQ(recorder->saves, 2);
    EXPECT_TRUE(game->state.paused);
    EXPECT_TRUE(game->IsPausedInMenu());
    EXPECT_FALSE(game->state.input.left);
    EXPECT_EQ(Take(), (std::vector<std::string>{"pause menu"}));
    // The scale is partway after 0.125 and exactly 0 after 0.325 in all, so the last step must not
    // carry it below zero.
    timeController->Update(0.125f);
    EXPECT_GT(timeController->scale, 0.0f);
    EXPECT_LT(timeController->scale, 1.0f);
    timeController->Update(0.2f);
    EXPECT_EQ(timeController->scale, 0.0f);

    game->SetActive(true);   // paused already: nothing more
    EXPECT_EQ(recorder->saves, 2);
    game->SetPaused(false);
    EXPECT_FALSE(game->state.paused);
    EXPECT_FALSE(game->IsPausedInMenu());

    game->SetActive(true);   // a focus gain while playing also pauses
    EXPECT_TRUE(game->state.paused);
    EXPECT_EQ(recorder->saves, 3);

    game->SetPerkMenu(true);
    EXPECT_TRUE(game->state.paused);
    EXPECT_FALSE(game->IsPausedInMenu()) << "the perk page is not the pause menu";
    game->SetPerkMenu(false);
    EXPECT_FALSE(game->state.paused);
}

TEST_F(GameplayInput, PointerPathWithoutPads) {
    game->state.touchControls.reset();
    game->state.lua->OpenLibs(Vorn::Lua::kLibBase);
    // These functions note what the level calls: each shot adds D for down or U for up, and a
    // spawn leaves its type and place.
    game->state.lua->RunString("shots = '' spawned = '' "
                               "function Shot(down) shots = shots .. (down and 'D' or 'U') end "
                               "function SpawnEntity(t, x, y) spawned = t .. '@' .. x .. ',' .. y end");
    // Static, so it would outlast this test; the last line sets it back to 1.
    KrellixAI::Renderable::s_gameScale = 2.0f;
    Entity* player = Player(100, 100);
    game->state.autoAimTarget = Monster(300, 300);

    game->OnTouchDown(500, 250, 0);   // the centre box needs pads: this is a shot
    // The second finger fires no shot but calls SpawnEntity in world units: 41,61 halved by the
    // scale, fractions dropped, is 20,30.
    game->OnTouchDown(41, 61, 1);
    game->OnTouchUp(500, 250, 0);
    lua_State* L = game->state.lua->state;
    lua_getglobal(L, "shots");
    lua_getglobal(L, "spawned");
    EXPECT_STREQ(lua_tostring(L, -2), "DU");
    EXPECT_STREQ(lua_tostring(L, -1), "10@20,30");
    lua_settop(L, 0);
    EXPECT_EQ(game->state.autoAimTarget.Get(), nullptr) << "the release drops the auto-aim target";

    // From the player at 100,100 the target is the unit vector toward the point: (100, 0) becomes
    // (1, 0).
    game->OnTouchMove(400, 200, ~0u);   // the world point (200, 100)
    EXPECT_FLOAT_EQ(player->target.x, 1);
    EXPECT_FLOAT_EQ(player->target.y, 0);
    EXPECT_EQ(entities->aimHoldSteps, 60);
    // 200,200 halves to the player's own 100,100; the zero difference must give 0, as dividing by
    // its length would give no number.
    game->OnTouchMove(200, 200, ~0u);   // on the player: no direction
    EXPECT_FLOAT_EQ(player->target.x, 0);
    KrellixAI::Renderable::s_gameScale = 1.0f;
}

TEST_F(GameplayInput, ZeroAimDropsTheAutoAimTarget) {
    game->state.autoAimTarget = Monster(300, 300);
    // Half an aim is still an aim and keeps the target; the next call keeps the same move and
    // zeroes only the aim, so the drop comes from the aim alone.
    game->SetInput(Vector<float>(1, 0), Vector<float>(0.5f, 0));
    EXPECT_NE(game->state.autoAimTarget.Get(), nullptr);
    game->SetInput(Vector<float>(1, 0), Vector<float>(0, 0));
    EXPECT_EQ(game->state.autoAimTarget.Get(), nullptr);
    EXPECT_EQ(game->state.input.move.x, 1);
}

// The level reads the pads' move and aim after their update; paused pads are not updated or read, and pads that
// report nothing leave the input as it was.
TEST_F(GameplayInput, PadsHandBackMoveAndAimAfterTheirUpdate) {
    auto* pads = static_cast<RecordingPads*>(game->state.touchControls.get());
    Take();
    pads->reports = true;
    pads->move = Vector<float>(1, 0);
    pads->aim = Vector<float>(0, 0.5f);
    game->state.autoAimTarget = Monster(300, 300);
    game->UpdateTouchControls(1.0f / 60, false);
    EXPECT_EQ(game->state.input.move, Vector<float>(1, 0));
    EXPECT_EQ(game->state.input.aim, Vector<float>(0, 0.5f));
    EXPECT_NE(game->state.autoAimTarget.Get(), nullptr);

    pads->move = Vector<float>(0, -1);
    game->UpdateTouchControls(1.0f / 60, true);
    EXPECT_EQ(game->state.input.move, Vector<float>(1, 0)) << "paused pads are not read";

    // The pads are still updated here, but their false answer keeps (0, -1) out of the input.
    pads->reports = false;
    game->UpdateTouchControls(1.0f / 60, false);
    EXPECT_EQ(game->state.input.move, Vector<float>(1, 0)) << "pads without a report leave the input";

    pads->reports = true;
    pads->aim = Vector<float>();
    game->UpdateTouchControls(1.0f / 60, false);
    EXPECT_EQ(game->state.input.move, Vector<float>(0, -1));
    EXPECT_EQ(game->state.autoAimTarget.Get(), nullptr) << "a released aim pad drops the auto-aim target";
    // Four calls, three updates: the paused one is missing.
    EXPECT_EQ(Take(), (std::vector<std::string>{"pads update", "pads update", "pads update"}));
}
