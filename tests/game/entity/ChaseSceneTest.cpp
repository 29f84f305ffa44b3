// A chase drawn headless: one monster of each family hunts a player who walks a loop around four obstacles, for
// ten seconds of fixed steps driven as the game script drives them (the steering grid filled, avoidance and
// obstacle pushes computed, the behaviours stepped, the entities updated). No monster's centre may ever stand
// inside an obstacle, the hunters must close in, and the trails are drawn to a golden picture.

#include "AttackSoundStepClock.h"
#include "EntityTestSupport.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/GoldenImage.h"

#include "engine/base/RNG.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/entity/PotentialFunctors.h"
#include "game/entity/SteeringMath.h"
#include "game/obstacle/ObstacleManager.h"

#include <cmath>

using namespace KrellixAI;

using namespace EntityTests;
using namespace VornTest;
using KrellixAI::Length;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kSteps = 900;
constexpr float kPi = 3.14159265f;

struct Hunter {
    int type;
    const char* family;
    Vector<float> start;
    Vorn::Color colour;
    float closeIn;   // the nearest approach must fall below this share of the first distance
};

// The player's walk: half an ellipse round the middle, a stand of five seconds (the ambushers' chance), and on.
Vector<float> PlayerAt(int step) {
    int walked = step < 360 ? step : step < 660 ? 360 : step - 300;
    float a = 2.0f * kPi * float(walked) / float(kSteps - 300) * 0.75f;
    return Vector<float>(240.0f + 190.0f * std::cos(a), 160.0f + 120.0f * std::sin(a));
}

// The entity tests' small level, held by a GL fixture (both are gtest fixtures; one runs, the other is a part).
struct World : Level {
    void TestBody() override {}
    using Level::game;
    using Level::manager;
    using Level::Run;
    using Level::SetUp;
    using Level::TearDown;
};

class ChaseScene : public GraphicsTest {
protected:
    void SetUp() override {
        contextWidth = kWidth;
        contextHeight = kHeight;
        GraphicsTest::SetUp();
        world.SetUp();
    }
    void TearDown() override {
        world.TearDown();
        GraphicsTest::TearDown();
    }

    World world;
    // The hunters' attack sounds draw from the generator, so their throttle runs on the scene's steps.
    AttackSoundStepClock soundClock;
};

TEST_F(ChaseScene, EachFamilyHuntsAWalkingPlayerAroundObstaclesWithoutEnteringThem) {
    Vorn::g_rng.Seed(29);
    Vorn::SmartPtr<ObstacleManager> obstacles = new ObstacleManager(world.game->state.lua);
    obstacles->AddCircle(240, 160, 45, false);
    obstacles->AddCircle(120, 110, 22, false);
    obstacles->AddRectangle(360, 90, Vector<float>(0, 70), 18, false);
    obstacles->AddRectangle(150, 235, Vector<float>(80, 0), 16, false);
    world.game->state.obstacleManager = obstacles.Get();
    world.game->state.worldBounds[0] = world.game->state.worldBounds[1] = 0;
    world.game->state.worldBounds[2] = float(kWidth);
    world.game->state.worldBounds[3] = float(kHeight);
    KrellixAI::AvoidMapBorders::s_mapSize = Vector<float>(float(kWidth), float(kHeight));
    ASSERT_EQ(world.Run("function EntityFireWeapon() end function Shot() end"), "");

    KrellixAI::EntityTypeData row;
    row.hitPoints = 1000;
    row.turnRate = 0.12f;
    row.speed = 1.6f;
    for (int type = Entity::OctopusSimple; type < Entity::kTypeCount; ++type)
        world.manager->SetEntityData(type, row);
    row.speed = 2;
    world.manager->SetEntityData(Entity::Player, row);
    world.manager->SetupBehaviors();
    // Frames without pictures: the states that wait for an animation's end (a squeezer's bump) still advance.
    for (int type = 0; type < Entity::kTypeCount; ++type)
        for (int slot = 0; slot < Entity::kAnimationSlots; ++slot)
            world.game->state.animationSets[type][slot] = new KrellixAI::AnimationSet(1, 24);

    const Hunter hunters[] = {
        {Entity::OctopusChaser, "tentacler", Vector<float>(240, 60), {240, 110, 60, 255}, 0.5f},
        {Entity::FloaterSimple, "floater", Vector<float>(60, 290), {120, 220, 255, 255}, 0.5f},
        {Entity::FishSimple, "fish", Vector<float>(240, 280), {80, 240, 120, 255}, 0.5f},
        {Entity::HoundSimple, "hound", Vector<float>(20, 30), {250, 220, 70, 255}, 0.5f},
        // An ambusher: it waits, then dashes a rolled length at where the player stands, detouring at random
        // round what blocks the line, so it is not asked to keep up.
        {Entity::SqueezerSimple, "squeezer", Vector<float>(460, 300), {230, 80, 230, 255}, 0.8f},
    };
    constexpr int kHunters = int(sizeof(hunters) / sizeof(hunters[0]));
    Entity* player = world.manager->AddEntity(PlayerAt(0).x, PlayerAt(0).y, Entity::Player);
    world.game->state.player = player;
    Entity* monsters[kHunters];
    float firstDistance[kHunters], closest[kHunters];
    std::vector<Vector<float>> trails[kHunters + 1];
    for (int i = 0; i < kHunters; ++i) {
        monsters[i] = world.manager->AddEntity(hunters[i].start.x, hunters[i].start.y, hunters[i].type);
        ASSERT_NE(monsters[i], nullptr) << hunters[i].family;
        monsters[i]->look = Vector<float>(1, 0);
        firstDistance[i] = closest[i] = Length(hunters[i].start - PlayerAt(0));
    }

    int squeezerDashes = 0;
    bool wasDashing = false;
    for (int step = 1; step <= kSteps; ++step) {
        soundClock.Step();
        Vector<float> walk = PlayerAt(step);
        player->x = walk.x;
        player->y = walk.y;
        Steering::FillSegmentTable(world.game->state);
        Steering::CalculateAvoidanceAndRam(world.game->state, 40, 1, 0, 0);
        Steering::CalculateObstacles(world.game->state, 40, 2);
        world.manager->UpdateBehaviors(1.0f);
        world.manager->Update(1.0f / 60.0f);
        player->x = walk.x;   // the script walks the player; nothing else may move it
        player->y = walk.y;
        ASSERT_EQ(world.game->state.player, player) << "the player died at step " << step;
        for (int i = 0; i < kHunters; ++i) {
            Vector<float> at(monsters[i]->x, monsters[i]->y);
            ASSERT_TRUE(obstacles->QueryCircle(at, 0.5f)->results.empty())
                << hunters[i].family << " stands inside an obstacle at (" << at.x << ", " << at.y << ") at step "
                << step;
            closest[i] = std::min(closest[i], Length(at - walk));
            if (step % 4 == 0)
                trails[i].push_back(at);
        }
        if (step % 4 == 0)
            trails[kHunters].push_back(walk);
        bool dashing = monsters[kHunters - 1]->stateMachine.GetCurrentName() == "SqueezerMove";
        squeezerDashes += dashing && !wasDashing ? 1 : 0;
        wasDashing = dashing;
    }
    for (int i = 0; i < kHunters; ++i)
        EXPECT_LT(closest[i], hunters[i].closeIn * firstDistance[i]) << hunters[i].family << " never closed in";
    EXPECT_GE(squeezerDashes, 3);

    if (IsSkipped())
        return;
    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(kWidth, kHeight, Vorn::PF_RGBA8888);
    target->FillRectangle(0, 0, float(kWidth), float(kHeight), Vorn::Color{20, 22, 30, 255});
    int camera[2] = {0, 0};
    obstacles->Render(target, camera, 1.0f);
    auto drawTrail = [&](const std::vector<Vector<float>>& trail, const Vorn::Color& colour) {
        for (std::size_t k = 1; k < trail.size(); ++k)
            target->DrawLine(trail[k - 1].x, trail[k - 1].y, trail[k].x, trail[k].y, colour);
        target->FillCircle(trail.back().x, trail.back().y, 6, colour);
    };
    drawTrail(trails[kHunters], Vorn::Color{255, 255, 255, 255});
    for (int i = 0; i < kHunters; ++i)
        drawTrail(trails[i], hunters[i].colour);
    std::vector<uint8_t> pixels =
        ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), kWidth, kHeight);
    ExpectGolden("chase_scene", pixels, kWidth, kHeight);
    world.game->state.obstacleManager = nullptr;
}

} // namespace
