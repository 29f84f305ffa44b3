// The movers: monsters turn their look by a bounded angle and walk along it; the player walks a smoothed
// velocity, aims separately and stays on the map.
#include "EntityTestSupport.h"

#include "game/world/Map.h"
#include "game/entity/SteeringMath.h"
#include "game/obstacle/ObstacleManager.h"

#include <cmath>

namespace EntityTests {
namespace {

using namespace KrellixAI;

// Fixture with one octopus at (100, 100) looking along +x and an empty obstacle manager. Most
// tests call the movers directly, one call per step, so the positions can be worked out by hand;
// Steps is used just where a state has to follow.
class Movement : public Level {
protected:
    void SetUp() override {
        Level::SetUp();
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
        monster = manager->AddEntity(100, 100, Entity::OctopusSimple);
        // The wobble would sway the walk and spoil the exact positions the tests compare.
        monster->wobble.amplitude = 0;
        monster->look = Vector<float>(1, 0);
    }
    void TearDown() override {
        // The game state's bare pointer is cleared before the obstacles are released, and both
        // before the level goes.
        game->state.obstacleManager = nullptr;
        obstacles = nullptr;
        Level::TearDown();
    }
    Entity* AddPlayer(float x, float y) {
        EntityTypeData row;
        // The turn rate sets the spin per step in the test of a zero target. The row is stored
        // before the player is added, so that the new entity finds it in place.
        row.turnRate = 0.1f;
        row.speed = 3;
        manager->SetEntityData(Entity::Player, row);
        Entity* player = manager->AddEntity(x, y, Entity::Player);
        game->state.player = player;
        return player;
    }

    Vorn::SmartPtr<ObstacleManager> obstacles;
    Entity* monster = nullptr;
};

TEST_F(Movement, ZeroSteeringNeitherTurnsNorMovesNorClamps) {
    // The monster stands at x 100, outside this lower bound. That it stays there shows that the
    // call ends before clamping, and the untouched pendingMovement that it ends before walking.
    game->state.worldBounds[0] = 200;
    monster->pendingMovement = Vector<float>(5, 5);
    manager->MoveEnemy(monster, Vector<float>(), 1.0f, 3.0f);
    EXPECT_EQ(monster->x, 100);
    EXPECT_EQ(monster->look, Vector<float>(1, 0));
    EXPECT_EQ(monster->pendingMovement, Vector<float>(5, 5));
}

TEST_F(Movement, TheLookTurnsByAtMostTheLimitAndSnapsWhenItWouldOvershoot) {
    // From a look along +x the steering is a quarter turn, about 1.57, away. A limit of 0.3 turns
    // by just 0.3, while 2.0 would pass the steering and so snaps onto it. The obstacle turn comes
    // on top of the limit: 0.3 + 0.785 = 1.085 radians.
    const struct {
        Vector<float> steering;
        float limit;
        float obstacleTurn;
        Vector<float> look;
    } cases[] = {
        {{0, 1}, 0.3f, 0, {std::cos(0.3f), std::sin(0.3f)}},
        {{0, -1}, 0.3f, 0, {std::cos(0.3f), -std::sin(0.3f)}},
        {{0, 1}, 2.0f, 0, {0, 1}},
        {{0, 1}, 0.3f, float(M_PI / 4), {std::cos(0.3f + float(M_PI / 4)), std::sin(0.3f + float(M_PI / 4))}},
        {{std::cos(0.035f), std::sin(0.035f)}, 0.3f, 0, {1, 0}},   // 2 degrees off: kept exactly
    };
    for (const auto& c : cases) {
        monster->look = Vector<float>(1, 0);
        monster->obstacleTurnAngle = c.obstacleTurn;
        manager->MoveEnemy(monster, c.steering, c.limit, 1.0f);
        EXPECT_NEAR(monster->look.x, c.look.x, 1e-6f);
        EXPECT_NEAR(monster->look.y, c.look.y, 1e-6f);
        EXPECT_EQ(monster->movementDirection, monster->look);
    }
}

TEST_F(Movement, AReversalTurnsToARandomSideByTheLimit) {
    // Straight back, left and right are equally near. Of 200 fair draws about 100 turn to the
    // positive side with a standard deviation near 7, so the limits 60 and 140 leave more than
    // five deviations on either side.
    int positive = 0;
    for (int i = 0; i < 200; ++i) {
        monster->look = Vector<float>(1, 0);
        manager->MoveEnemy(monster, Vector<float>(-1, 0), 0.3f, 1.0f);
        EXPECT_NEAR(monster->look.x, std::cos(0.3f), 1e-6f);
        EXPECT_NEAR(std::fabs(monster->look.y), std::sin(0.3f), 1e-6f);
        positive += monster->look.y > 0;
    }
    EXPECT_GT(positive, 60);
    EXPECT_LT(positive, 140);
}

TEST_F(Movement, ShortSteeringWalksPartOfTheStepAndSlowDownScalesIt) {
    // Steering shorter than 1 scales the step of 3, so 0.5 walks 1.5; longer steering is cut to 1,
    // so 4 still walks 3. A running slow-down timer multiplies by the factor: 3 * 0.6 = 1.8.
    const struct {
        float length;
        float slowTimer;
        float walked;
    } cases[] = {{0.5f, 0, 1.5f}, {1, 0, 3}, {4, 0, 3}, {1, 0.5f, 3 * 0.6f}};
    for (const auto& c : cases) {
        // Back to the start each time, as the distance walked is measured from 100.
        monster->x = 100;
        monster->slowDownTimer = c.slowTimer;
        // Set in every case, but it acts only while the timer runs: the cases with timer 0 walk at
        // full speed.
        monster->slowFactor = 0.6f;
        manager->MoveEnemy(monster, Vector<float>(c.length, 0), 0.3f, 3.0f);
        EXPECT_NEAR(monster->x - 100, c.walked, 1e-5f);
    }
}

TEST_F(Movement, PendingMovementJoinsTheStepUnlessTheBodyRests) {
    monster->flags &= uint8_t(~RigidBody::RESTING);
    // First the walk of 3 in x and the pending 2 in y add up to (103, 102). At rest the second
    // pending 2 is not walked, yet it is still cleared, so it cannot come out in a later step.
    monster->pendingMovement = Vector<float>(0, 2);
    manager->MoveEnemy(monster, Vector<float>(1, 0), 0.3f, 3.0f);
    EXPECT_EQ(Vector<float>(monster->x, monster->y), Vector<float>(103, 102));
    monster->flags |= RigidBody::RESTING;
    monster->pendingMovement = Vector<float>(0, 2);
    manager->MoveEnemy(monster, Vector<float>(1, 0), 0.3f, 3.0f);
    EXPECT_EQ(Vector<float>(monster->x, monster->y), Vector<float>(106, 102));
    EXPECT_EQ(monster->pendingMovement, Vector<float>());
}

TEST_F(Movement, TheWorldBoundsHoldMonstersAndBumpASqueezer) {
    Entity* squeezer = manager->AddEntity(-560, 100, Entity::SqueezerSimple);
    squeezer->wobble.amplitude = 0;
    squeezer->look = Vector<float>(-1, 0);
    game->state.worldBounds[0] = -566;
    // A step of 10 from -560 would end at -570; the bound brings it back to -566. Touching the
    // bound counts as a contact, which shows as the bump state after the next step.
    manager->MoveEnemy(squeezer, Vector<float>(-1, 0), 0.3f, 10.0f);
    EXPECT_EQ(squeezer->x, -566);
    Steps(1);
    EXPECT_EQ(squeezer->stateMachine.GetCurrentName(), "SqueezerBump");
}

TEST_F(Movement, AChargingSqueezerStopsAtAnObstacleAndAnAvoidingOneWalksIn) {
    obstacles->AddCircle(210, 200, 5, false);
    Entity* squeezer = manager->AddEntity(200, 200, Entity::SqueezerSimple);
    squeezer->wobble.amplitude = 0;
    squeezer->look = Vector<float>(1, 0);
    Steps(1);   // out of the spawn queue's first step
    // Behaviour 6 refuses a step that meets an obstacle: the squeezer stays at 200 instead of
    // walking up to the edge, and bumps. With 7 the same step is taken in full and ends at 210, on
    // the obstacle's centre.
    squeezer->behavior = 6;
    manager->MoveEnemy(squeezer, Vector<float>(1, 0), 0.3f, 10.0f);
    EXPECT_EQ(squeezer->x, 200);
    Steps(1);
    EXPECT_EQ(squeezer->stateMachine.GetCurrentName(), "SqueezerBump");
    squeezer->behavior = 7;
    manager->MoveEnemy(squeezer, Vector<float>(1, 0), 0.3f, 10.0f);
    EXPECT_EQ(squeezer->x, 210);
}

TEST_F(Movement, TheElectricFloaterKeepsFacingWhileItsDirectionTurnsInAttack) {
    Entity* floater = manager->AddEntity(300, 300, Entity::FloaterElectric);
    floater->look = Vector<float>(1, 0);
    floater->movementDirection = Vector<float>(1, 0);
    manager->Move(floater, Vector<float>(0, 1), 0.3f, 1.0f);
    EXPECT_NEAR(floater->look.y, std::sin(0.3f), 1e-6f);   // outside the attack the look follows
    EXPECT_EQ(floater->movementDirection, floater->look);

    floater->ChangeState("ElectricAttack");
    // ChangeState is followed by an update of the state machine so that the attack is in force
    // before the move. The look is copied only afterwards, in case that update turned it.
    floater->stateMachine.Update(floater, 16);
    Vector<float> look = floater->look;
    manager->Move(floater, Vector<float>(0, 1), 0.3f, 1.0f);
    EXPECT_EQ(floater->look, look);
    // The direction had already turned by 0.3 in the first move and adds another 0.3 here, while
    // the look stays put.
    EXPECT_NEAR(floater->movementDirection.y, std::sin(0.6f), 1e-6f);
}

TEST_F(Movement, ThePlayerAcceleratesToFullSpeedInTenSteps) {
    Entity* player = AddPlayer(500, 500);
    for (int step = 1; step <= 10; ++step) {
        manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);
        if (step < 10) {
            EXPECT_NEAR(manager->playerVelocity.x, 0.3f * float(step), 1e-5f);
        }
    }
    // In floats the tenth difference is a hair above 0.3: the jump to the desired velocity comes one step later.
    EXPECT_NEAR(manager->playerVelocity.x, 3, 1e-5f);
    // The speeds 0.3, 0.6 and so on up to 3.0 add up to 0.3 * 55 = 16.5 units.
    EXPECT_NEAR(player->x, 500 + 16.5f, 1e-3f);
    manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);
    EXPECT_EQ(manager->playerVelocity, Vector<float>(3, 0));
    EXPECT_EQ(player->movementDirection, Vector<float>(1, 0));
}

TEST_F(Movement, AHeldPlayerSlowsAtOnceAndRecoversInTwentySteps) {
    Entity* player = AddPlayer(500, 500);
    manager->playerHeld = true;
    manager->MovePlayer(player, Vector<float>(), 3.0f);
    // Being held drops the factor from 1 to 0.8 in a single step, with no gradual slowing.
    EXPECT_EQ(manager->playerSpeedFactor, 0.8f);
    // While unstoppable the player recovers even though still held, by 0.01 per step. With this
    // step and the 19 below, 0.8 + 20 * 0.01 is back at 1.
    manager->unstoppable = true;
    manager->MovePlayer(player, Vector<float>(), 3.0f);
    EXPECT_NEAR(manager->playerSpeedFactor, 0.81f, 1e-6f);
    manager->playerHeld = false;
    for (int step = 0; step < 19; ++step)
        manager->MovePlayer(player, Vector<float>(), 3.0f);
    EXPECT_NEAR(manager->playerSpeedFactor, 1.0f, 1e-6f);
    manager->MovePlayer(player, Vector<float>(), 3.0f);
    EXPECT_EQ(manager->playerSpeedFactor, 1.0f);   // never above
}

TEST_F(Movement, ThePlayerStaysOnTheMapAndStopsShortOfObstacles) {
    Map map(game->state.lua);
    map.mapWidth = 1000;
    map.mapHeight = 800;
    game->state.map = &map;
    // Outside the margin at two edges at once: the player is kept 10 units inside the map, so (5,
    // 795) on a map of 1000 by 800 becomes (10, 790).
    Entity* player = AddPlayer(5, 795);
    manager->MovePlayer(player, Vector<float>(), 3.0f);
    EXPECT_EQ(Vector<float>(player->x, player->y), Vector<float>(10, 790));

    // The step would lead to 503 and the circle begins at 511, so the player is stopped with some
    // room left, before its centre touches the circle.
    obstacles->AddCircle(512, 500, 1, false);
    player->x = 500;
    player->y = 500;
    manager->aimHoldSteps = 5;
    manager->playerVelocity = Vector<float>(3, 0);
    manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);
    EXPECT_EQ(player->x, 500);
    EXPECT_EQ(player->movementDirection, Vector<float>());
    // A step that was blocked does not use up the aim hold, which counts steps really walked.
    EXPECT_EQ(manager->aimHoldSteps, 5);
    // The map lives on this test's stack, so the game must let go of it before the test returns.
    game->state.map = nullptr;
}

TEST_F(Movement, TheAimHoldsForSixtyOneMovingStepsThenFollowsTheWalk) {
    Entity* player = AddPlayer(500, 500);
    player->target = Vector<float>(0, -1);
    // A count of 60 keeps the aim for 61 walked steps; the 62nd turns the target to the walking
    // direction.
    manager->aimHoldSteps = 60;
    for (int step = 1; step <= 61; ++step)
        manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);
    EXPECT_EQ(player->target, Vector<float>(0, -1));
    manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);
    EXPECT_EQ(player->target, Vector<float>(1, 0));
}

TEST_F(Movement, ThePlayersLookSpinsWhileItsTargetIsZero) {
    Entity* player = AddPlayer(500, 500);
    player->target = Vector<float>();
    player->look = Vector<float>(1, 0);
    manager->MovePlayer(player, Vector<float>(), 3.0f);
    manager->MovePlayer(player, Vector<float>(), 3.0f);
    // Two steps at the turn rate of 0.1 from AddPlayer turn the look by 0.2 in the negative
    // direction.
    EXPECT_NEAR(player->look.x, std::cos(-0.2f), 1e-6f);
    EXPECT_NEAR(player->look.y, std::sin(-0.2f), 1e-6f);
}

TEST_F(Movement, TheWalkCycleAdvancesPerWalkStepAndWraps) {
    Entity* player = AddPlayer(500, 500);
    manager->walkStep = 0;
    manager->playerVelocity = Vector<float>(3, 0);
    manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);   // a step of 0 never advances
    EXPECT_EQ(manager->walkFrame, 0);
    manager->walkStep = 1;
    manager->walkDistance = 0;
    manager->walkFrame = 8;
    // 3 x 3 = 9 units: eight frames on, as the last whole unit is not more than the step.
    manager->MovePlayer(player, Vector<float>(1, 0), 3.0f);
    // The cycle has ten frames: from 8, eight further gives 16, which wraps to 6.
    EXPECT_EQ(manager->walkFrame, 6);
    EXPECT_EQ(player->frameIndex, 6);
}

// A walk step a script sets far below the distance walked (or a speed that makes the distance infinite) ends the
// step in a bounded number of frames, leaving less than one step's distance and a valid frame.
TEST_F(Movement, AWalkStepTinyBesideTheDistanceStillEndsTheStep) {
    Entity* player = AddPlayer(500, 500);
    // Near 9 neighbouring floats lie about 1e-6 apart, so taking away 1e-8 changes nothing and a
    // loop that only subtracts would never end. A speed of 3e38 times 3 exceeds the largest float,
    // about 3.4e38, and becomes infinite.
    struct Case {
        const char* step;
        float speed;
    } cases[] = {{"1e-8", 3.0f}, {"1e-30", 3.0f}, {"4", 3.0e38f}, {"1e-8", 3.0e38f}};
    for (const Case& c : cases) {
        ASSERT_EQ(Run(std::string("EntityManager:SetPlayerAnimSpeed(") + c.step + ")"), "");
        // Each case starts without the remainder of the one before; within a case three steps
        // follow one another, so the remainder of a step must also be a sound start for the next.
        manager->walkDistance = 0;
        manager->playerVelocity = Vector<float>(c.speed, 0);
        for (int step = 0; step < 3; ++step) {
            manager->MovePlayer(player, Vector<float>(1, 0), c.speed);
            EXPECT_TRUE(std::isfinite(manager->walkDistance)) << c.step << " " << c.speed;
            EXPECT_LE(manager->walkDistance, manager->walkStep) << c.step << " " << c.speed;
            EXPECT_GE(manager->walkFrame, 0);
            EXPECT_LT(manager->walkFrame, 10);
            EXPECT_EQ(player->frameIndex, manager->walkFrame);
        }
    }
}

} // namespace
} // namespace EntityTests
