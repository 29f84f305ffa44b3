/*
 * Steps a player entity at sixty updates a second and checks what its attached effects do over
 * time: how long they last, how they fade, heal or sound, and when the entity lets them go. Each
 * test makes a player, hands it an effect through AddEffect and then drives the effect only
 * through the entity's Update, or switches it with SetActive. Sounds are read back from the shared
 * g_sounds list, and the shield's level comes from the global registry, so it must be set before
 * the shield is switched on. Expected moments are worked out as seconds times sixty, with a step
 * or so of slack for float sums.
 */
#include "EntityTestSupport.h"

#include "game/entity/EffectBoost.h"
#include "game/entity/EffectCash.h"
#include "game/entity/EffectHealth.h"
#include "game/entity/EffectRage.h"
#include "game/entity/EffectShield.h"
#include "game/entity/EffectStun.h"

using namespace EntityTests;
using namespace KrellixAI;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Every frame lasts the same time, so one run takes frames * seconds: three frames of 0.1 s make
// 0.3 s, or 18 steps. The result is a raw new object, so a test that reads it later must hold it
// in a SmartPtr.
Vorn::AnimatedSurface* Animation(int frames, float seconds, bool loop) {
    std::vector<Vorn::AnimatedSurface::Frame> list(static_cast<std::size_t>(frames));
    for (auto& frame : list) {
        frame.surface = new Vorn::Surface();
        frame.time = seconds;
    }
    return new Vorn::AnimatedSurface(list, loop, nullptr);
}

class Effects : public Level {
protected:
    // Steps the entity until the effect has gone; the step count, or -1 when it never went.
    int StepsUntilDropped(Entity* e, int limit) {
        // Counts from 1 and looks after the update, so the result includes the step that removed
        // the effect. It waits for the whole list to empty, so the entity may carry no other
        // effect.
        for (int step = 1; step <= limit; ++step) {
            e->Update(kStep);
            if (e->effects.empty())
                return step;
        }
        return -1;
    }
    Entity* Player() {
        game->state.stats->SetPlayerHP(50);
        return manager->AddEntity(0, 0, Entity::Player);
    }
};

} // namespace

TEST_F(Effects, BoostShowsFullyUntilTheLastQuarterSecondThenFadesAndEnds) {
    Entity* e = Player();
    // The test's own SmartPtr lets it question the effect directly while the entity steps it.
    Vorn::SmartPtr<EffectBoost> boost = new EffectBoost(e, nullptr, Animation(4, 0.05f, true), 5.0f, 2.0f);
    e->AddEffect(boost);
    for (int step = 0; step < 284; ++step)   // 4.733 s
        e->Update(kStep);
    EXPECT_EQ(boost->BodyAlpha(), 255);
    for (int step = 0; step < 8; ++step)     // 4.867 s: about half way through the fade
        e->Update(kStep);
    // The fade runs from 4.75 to 5 s. At 292 steps 0.133 s are left, and 0.133 / 0.25 * 255 is
    // about 136. One step changes the alpha by 17, so a tolerance of 6 still catches a fade that
    // is a step off.
    EXPECT_NEAR(boost->BodyAlpha(), 136, 6);
    EXPECT_FALSE(boost->HasOverhead());
    // 300 steps make 5 s and 292 are done, which leaves 8, give or take one for rounding.
    int dropped = StepsUntilDropped(e, 20);
    EXPECT_GE(dropped, 7);
    EXPECT_LE(dropped, 9);
}

TEST_F(Effects, BoostOverheadIsLetGoAfterItsLastFrame) {
    Entity* e = Player();
    // The overhead picture plays once, 2 * 0.1 s or 12 steps, while the body loops. It is checked
    // at step 6, half way, and at step 18, well past its end.
    Vorn::SmartPtr<EffectBoost> boost =
        new EffectBoost(e, Animation(2, 0.1f, false), Animation(2, 0.1f, true), 5.0f, 2.0f);
    e->AddEffect(boost);
    for (int step = 0; step < 6; ++step)
        e->Update(kStep);
    EXPECT_TRUE(boost->HasOverhead());
    for (int step = 0; step < 12; ++step)
        e->Update(kStep);
    EXPECT_FALSE(boost->HasOverhead());
    // Only the overhead is gone; the boost itself has most of its 5 s left.
    EXPECT_EQ(e->effects.size(), 1u);
}

TEST_F(Effects, CashEndsWhenItsThirdFramesTimeRunsOut) {
    Entity* e = Player();
    e->AddEffect(new EffectCash(e, Animation(3, 0.1f, false), 2.0f));
    // 3 * 0.1 s is 18 steps. An effect that outlived the limit would give -1 and fail the lower
    // bound.
    int dropped = StepsUntilDropped(e, 60);
    EXPECT_GE(dropped, 18);
    EXPECT_LE(dropped, 19);
}

TEST_F(Effects, HealthHealsFifteenPerSecondUpToTheCap) {
    struct Case {
        float start, end;
    } cases[] = {{50, 80}, {90, 100}};
    // Fifteen a second for 2 s adds 30: 50 becomes 80, while 90 would reach 120 and is held at
    // 100.
    Vorn::SmartPtr<Vorn::Surface> plus[3] = {new Vorn::Surface(), new Vorn::Surface(), new Vorn::Surface()};
    for (const Case& c : cases) {
        Entity* e = Player();
        e->hitPoints = c.start;
        e->AddEffect(new EffectHealth(e, Animation(5, 0.1f, false), new Vorn::Surface(), plus, 2.0f, 100, 0.3f));
        // 130 steps are 2.17 s, just past the two seconds of healing. The tolerance of 0.3 is
        // little more than the 0.25 healed in one step.
        for (int step = 0; step < 130; ++step)
            e->Update(kStep);
        EXPECT_NEAR(e->hitPoints, c.end, 0.3f) << c.start;
        manager->RemoveEntity(e);
    }
}

TEST_F(Effects, HealthPlusSignsAndGlowOverItsLife) {
    Entity* e = Player();
    Vorn::SmartPtr<Vorn::Surface> plus[3] = {new Vorn::Surface(), new Vorn::Surface(), new Vorn::Surface()};
    // Held here because the age and the signs are read after the entity has dropped the effect.
    Vorn::SmartPtr<EffectHealth> health =
        new EffectHealth(e, Animation(5, 0.1f, false), new Vorn::Surface(), plus, 2.0f, 100, 0.3f);
    e->AddEffect(health);
    EXPECT_EQ(health->GlowAlpha(), 0);
    int firstSign = 0;
    float lastSignAt = 0;
    // The effect should leave near step 135; the limit of 200 only keeps a stuck effect from
    // looping forever.
    for (int step = 1; !e->effects.empty() && step < 200; ++step) {
        e->Update(kStep);
        float age = health->GetAge();
        if (!firstSign && !health->GetPlusSigns().empty())
            firstSign = step;
        // Glow is checked on its plateau and after its end; the ramps between are left open.
        if (age > 0.25f && age < 1.85f) {
            EXPECT_EQ(health->GlowAlpha(), 255) << age;
        }
        if (age >= 2.1f) {
            EXPECT_EQ(health->GlowAlpha(), 0) << age;
        }
        for (const EffectHealth::PlusSign& sign : health->GetPlusSigns()) {
            // A sign whose life is at most about one step short of full was born in this update.
            // The extra hundredth absorbs float error.
            if (sign.life > EffectHealth::kPlusLife - 1.01f * kStep)
                lastSignAt = age;   // made in this step
            EXPECT_LE(sign.y, -30.0f);
            EXPECT_GE(sign.y, -50.0f);
            EXPECT_GE(sign.image, 0);
            EXPECT_LE(sign.image, 2);
        }
    }
    // The first sign comes 0.10 to 0.15 s in, the last before 2 s; none is left when the effect ends at 2.25 s.
    EXPECT_GE(firstSign, 6);
    // 0.15 s is 9 steps, plus one of slack. Had no sign come, firstSign would still be 0 and fail
    // the lower bound.
    EXPECT_LE(firstSign, 10);
    EXPECT_LT(lastSignAt, 2.0f);
    EXPECT_TRUE(e->effects.empty());
    EXPECT_TRUE(health->GetPlusSigns().empty());
    EXPECT_GE(health->GetAge(), 2.25f);
}

TEST_F(Effects, StunEndsAfterTwoSecondsWhateverItsAnimationDoes) {
    Entity* e = Player();
    // The animation is over within the first step, yet the effect must last 2 s, which is 120
    // steps.
    e->AddEffect(new EffectStun(e, Animation(1, 0.01f, false), 2.0f));
    int dropped = StepsUntilDropped(e, 200);
    EXPECT_GE(dropped, 120);
    EXPECT_LE(dropped, 121);
}

TEST_F(Effects, ShieldSoundFollowsTheSwitchAndItsLevel) {
    Entity* e = Player();
    Vorn::SmartPtr<EffectShield> shield = new EffectShield(e, Animation(3, 0.1f, true), 2.0f);
    e->AddEffect(shield);
    Vorn::g_registry->SetInt("/krellix/weaponupgrade/shield", 2);
    EXPECT_EQ(shield->CurrentAlpha(), 0);
    shield->SetActive(true);
    // Switching on twice must start one loop only, so the list below holds exactly one start and
    // one stop.
    shield->SetActive(true);
    EXPECT_EQ(shield->CurrentAlpha(), 255);
    shield->SetActive(false);
    ASSERT_EQ(g_sounds.size(), 2u);
    EXPECT_EQ(g_sounds[0].request, SoundRequest::LoopStart);
    EXPECT_EQ(g_sounds[0].sfx, 73);
    EXPECT_EQ(g_sounds[1].request, SoundRequest::LoopStop);
    EXPECT_EQ(g_sounds[1].sfx, 73);
    // The sound stops at once but the picture fades: still above 200 before any step, and 0 after
    // 61 steps, just over a second.
    EXPECT_TRUE(shield->IsFading());
    EXPECT_GT(shield->CurrentAlpha(), 200);
    for (int step = 0; step < 61; ++step)
        e->Update(kStep);
    EXPECT_FALSE(shield->IsFading());
    EXPECT_EQ(shield->CurrentAlpha(), 0);
    EXPECT_EQ(e->effects.size(), 1u);   // never ends by itself

    // A stored level past the four shield sounds keeps to the last one.
    Vorn::g_registry->SetInt("/krellix/weaponupgrade/shield", 40);
    shield->SetActive(true);
    EXPECT_EQ(g_sounds.back().sfx, 74);
}

TEST_F(Effects, RageRunsOnlyWhileOnAndRestartsItsFace) {
    Entity* e = Player();
    Vorn::SmartPtr<Vorn::AnimatedSurface> face = Animation(4, 0.05f, true);
    Vorn::SmartPtr<EffectRage> rage = new EffectRage(e, face, Animation(2, 0.05f, true), 2.0f);
    e->AddEffect(rage);
    // Ten steps are 0.167 s, enough to reach the fourth 0.05 s frame but short of the 0.2 s wrap.
    // Frame 0 therefore means the face did not run while off, and a later non-zero frame that it
    // did.
    for (int step = 0; step < 10; ++step)
        e->Update(kStep);
    EXPECT_EQ(face->current, 0);
    rage->SetActive(true);
    for (int step = 0; step < 10; ++step)
        e->Update(kStep);
    EXPECT_NE(face->current, 0);
    rage->SetActive(true);   // no change: no restart
    EXPECT_NE(face->current, 0);
    rage->SetActive(false);
    rage->SetActive(true);
    EXPECT_EQ(face->current, 0);
}

TEST_F(Effects, GamesHandlesOnRageAndShieldReadAsGoneOnceThePlayerIs) {
    Entity* e = Player();
    // Raw pointers add no reference of their own. A SmartPtr here would keep the effects alive,
    // and the handles would still find them after the player is removed.
    auto* rage = new EffectRage(e, Animation(2, 0.1f, true), Animation(2, 0.1f, true), 2.0f);
    auto* shield = new EffectShield(e, Animation(2, 0.1f, true), 2.0f);
    e->AddEffect(rage);
    e->AddEffect(shield);
    game->state.rageEffect = rage;
    game->state.shieldEffect = shield;
    game->state.shieldEffect.Lock()->SetActive(true);
    // From here on rage and shield must not be used; only the handles can be asked.
    manager->RemoveEntity(e);
    EXPECT_FALSE(game->state.rageEffect.Lock());
    EXPECT_FALSE(game->state.shieldEffect.Lock());
    // The shield was on: its looping sound stops with it.
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(g_sounds.back().request, SoundRequest::LoopStop);
    EXPECT_EQ(g_sounds.back().sfx, 71);
}
