// The vibration controller through the application to the headless device, whose recorded requests are
// compared as tables: the setting, the gain, the effects, pulse loops stepped by the application's frame and
// through scripts.
#include "game/shell/KrellixAIApplication.h"
#include "game/audio/VibraController.h"

#include "engine/system/Registry.h"
#include "platform/headless/HeadlessVibration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

using Platform::HeadlessVibration;
using Platform::VibrationRequest;

// A request as text, so that a table of them reads (and fails) plainly.
std::string Text(const VibrationRequest& r) {
    // A stop is written without numbers, so the comparison ignores whatever duration and intensity
    // such a request holds.
    if (r.kind == VibrationRequest::Stop)
        return "stop";
    char text[64];
    // Four significant digits hide float noise: 0.1f prints as 0.1 and 0.8f times 0.5f as 0.4, so
    // the expected tables can use plain decimals.
    std::snprintf(text, sizeof text, "vibrate %.4g s at %.4g", double(r.seconds), double(r.intensity));
    return text;
}

// Reading does not empty the device's record, so a second check in the same test sees the earlier
// requests again unless Clear was called between them.
std::vector<std::string> Recorded() {
    std::vector<std::string> lines;
    for (const VibrationRequest& r : HeadlessVibration::Recorded())
        lines.push_back(Text(r));
    return lines;
}

using Lines = std::vector<std::string>;

class VibraControllerTest : public ::testing::Test {
protected:
    // The platform is chosen before the application is created, and the registry exists before the
    // controller, which watches a setting in it. Clearing comes last, so that a test starts from
    // an empty record.
    void SetUp() override {
        setenv("VORN_PLATFORM", "headless", 1);
        app = KrellixAI::KrellixAIApplication::Create();
        Vorn::g_registry = new Vorn::Registry();
        controller = new VibraController(app.Get());
        HeadlessVibration::Clear();
    }
    // The controller goes first: its end sends a stop through the application's device, so the
    // application must still be there.
    void TearDown() override {
        controller = nullptr;
        app = nullptr;
    }
    // Writes the setting instead of calling the controller, which hears of it through its registry
    // watch.
    void Enable(bool on) { Vorn::g_registry->SetBool("/krellix/settings/vibra", on); }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
    Vorn::SmartPtr<VibraController> controller;
};

// The setting gates pulses, effects and loops but not stops, so a motor already running can still
// be silenced after vibration is switched off.
TEST_F(VibraControllerTest, UntilTheSettingArrivesAndWhileItIsOffOnlyStopsReachTheDevice) {
    EXPECT_FALSE(controller->IsEnabled());
    controller->PlayVfx(VibraController::VFX_PLAYER_HIT);
    controller->Vibrate(0.5f, 1.0f);
    Enable(false);
    controller->Vibrate(0.5f);
    controller->StartVibrationLoop(0.1f, 0.1f, 2);
    controller->StopVibration();
    EXPECT_EQ(Recorded(), Lines{"stop"});
}

// The device is the one handed in: a controller made without one reaches nothing, though an application runs.
TEST_F(VibraControllerTest, AControllerWithoutADeviceLeavesTheRunningApplicationAlone) {
    Vorn::SmartPtr<VibraController> detached = new VibraController();
    Enable(true);
    detached->Vibrate(0.5f);
    detached->StartVibrationLoop(0.1f, 0.1f, 3);
    detached->StopVibration();
    // The release belongs to the check: a controller with a device sends a stop when it goes, and
    // this one must not.
    detached = nullptr;
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(VibraControllerTest, EffectsAndExplosionsReachTheDeviceWithTheGain) {
    Enable(true);
    controller->PlayVfx(VibraController::VFX_PLAYER_HIT);
    controller->PlayVfx(VibraController::VFX_PLAYER_COLLECT_ITEM);
    // An intensity above 1 is passed on as it is, not clamped.
    controller->Vibrate(0.375f, 1.5f);   // an explosion: its duration and damage
    controller->Vibrate(0.25f);          // the default intensity
    // Ids 3 and -1 name no effect and send nothing, which is why six calls leave four requests.
    controller->PlayVfx(3);
    controller->PlayVfx(-1);
    EXPECT_EQ(Recorded(), (Lines{"vibrate 1 s at 1", "vibrate 1 s at 1", "vibrate 0.375 s at 1.5",
                                 "vibrate 0.25 s at 1"}));

    HeadlessVibration::Clear();
    Vorn::SmartPtr<VibraController> soft = new VibraController(app.Get(), 0.8f, 0.5f);
    // Written again because this controller was created after the first write.
    Enable(true);
    // The effect is scaled by the last constructor argument alone, 1 * 0.5 = 0.5. A pulse or loop
    // without its own intensity takes both, 0.8 * 0.5 = 0.4.
    soft->PlayVfx(VibraController::VFX_MENU_SELECT_ITEM);
    soft->Vibrate(0.2f);
    soft->StartVibrationLoop(0.1f, 0.1f, 1);
    EXPECT_EQ(Recorded(), (Lines{"vibrate 1 s at 0.5", "vibrate 0.2 s at 0.4", "vibrate 0.1 s at 0.4"}));
}

TEST_F(VibraControllerTest, TheApplicationsFrameStepsALoopToItsEnd) {
    app->SetVibraController(controller.Get());   // the application's own, as Initialize makes it
    Enable(true);
    controller->StartVibrationLoop(0.25f, 0.25f, 3);
    EXPECT_EQ(Recorded(), Lines{"vibrate 0.25 s at 1"}) << "the first pulse at once";
    // Frames of 1/16 s: the second pulse at t = 0.5, the end (without a pulse) at t = 1.0.
    Lines expected = {"vibrate 0.25 s at 1"};
    // 1/16 is exact in binary, so the summed time meets 0.5 and 1.0 without rounding, and the
    // pulse and the end fall exactly on frames 8 and 16.
    for (int frame = 1; frame <= 16; ++frame) {
        app->Update(0.0625f);
        if (frame == 8)
            expected.push_back("vibrate 0.25 s at 1");
        EXPECT_EQ(Recorded(), expected) << "t = " << frame * 0.0625;
        EXPECT_EQ(controller->IsLooping(), frame < 16) << "t = " << frame * 0.0625;
    }
    // Ended: a new loop starts.
    controller->StartVibrationLoop(0.5f, 0.0f, 2);
    EXPECT_TRUE(controller->IsLooping());
}

// The pulse at the start counts, and the last period boundary ends the loop without one. Count 5
// thus pulses at 0, 0.25, 0.5 and 0.75 and ends at 1.0, while count 1 still gives its first pulse.
// Count -1 has no end: 2.5 / 0.25 = 10 periods plus the first pulse make 11.
TEST_F(VibraControllerTest, LoopCountsDecideThePulses) {
    struct Case {
        int count;
        int pulses;        // over 2.5 s of 0.125 s steps, with a period of 0.25 s
        bool stillLooping;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, false}, {3, 2, false}, {5, 4, false}, {-1, 11, true}};
    Enable(true);
    for (const Case& c : cases) {
        // A loop left running would make the next start be ignored. The stop this sends is then
        // cleared from the record.
        controller->StopVibration();
        HeadlessVibration::Clear();
        controller->StartVibrationLoop(0.125f, 0.125f, c.count);
        for (int i = 0; i < 20; ++i)
            controller->Update(0.125f);
        int pulses = 0;
        for (const VibrationRequest& r : HeadlessVibration::Recorded())
            pulses += r.kind == VibrationRequest::Vibrate;
        EXPECT_EQ(pulses, c.pulses) << "count " << c.count;
        EXPECT_EQ(controller->IsLooping(), c.stillLooping) << "count " << c.count;
    }
}

TEST_F(VibraControllerTest, AStartWhileLoopingIsIgnoredAndStopEndsTheLoop) {
    Enable(true);
    controller->StartVibrationLoop(0.25f, 0.25f, 4);
    // Neither replaces the running loop nor queues behind it; the same call takes effect once the
    // loop has been stopped.
    controller->StartVibrationLoop(0.5f, 0.5f, 4);
    EXPECT_EQ(Recorded(), Lines{"vibrate 0.25 s at 1"});
    controller->StopVibration();
    EXPECT_FALSE(controller->IsLooping());
    controller->StartVibrationLoop(0.5f, 0.5f, 4);
    EXPECT_EQ(Recorded(), (Lines{"vibrate 0.25 s at 1", "stop", "vibrate 0.5 s at 1"}));
}

// Bad arguments are dropped silently instead of raising a Lua error, so a script carries on after
// them. A numeric string is refused although Lua could convert it, a missing count starts nothing,
// and fractions are accepted for both the effect id and the count.
TEST_F(VibraControllerTest, ScriptsStartLoopsAndEffectsOnlyWithNumbersAndStopAlways) {
    Vorn::Lua lua;
    lua.OpenLibs(Vorn::Lua::kLibBase);
    VibraController::RegisterLua(controller.Get(), &lua);
    Enable(true);
    struct Case {
        const char* code;
        Lines requests;
    } cases[] = {
        {"VibraController:StartLoop(0.25, 0.25)", {}},
        {"VibraController:StartLoop(0.25, '0.25', 3)", {}},
        {"VibraController:StartLoop(0.25, 0.25, 0)", {}},
        {"VibraController:StartVfx(Vfx.VFX_PLAYER_HIT + 0.5)", {"vibrate 1 s at 1"}},
        {"VibraController:StartVfx(7)", {}},
        {"VibraController:StartLoop(0.25, 0.25, 3.7)", {"vibrate 0.25 s at 1"}},
        {"VibraController:Stop()", {"stop"}},
    };
    // The rows share one controller, so their order matters: the loop started with count 3.7 runs
    // until the Stop row ends it, which the check after the table confirms.
    for (const Case& c : cases) {
        HeadlessVibration::Clear();
        // Drops anything the previous row left on the Lua stack, so that the loaded chunk is all
        // pcall finds.
        lua_settop(lua.state, 0);
        ASSERT_EQ(luaL_loadstring(lua.state, c.code), 0);
        EXPECT_EQ(lua_pcall(lua.state, 0, 0, 0), 0) << c.code;
        EXPECT_EQ(Recorded(), c.requests) << c.code;
    }
    EXPECT_FALSE(controller->IsLooping());
    Enable(false);
    HeadlessVibration::Clear();
    lua.RunString("VibraController:StartVfx(Vfx.VFX_PLAYER_HIT) VibraController:Stop()");
    EXPECT_EQ(Recorded(), Lines{"stop"});
}

TEST_F(VibraControllerTest, AGoneControllerStopsTheDeviceAndHearsNoMoreSettings) {
    // The application is still alive here, so the stop sent by the controller's end can reach the
    // device and be recorded.
    controller = nullptr;
    EXPECT_EQ(VibraController::GetInstance(), nullptr);
    EXPECT_EQ(Recorded(), Lines{"stop"});
    Enable(true);   // would write into the freed controller if the watch had stayed
    for (const Vorn::Registry::CallbackInfo& info : Vorn::g_registry->GetCallbacks())
        EXPECT_EQ(info.description.find("VibraController"), std::string::npos) << info.path;
}

} // namespace
