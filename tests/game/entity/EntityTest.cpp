/*
 * Tests a single entity: what it takes over when it is built, and what its steps do to state,
 * animation, timers and effects. AddEntity copies values from the type's row and, for monsters,
 * queues a spawn state that the following steps enter and leave. Some tests advance the whole
 * level with Steps, others call Update on the entity alone so that a single step can be checked.
 * CountdownEffect stands for the effects an entity owns, logging its drawing and ending after a
 * set number of steps.
 */
#include "EntityTestSupport.h"

#include <cmath>

using namespace EntityTests;
using KrellixAI::EntityEffect;
using KrellixAI::EntityState;
using KrellixAI::StateMachine;

namespace {

class Entities : public Level {};

// An effect that lives a number of steps and logs its drawing.
class CountdownEffect : public EntityEffect {
public:
    // The log is borrowed, so it has to outlive the effect.
    CountdownEffect(int stepsToLive, std::vector<std::string>* sink) : steps(stepsToLive), log(sink) {}
    // False ends the effect: with 2 steps to live, the first update returns true and the second
    // false.
    bool Update(float) override { return --steps > 0; }
    void RenderBack(Vorn::Surface*, int x, int y) override {
        log->push_back("back " + std::to_string(x) + "," + std::to_string(y));
    }
    void RenderFront(Vorn::Surface*, int x, int y) override {
        log->push_back("front " + std::to_string(x) + "," + std::to_string(y));
    }
    int steps;
    std::vector<std::string>* log;
};

} // namespace

TEST_F(Entities, ConstructionTakesTheRowAndTheTypesSetUp) {
    game->state.stats->SetPlayerHP(42);
    KrellixAI::EntityTypeData row;
    row.hitPoints = 30;
    manager->SetEntityData(Entity::Player, row);
    manager->SetEntityData(Entity::SqueezerTurning, row);

    Entity* player = manager->AddEntity(0, 0, Entity::Player);
    // The player's hit points come from the stats, 42, and the row's 30 becomes its maximum, so
    // the current value may exceed it.
    EXPECT_EQ(player->hitPoints, 42);
    EXPECT_EQ(player->maxHitPoints, 30);
    EXPECT_EQ(player->behavior, 1);
    EXPECT_FALSE(player->animating);
    EXPECT_FLOAT_EQ(player->slowFactor, 0.7f);
    // Unlike the squeezer below, the player has no spawn change queued.
    EXPECT_EQ(player->stateMachine.GetQueuedCount(), 0u);

    Entity* squeezer = manager->AddEntity(50, 0, Entity::SqueezerTurning);
    EXPECT_EQ(squeezer->hitPoints, 30);
    EXPECT_FLOAT_EQ(squeezer->slowFactor, 0.4f);
    EXPECT_EQ(squeezer->look, Vector<float>(0, 1));
    EXPECT_EQ(squeezer->target, Vector<float>(1, 0));
    EXPECT_EQ(squeezer->stateMachine.GetQueuedCount(), 1u);
}

TEST_F(Entities, WobbleFollowsTheTypeTable) {
    struct Case {
        int type;
        float phase, amplitude, period;
    } cases[] = {
        {Entity::OctopusSimple, 0.5f, 0.55f, 12}, {Entity::OctopusChaser, 2.0f, 0.75f, 12},
        {Entity::SqueezerSimple, -1.0f, 0.35f, 4}, {Entity::SqueezerTurning, 1.0f, 0.2f, 4},
        {Entity::FishSimple, 0, 0, 7},            {Entity::HoundShooting, 0.3f, 1.0f, 11},
        {Entity::FloaterSimple, 0, 0, 0},         {Entity::HoundSimple, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Entity* e = manager->AddEntity(float(c.type) * 30, 0, c.type);
        EXPECT_FLOAT_EQ(e->wobble.phase, c.phase) << c.type;
        EXPECT_FLOAT_EQ(e->wobble.amplitude, c.amplitude) << c.type;
        EXPECT_FLOAT_EQ(e->wobble.GetPeriod(), c.period) << c.type;
        // Without an amplitude the wobble has to be exactly 0, even for the types whose period is
        // 0, where dividing by the period would give no usable number.
        if (c.amplitude == 0)
            EXPECT_EQ(e->wobble.Evaluate(3.0f), 0.0f) << c.type;
        else
            EXPECT_NEAR(e->wobble.Evaluate(1.0f), std::sin(c.phase + 2 * float(M_PI) / c.period) * c.amplitude,
                        1e-5f);
    }
}

TEST_F(Entities, SpawnWaitEntersInStepOneAndChangesAtTheStartOfStepEleven) {
    Entity* octopus = manager->AddEntity(0, 0, Entity::OctopusSimple);
    int enteredAt = 0;
    // A value other than 0 makes the reset in the first step visible.
    octopus->behavior = 5;
    for (int step = 1; step <= 12; ++step) {
        Steps(1);
        if (step == 1) {
            EXPECT_EQ(octopus->stateMachine.GetCurrentName(), "CommonSpawn");
            EXPECT_EQ(octopus->behavior, 0);
        }
        if (!enteredAt && octopus->stateMachine.GetCurrentName() == "OctopusMove")
            enteredAt = step;
    }
    EXPECT_EQ(enteredAt, 11);
    EXPECT_EQ(octopus->stateMachine.GetCurrentName(), "OctopusMove");
}

TEST_F(Entities, FramesAdvanceAtMostOncePerStepAndStopOnTheLastWhenNotLooping) {
    Entity* e = manager->AddEntity(0, 0, Entity::OctopusSimple);
    e->animations[0] = new KrellixAI::AnimationSet(8, 12);
    int previous = 0, advances = 0;
    for (int step = 0; step < 60; ++step) {
        e->Update(1.0f / 60.0f);
        // Adding 12 keeps the difference positive when the frames wrap: from 11 to 0 gives (0 - 11
        // + 12) % 12 = 1.
        int moved = (e->frameIndex - previous + 12) % 12;
        EXPECT_LE(moved, 1) << "step " << step;
        advances += moved;
        previous = e->frameIndex;
    }
    // Half of the 60 steps change the frame; the tolerance of 1 allows for float rounding.
    EXPECT_NEAR(advances, 30, 1);

    // From frame 9, at 1/15 s or four steps a frame, frame 11 is reached after about 8 steps. The
    // remaining steps would wrap around if the animation still looped.
    e->looping = false;
    e->frameIndex = 9;
    e->frameTime = 1.0f / 15.0f;
    for (int step = 0; step < 60; ++step)
        e->Update(1.0f / 60.0f);
    EXPECT_EQ(e->frameIndex, 11);
}

TEST_F(Entities, SetAnimationRestartsOnlyAnotherSlot) {
    Entity* e = manager->AddEntity(0, 0, Entity::OctopusSimple);
    e->frameIndex = 4;
    e->frameTimer = 0.01f;
    // Slot 0 is already playing, so the call returns false and the animation keeps its place.
    EXPECT_FALSE(e->SetAnimation(0));
    EXPECT_EQ(e->frameIndex, 4);
    EXPECT_TRUE(e->SetAnimation(1));
    EXPECT_EQ(e->frameIndex, 0);
    EXPECT_EQ(e->frameTimer, 0);
}

TEST_F(Entities, LookAtGivesAUnitVectorOrZeroAtTheOwnPosition) {
    Entity* e = manager->AddEntity(10, 20, Entity::HoundSimple);
    // The offset is (3, 4) with length 5, which gives (0.6, 0.8).
    e->LookAt(13, 24);
    EXPECT_FLOAT_EQ(e->look.x, 0.6f);
    EXPECT_FLOAT_EQ(e->look.y, 0.8f);
    // The offset has length 0 here, and the result has to be zero instead of a division by it.
    e->LookAt(10, 20);
    EXPECT_EQ(e->look, Vector<float>(0, 0));
}

TEST_F(Entities, TimersRunDownAndThePendingMovementTakesTheVelocity) {
    Entity* e = manager->AddEntity(0, 0, Entity::HoundSimple);
    // Shorter than one step of 0.0167 s, so the timer ends below zero and is not clamped.
    e->ramCooldown = 0.01f;
    e->glopTimer = 0.5f;
    e->ApplyImpulse(Vector<float>(60, 0));
    e->Update(1.0f / 60.0f);
    EXPECT_LT(e->ramCooldown, 0.0f);
    EXPECT_NEAR(e->glopTimer, 0.5f - 1.0f / 60.0f, 1e-6f);
    // 60 units a second for 1/60 s make up to 1 unit; the check leaves room for some loss of
    // speed.
    EXPECT_GT(e->pendingMovement.x, 0.5f);
    EXPECT_EQ(e->x, 0.0f);   // the movers apply it, not the step
}

TEST_F(Entities, EffectsDrawAroundTheFrameAndAreDroppedWhenTheyEnd) {
    std::vector<std::string> log;
    Entity* e = manager->AddEntity(10, 20, Entity::HoundSimple);
    // This second reference keeps the effect alive after the entity drops it, so its owner can
    // still be read.
    Vorn::SmartPtr<CountdownEffect> kept = new CountdownEffect(2, &log);
    e->AddEffect(kept);
    e->AddEffect(new CountdownEffect(100, &log));
    int camera[2] = {5, 6};
    e->Render(nullptr, camera, 2.0f);
    // Both effects draw their back before either draws its front. The camera is added to the
    // position, so x is 10 + 5.
    EXPECT_EQ(log, (std::vector<std::string>{"back 15,34", "back 15,34", "front 15,34", "front 15,34"}));

    e->Update(1.0f / 60.0f);
    EXPECT_EQ(e->effects.size(), 2u);
    e->Update(1.0f / 60.0f);
    ASSERT_EQ(e->effects.size(), 1u);
    EXPECT_EQ(kept->owner, nullptr);   // let go, though still counted here
}

TEST_F(Entities, WeakHandlesOnEffectsEmptyWithTheirEntity) {
    std::vector<std::string> log;
    Entity* player = manager->AddEntity(0, 0, Entity::Player);
    auto* shield = new CountdownEffect(1000, &log);
    // A weak handle doesn't keep the effect alive; once added, the effect lives through its
    // entity.
    Vorn::WeakPtr<CountdownEffect> weak(shield);
    player->AddEffect(shield);
    EXPECT_TRUE(weak.Lock());
    manager->RemoveEntity(player);
    // The handle is empty as soon as the entity is removed, without a step in between.
    EXPECT_FALSE(weak.Lock());
}
