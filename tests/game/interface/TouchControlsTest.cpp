// The touch pads and item buttons driven by synthetic touches: the move and aim vectors the game manager reads,
// the buttons' hooks and cooldowns, fixed and floating pads, the idle countdown and the secondary surface.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "game/entity/Entity.h"
#include "game/interface/TouchControls.h"
#include "game/store/ShopItem.h"

#include <cmath>
#include <memory>

using namespace KrellixAI;

using KrellixAI::TouchControls;

namespace {

constexpr int W = 1024, H = 600;

// Fixed pads at s = 1: move centre (55, 545), aim centre (969, 545). With a 100-pixel background and 40-pixel
// buttons the button centres are: health kit (35, 475), shield (125, 565), grenade (989, 475), mine (899, 565); a
// button is hit within the pads' travel of its centre (25 pixels, not that far).
class TouchControlsTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        Hold("gfx/hud/controller_bg.png@linear", 100, 100);
        for (const char* name : {"gfx/hud/controller_move.png@linear", "gfx/hud/controller_shot.png@linear",
                                 "gfx/hud/controller_autoaim.png@linear"})
            Hold(name, 50, 50);
        for (const char* name : {"health", "grenade", "mine", "shield"}) {
            Hold(std::string("gfx/hud/") + name + "_button.png@linear", 40, 40);
            Hold(std::string("gfx/hud/") + name + "_button_push.png@linear", 44, 44);
        }
        game->state.stats = new KrellixAI::Stats();
        game->state.stats->maxHitPoints = 100;
        player = std::make_unique<KrellixAI::Entity>();
        player->hitPoints = 100;
        game->state.player = player.get();
    }
    void TearDown() override {
        controls = nullptr;
        game->state.player = nullptr;
        player.reset();
        InterfaceFixture::TearDown();
    }
    void Make(bool fixed) {
        Vorn::g_registry->SetBool(TouchControls::kFixedPadPath, fixed);
        controls = new TouchControls(W, H, nullptr, game.Get());
    }
    // The move and aim the pads hand back after one update.
    struct Input {
        Vector<float> move, aim;
    };
    Input Step(float dt = 1.0f / 60) {
        controls->Update(dt);
        Input input;
        EXPECT_TRUE(controls->GetMoveAndAim(input.move, input.aim));
        return input;
    }

    std::unique_ptr<KrellixAI::Entity> player;
    Vorn::SmartPtr<TouchControls> controls;
};

TEST_F(TouchControlsTest, PadsMoveAndAimThePlayer) {
    Make(true);
    controls->OnTouchDown(55, 545, 0);
    controls->OnTouchMove(55 + 100, 545, 0);   // far past the travel: full speed to the right
    controls->OnTouchDown(969, 545, 1);
    controls->OnTouchMove(969, 545 - 10, 1);   // aim up at 10 of 25
    auto input = Step();
    EXPECT_FLOAT_EQ(input.move.x, 1.0f);
    EXPECT_FLOAT_EQ(input.move.y, 0.0f);
    EXPECT_FLOAT_EQ(input.aim.x, 0.0f);
    EXPECT_FLOAT_EQ(input.aim.y, -0.4f);   // the aim vector keeps its length
    EXPECT_TRUE(game->state.input.touchEnabled);

    controls->OnTouchUp(0, 0, 0);
    input = Step();
    EXPECT_EQ(input.move, Vector<float>());   // released: zero at once
    EXPECT_FLOAT_EQ(input.aim.y, -0.4f);
}

TEST_F(TouchControlsTest, SmallKnobOffsetsPassUnchangedAndLargerOnesAreFullSpeed) {
    struct Case {
        int offset;
        float length;
    };
    for (Case c : {Case{2, 0.08f}, Case{3, 1.0f}, Case{25, 1.0f}}) {
        Make(true);
        controls->OnTouchDown(55, 545, 0);
        controls->OnTouchMove(55, 545 + c.offset, 0);
        auto input = Step();
        EXPECT_NEAR(std::hypot(input.move.x, input.move.y), c.length, 1e-5) << c.offset;
    }
}

TEST_F(TouchControlsTest, WithAutoAimTheAimPadOnlyFires) {
    game->state.input.autoAim = true;
    Make(true);
    controls->OnTouchDown(969, 545, 4);
    controls->OnTouchMove(969 - 7, 545 + 3, 4);
    EXPECT_EQ(Step().aim, Vector<float>(1, 1));
    controls->OnTouchUp(0, 0, 4);
    EXPECT_EQ(Step().aim, Vector<float>(0, 0));
}

TEST_F(TouchControlsTest, ItemButtonsUseTheirItemsThroughTheGame) {
    Make(true);
    Stock(KrellixAI::HealthKit, 2);
    Stock(KrellixAI::Shield, 1);
    Stock(KrellixAI::Grenade, 3);
    Stock(KrellixAI::Mine, 1);
    player->hitPoints = 50;
    const struct {
        int button;
        Vector<float> centre, corner;
    } places[] = {
        {TouchControls::HealthKitButton, {35, 475}, {15, 455}},
        {TouchControls::ShieldButton, {125, 565}, {105, 545}},
        {TouchControls::GrenadeButton, {989, 475}, {969, 455}},
        {TouchControls::MineButton, {899, 565}, {879, 545}},
    };
    for (const auto& place : places) {
        EXPECT_EQ(controls->GetButtonCentre(place.button), place.centre) << place.button;
        EXPECT_EQ(controls->GetButtonCorner(place.button), place.corner) << place.button << ": drawn round it";
    }
    controls->OnTouchDown(35, 475, 0);    // health kit
    controls->OnTouchDown(125, 565, 1);   // shield
    controls->OnTouchDown(989, 475, 2);   // grenade
    controls->OnTouchDown(899, 565, 3);   // mine
    EXPECT_EQ(game->actions, (std::vector<std::string>{"medkit", "shield", "grenade", "mine"}));
    EXPECT_FALSE(controls->GetMovePad().IsHeld());
    EXPECT_FALSE(controls->GetAimPad().IsHeld());
}

// A shown button takes a touch closer to its centre than the travel (25 pixels), with fixed pads and with a
// floating pad fading after its release; on the circle itself and in the corners of its picture it does not, and
// the touch goes on to the pads. The pads tell the game manager the same (its centre-box pause leaves the button
// alone).
TEST_F(TouchControlsTest, AButtonIsHitWithinTheTravelOfItsCentre) {
    Stock(KrellixAI::HealthKit, 99);
    Stock(KrellixAI::Shield, 99);
    Stock(KrellixAI::Grenade, 99);
    Stock(KrellixAI::Mine, 99);
    player->hitPoints = 50;
    const char* const actions[] = {"medkit", "grenade", "mine", "shield"};   // by button
    struct Offset {
        float x, y;   // from the button's centre
        bool hits;
    };
    const Offset offsets[] = {{0, 0, true},     {24, 0, true},    {0, -24, true}   , {17, 17, true},
                              {25, 0, false},   {0, 25, false},   {18, 18, false},   {-19, -19, false}};
    for (bool fixed : {true, false}) {
        for (int button = 0; button < TouchControls::ButtonCount; ++button) {
            for (const Offset& o : offsets) {
                game->state.shieldActive = false;
                Make(fixed);
                if (!fixed) {
                    // Floating pads where the thumbs left them, fading: their buttons stay up and usable meanwhile.
                    controls->OnTouchDown(300, 450, 8);
                    controls->OnTouchDown(724, 450, 9);
                    controls->OnTouchUp(0, 0, 8);
                    controls->OnTouchUp(0, 0, 9);
                    Step(0.25f);
                }
                const Vector<float> at = controls->GetButtonCentre(button) + Vector<float>(o.x, o.y);
                const std::string where = std::string(actions[button]) + (fixed ? ", fixed" : ", floating") +
                                          ", at " + std::to_string(o.x) + "," + std::to_string(o.y);
                EXPECT_EQ(controls->IsOnShownItemButton(int(std::floor(at.x)), int(std::floor(at.y))), o.hits)
                    << where;
                game->actions.clear();
                controls->OnTouchDown(int(std::floor(at.x)), int(std::floor(at.y)), 0);
                const bool used = game->actions == std::vector<std::string>{actions[button]};
                EXPECT_EQ(used, o.hits) << where;
            }
        }
    }
}

// A floating pad's button may reach across the middle of the view, past the strip between the halves where a
// touch would take the other pad or nothing: a touch there is still the button's, not a new pad's.
TEST_F(TouchControlsTest, AButtonReachingAcrossTheMiddleTakesTheTouchBeforeThePads) {
    Make(false);
    Stock(KrellixAI::Shield, 1);
    Stock(KrellixAI::Mine, 1);
    // The move pad let go at (440, 450): its shield's centre at (510, 470), right of 1024 / 2 - 20.
    controls->OnTouchDown(440, 450, 0);
    controls->OnTouchUp(0, 0, 0);
    const Vector<float> shield = controls->GetButtonCentre(TouchControls::ShieldButton);
    ASSERT_GT(shield.x, W / 2 - 20);
    controls->OnTouchDown(int(shield.x), int(shield.y), 1);
    EXPECT_EQ(game->actions, std::vector<std::string>{"shield"});
    EXPECT_FALSE(controls->GetAimPad().IsHeld());
    // A second finger while the aim pad is held at (600, 450), on its mine, left of 1024 / 2 + 20.
    controls->OnTouchDown(600, 450, 2);
    const Vector<float> mine = controls->GetButtonCentre(TouchControls::MineButton);
    ASSERT_LT(mine.x, W / 2 + 20);
    controls->OnTouchDown(int(mine.x), int(mine.y), 3);
    EXPECT_EQ(game->actions, (std::vector<std::string>{"shield", "mine"}));
    EXPECT_EQ(controls->GetAimPad().touchId, 2);
    EXPECT_FALSE(controls->GetMovePad().IsHeld());
}

TEST_F(TouchControlsTest, ButtonsNeedStockAHurtPlayerAndAnInactiveShield) {
    Make(true);
    // Without stock a touch on the health kit's place takes the pad instead (it is within the capture radius).
    controls->OnTouchDown(35, 475, 0);
    EXPECT_TRUE(game->actions.empty());
    EXPECT_TRUE(controls->GetMovePad().IsHeld());
    controls->OnTouchUp(0, 0, 0);

    Stock(KrellixAI::HealthKit, 1);
    controls->OnTouchDown(35, 475, 1);   // player at full health
    EXPECT_TRUE(game->actions.empty());
    controls->OnTouchUp(0, 0, 1);

    Stock(KrellixAI::Shield, 1);
    game->state.shieldActive = true;
    controls->OnTouchDown(125, 565, 2);
    EXPECT_TRUE(game->actions.empty());
}

TEST_F(TouchControlsTest, APressDuringTheCooldownIsUsedUp) {
    Make(true);
    Stock(KrellixAI::HealthKit, 5);
    player->hitPoints = 10;
    controls->OnTouchDown(35, 475, 0);
    controls->OnTouchUp(0, 0, 0);
    Step(1.0f);
    controls->OnTouchDown(35, 475, 1);   // 1 s of 2.25 s gone
    EXPECT_EQ(game->actions.size(), 1u);
    EXPECT_FALSE(controls->GetMovePad().IsHeld());   // neither heals nor takes the pad
    controls->OnTouchUp(0, 0, 1);
    Step(1.3f);
    controls->OnTouchDown(35, 475, 2);
    EXPECT_EQ(game->actions.size(), 2u);
}

TEST_F(TouchControlsTest, TouchesThatTakeNothing) {
    struct Case {
        const char* what;
        bool fixed;
        int x, y;
    };
    const Case cases[] = {
        {"the centre line with both pads free", false, W / 2, 400},
        {"just inside the gap left of the centre", false, W / 2 - 19, 400},
        {"a fixed-mode touch far from the move pad", true, 300, 300},
        {"a fixed-mode touch far from the aim pad", true, 700, 300},
    };
    for (const Case& c : cases) {
        Make(c.fixed);
        controls->OnTouchDown(c.x, c.y, 0);
        EXPECT_FALSE(controls->GetMovePad().IsHeld()) << c.what;
        EXPECT_FALSE(controls->GetAimPad().IsHeld()) << c.what;
    }
}

TEST_F(TouchControlsTest, ASecondFingerOnTheLeftWhileMovingOnlyPressesButtons) {
    Make(true);
    Stock(KrellixAI::HealthKit, 1);
    player->hitPoints = 10;
    controls->OnTouchDown(55, 545, 0);
    controls->OnTouchDown(80, 520, 1);   // elsewhere on the left: ignored, never the aim pad
    EXPECT_EQ(controls->GetMovePad().touchId, 0);
    EXPECT_FALSE(controls->GetAimPad().IsHeld());
    controls->OnTouchDown(35, 475, 2);
    EXPECT_EQ(game->actions, std::vector<std::string>{"medkit"});
}

TEST_F(TouchControlsTest, FloatingPadsAppearUnderTheThumbAndFade) {
    Make(false);
    EXPECT_FALSE(controls->GetMovePad().visible);
    controls->OnTouchDown(10, 100, 0);   // clamped to the edge inset and the top margin
    EXPECT_EQ(controls->GetMovePad().centre, Vector<float>(55, 200));
    EXPECT_TRUE(controls->GetMovePad().visible);
    controls->OnTouchDown(800, 400, 1);
    EXPECT_EQ(controls->GetAimPad().centre, Vector<float>(800, 400));
    controls->OnTouchUp(0, 0, 0);
    Step(0.5f);
    EXPECT_NEAR(controls->GetMovePad().alpha, 0.5f, 1e-6);
    Step(0.5f);
    EXPECT_FALSE(controls->GetMovePad().visible);
    EXPECT_TRUE(controls->GetAimPad().visible);   // still held
}

TEST_F(TouchControlsTest, TheFixedPadSettingAppliesAtOnce) {
    Make(false);
    Vorn::g_registry->SetBool(TouchControls::kFixedPadPath, true);
    EXPECT_TRUE(controls->IsFixed());
    EXPECT_TRUE(controls->GetMovePad().visible && controls->GetAimPad().visible);
    EXPECT_EQ(controls->GetMovePad().centre, Vector<float>(55, H - 55));
    EXPECT_EQ(controls->GetAimPad().centre, Vector<float>(W - 55, H - 55));
    controls = nullptr;   // the watch goes with the instance
    Vorn::g_registry->SetBool(TouchControls::kFixedPadPath, false);
}

TEST_F(TouchControlsTest, TheIdleCountdownRunsOnlyWhileNoPadIsHeld) {
    Make(true);
    controls->OnTouchDown(55, 545, 0);
    Step(10.0f);
    EXPECT_GE(controls->GetIdleCountdown(), 5.0f);
    controls->OnTouchUp(0, 0, 0);
    Step(4.9f);
    EXPECT_GT(controls->GetIdleCountdown(), 0.0f);
    Step(0.2f);
    EXPECT_LE(controls->GetIdleCountdown(), 0.0f);   // the game manager pauses now
}

TEST_F(TouchControlsTest, PointerMovesAndUnknownReleasesChangeNothing) {
    Make(false);
    controls->OnTouchMove(100, 300, TouchControls::kPointerMove);
    controls->OnTouchUp(100, 300, 7);
    EXPECT_FALSE(controls->GetMovePad().IsHeld());
    // A finger sliding in without a pad takes one, as a touch-down would.
    controls->OnTouchMove(100, 300, 7);
    EXPECT_EQ(controls->GetMovePad().touchId, 7);
}

TEST_F(TouchControlsTest, ResetFreesBothPads) {
    Make(true);
    controls->OnTouchDown(55, 545, 0);
    controls->OnTouchMove(70, 545, 0);
    controls->OnTouchDown(969, 545, 1);
    Step();
    controls->Reset();
    EXPECT_FALSE(controls->GetMovePad().IsHeld());
    EXPECT_FALSE(controls->GetAimPad().IsHeld());
    EXPECT_EQ(Step().move, Vector<float>());
}

} // namespace
