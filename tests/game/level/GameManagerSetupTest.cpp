// The level's game manager: what its constructor builds and reads, the script run, teardown, and the decal ring.
#include "game/level/GameManager.h"

#include "engine/base/RNG.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "game/entity/Entity.h"
#include "game/progression/Stats.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/support/LevelServices.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

using KrellixAI::Entity;

namespace {

// One pixel is enough, because the decal tests compare pictures by their pointers and do not look
// at the content.
Vorn::SmartPtr<Vorn::Surface> Picture() {
    Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(1, 1, Vorn::PF_RGBA8888);
    return new Vorn::Surface(pixels.Get());
}

} // namespace

// Builds levels through the full constructor, which runs a script file. The decal tests below use
// the constructor without arguments and need none of this setup.
class LevelConstruction : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders come first, since the script is written into the app folder they name and
        // must be there before a level is built.
        folders = &MountLevelFolders();
        // The first script line leaves a mark in the registry, so the test can tell from C++ that
        // the file was really run.
        SystemTest::WriteHostFile(folders->app + "GameLogic.lua",
                                  "registry:Set('/test/ran', 1)\n"
                                  "randomIsSeeded = math.random(1000) > 0\n");
    }
    void TearDown() override {
        // The registry and the file system are shared by the whole process, so they are given up
        // after each test and SetUp starts again from nothing.
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
    }

    // Services are filled before the constructor receives them. Each call assigns the same member
    // again, so an earlier level has to be gone before the next one is built.
    Vorn::SmartPtr<GameManager> Build() {
        services = GameTest::LevelServices(nullptr, nullptr);
        return Vorn::SmartPtr<GameManager>(new GameManager("GameLogic.lua", new KrellixAI::Stats(), services));
    }

    const SystemTest::Folders* folders = nullptr;
    KrellixAI::Services services;   // outlives the levels the tests build
};

TEST_F(LevelConstruction, BuildsTheWorldRunsTheScriptAndResetsTheLevelCounters) {
    Vorn::g_registry->SetInt("/internal/storylevel", 0);
    // The money and mission counters start with values other than zero, so reading 0 afterwards
    // shows that the constructor reset them.
    Vorn::g_registry->SetInt("/internal/money", 55);
    Vorn::g_registry->SetInt("/internal/mission/kill20nohit", 7);
    Vorn::g_registry->SetBool("/krellix/settings/autoaim", true);
    // The registry counts tutorials from 1 and the guide from 0, so key 3 appears as shown[2].
    Vorn::g_registry->SetBool("/krellix/tutorial/3", true);
    {
        // The level lives only inside this block. Its end destroys the last reference, and
        // s_instance must then be null again.
        Vorn::SmartPtr<GameManager> game = Build();
        EXPECT_EQ(GameManager::s_instance, game.Get());
        ASSERT_NE(game->GetLua(), nullptr);
        EXPECT_EQ(Vorn::g_registry->GetInt("/test/ran"), 1) << "the script ran with the registry bound";
        // The managers have different types, so they are cast to plain addresses to fit into one
        // list.
        for (const void* manager : {(const void*)game->state.entityManager, (const void*)game->state.shotManager,
                                    (const void*)game->state.obstacleManager, (const void*)game->state.triggerManager,
                                    (const void*)game->state.pickupManager, (const void*)game->state.explosionManager,
                                    (const void*)game->state.renderables, (const void*)game->state.map,
                                    (const void*)game->state.timeController, (const void*)game->state.particleSystem})
            EXPECT_NE(manager, nullptr);
        EXPECT_EQ(game->state.player, nullptr);
        EXPECT_EQ(Vorn::g_registry->GetInt("/internal/money"), 0);
        EXPECT_EQ(Vorn::g_registry->GetInt("/internal/mission/kill20nohit"), 0);
        EXPECT_TRUE(game->state.survival);
        EXPECT_TRUE(game->state.input.autoAim);
        EXPECT_TRUE(game->guide.shown[2]);
        EXPECT_FALSE(game->guide.shown[0]);
        EXPECT_FALSE(game->state.lowEnd);
        EXPECT_FALSE(game->state.nukeReady) << "no shop, no nuke";
        EXPECT_EQ(game->state.summaryDelay, 2.0f);
        for (float duration : game->state.shieldDurations)
            EXPECT_EQ(duration, 0.0f) << "defined before the script gives them";
        // A noise byte may well be zero, so the test counts the others and asks for more than 900
        // of them instead of demanding that every byte differ from zero.
        int nonZero = 0;
        for (int8_t byte : game->effects.nuke.noise)
            nonZero += byte != 0;
        EXPECT_GT(nonZero, 900);
    }
    EXPECT_EQ(GameManager::s_instance, nullptr);
}

TEST_F(LevelConstruction, AnimationSetsFollowTheGraphicKindsTable) {
    Vorn::g_registry->SetInt("/internal/storylevel", 0);
    Vorn::SmartPtr<GameManager> game = Build();
    // Each row names an entity type and an animation slot, then the size of the set expected
    // there. The player's slot 0 needs 32 directions of 10 frames, while its slot 1 must hold no
    // set.
    struct Case {
        int type, slot, directions, frames;   // directions 0: no set
    } cases[] = {
        {Entity::Player, 0, 32, 10},         {Entity::Player, 1, 0, 0},
        {Entity::OctopusSimple, 0, 8, 12},   {Entity::OctopusSimple, 2, 0, 0},
        {3, 1, 8, 8},                        {Entity::SqueezerSimple, 1, 0, 0},
        {Entity::SqueezerSimple, 2, 1, 18},  {Entity::SqueezerTurning, 3, 8, 24},
        {Entity::FishThrowing, 3, 8, 20},    {Entity::FloaterSimple, 0, 8, 16},
        {Entity::FloaterElectric, 3, 8, 10}, {Entity::HoundShooting, 1, 0, 0},
        {Entity::HoundShooting, 2, 8, 1},    {Entity::HoundShooting, 3, 8, 9},
    };
    for (const Case& c : cases) {
        KrellixAI::AnimationSet* set = game->state.animationSets[c.type][c.slot].Get();
        // A row without directions ends here, since there is no set to ask for its counts.
        if (!c.directions) {
            EXPECT_EQ(set, nullptr) << c.type << "/" << c.slot;
            continue;
        }
        // This has to stop the test on failure, because the next lines read through the pointer.
        ASSERT_NE(set, nullptr) << c.type << "/" << c.slot;
        EXPECT_EQ(set->GetDirectionCount(), c.directions) << c.type << "/" << c.slot;
        EXPECT_EQ(set->GetFrameCount(), c.frames) << c.type << "/" << c.slot;
    }
}

TEST_F(LevelConstruction, StoryMapsArmNoSurvivalMissionsAndAMissingLevelKeyMeansSurvival) {
    // Any story level other than 0 would do to leave survival; the first test uses 0 for the
    // opposite case.
    Vorn::g_registry->SetInt("/internal/storylevel", 12);
    {
        // The block destroys this level before the registry and the services are replaced for the
        // second one.
        Vorn::SmartPtr<GameManager> game = Build();
        EXPECT_FALSE(game->state.survival);
        EXPECT_FALSE(game->state.missions.survival4);
        EXPECT_FALSE(game->state.missions.kill30NoHit);
    }
    // A new registry has no story level key at all, unlike the stored 0 of the first test. Both
    // lead to survival.
    Vorn::g_registry = new Vorn::Registry();
    Vorn::SmartPtr<GameManager> game = Build();
    EXPECT_TRUE(game->state.survival);
}

TEST(DecalRing, TheRingWrapsAndAPushedOutPictureFades) {
    Vorn::SmartPtr<GameManager> game = new GameManager();
    Vorn::SmartPtr<Vorn::Surface> first = Picture();
    Vorn::SmartPtr<Vorn::Surface> other = Picture();
    // Decals are stored in scaled coordinates, so the expected positions are multiplied by the
    // same factor.
    float scale = KrellixAI::Renderable::s_gameScale;
    game->AddDecal(Vector<float>(10, 20), first.Get());
    // The loop starts at 1 because the first decal already fills slot 0. Together they make
    // exactly kSlots decals: the ring is full, the cursor is back at 0, and no picture has been
    // pushed out yet.
    for (int i = 1; i < KrellixAI::DecalRing::kSlots; ++i)
        game->AddDecal(Vector<float>(0, 0), other.Get());
    EXPECT_EQ(game->state.decals.GetCursor(), 0);
    EXPECT_TRUE(game->state.decals.GetFading().Empty());
    EXPECT_EQ(game->state.decals.GetSlots()[0].x, 10 * scale);
    EXPECT_EQ(game->state.decals.GetSlots()[0].y, 20 * scale);

    // The ring has 256 slots, so this decal takes slot 0 again. The picture that was there moves
    // to the fading list with a fade time of 1, and the cursor goes on to 1.
    game->AddDecal(Vector<float>(5, 5), other.Get());   // the 257th
    ASSERT_EQ(game->state.decals.GetFading().Size(), 1u);
    EXPECT_EQ(game->state.decals.GetFading().Front().picture, first.Get());
    EXPECT_EQ(game->state.decals.GetFading().Front().fadeTime, 1.0f);
    EXPECT_EQ(game->state.decals.GetSlots()[0].picture, other.Get());
    EXPECT_EQ(game->state.decals.GetCursor(), 1);
}

TEST(DecalRing, ALowEndDeviceLeavesNoDecals) {
    Vorn::SmartPtr<GameManager> game = new GameManager();
    // The flag is read when a decal is added: slot 0 stays empty, and the cursor does not move
    // either.
    game->state.lowEnd = true;
    Vorn::SmartPtr<Vorn::Surface> picture = Picture();
    game->AddDecal(Vector<float>(1, 1), picture.Get());
    EXPECT_EQ(game->state.decals.GetSlots()[0].picture, nullptr);
    EXPECT_EQ(game->state.decals.GetCursor(), 0);
}
