/*
 * Kills entities through Entity::Die and checks what each type leaves behind: a scripted explosion
 * for the simple fish, four gib emitters for the shooting hound, and neither of the two for the
 * other types. The explosion's numbers come from the Lua global CheckSelfExplosion, so a script
 * has to set it before the kill. The outcome is read from the fixture's recorders, explosions and
 * particles, and from game->marks. A death must also leave the Lua stack at the height it found.
 */
#include "EntityTestSupport.h"

using namespace EntityTests;

namespace {

class Deaths : public Level {};

} // namespace

TEST_F(Deaths, SimpleFishBurstsWithTheScriptsNumbersOnItsPosition) {
    // Six different values, so that two swapped results would show in the field checks below.
    ASSERT_EQ(Run("function CheckSelfExplosion() return 1, 2, 3, 4, 5, 6 end"), "");
    Entity* fish = manager->AddEntity(40, 50, Entity::FishSimple);
    fish->Die();
    ASSERT_EQ(explosions.calls.size(), 1u);
    const ExplosionCall& call = explosions.calls[0];
    EXPECT_EQ(call.position, Vector<float>(40, 50));
    EXPECT_TRUE(call.gibs);
    EXPECT_EQ(call.kind, 11);
    EXPECT_EQ(call.params.startRadius, 1);
    EXPECT_EQ(call.params.damage, 2);
    EXPECT_EQ(call.params.growthRate, 3);
    EXPECT_EQ(call.params.duration, 4);
    EXPECT_EQ(call.params.blastRadius, 5);
    EXPECT_EQ(call.params.push, 6);
    EXPECT_EQ(game->marks, 1);
    EXPECT_EQ(fish->deathState, 2);
    EXPECT_EQ(Top(), 0);
}

TEST_F(Deaths, FishWithoutUsableNumbersMakesNoExplosionAndLeavesTheStackAsItWas) {
    // One failure for each script: no function, a raised error, five results instead of six, a
    // word in fourth place, and a global that can't be called.
    const char* scripts[] = {
        "CheckSelfExplosion = nil",
        "function CheckSelfExplosion() error('no fish today') end",
        "function CheckSelfExplosion() return 1, 2, 3, 4, 5 end",
        "function CheckSelfExplosion() return 1, 2, 3, 'four', 5, 6 end",
        "CheckSelfExplosion = 7",
    };
    for (const char* script : scripts) {
        ASSERT_EQ(Run(script), "");
        lua_pushinteger(game->state.lua->state, 99);   // something of the caller's own
        manager->AddEntity(40, 50, Entity::FishSimple)->Die();
        EXPECT_TRUE(explosions.calls.empty()) << script;
        EXPECT_EQ(game->marks, 0) << script;
        ASSERT_EQ(Top(), 1) << script;
        EXPECT_EQ(lua_tointeger(game->state.lua->state, 1), 99) << script;
        // Takes the 99 off again, or the height would be 2 in the next round.
        lua_settop(game->state.lua->state, 0);
    }
}

TEST_F(Deaths, ShootingHoundScattersFourGibEmittersInOrder) {
    manager->AddEntity(70, 80, Entity::HoundShooting)->Die();
    struct Burst {
        float speedX, speedY, duration, rate;
    } expected[] = {{150, 300, 0.25f, 25}, {300, 300, 0.25f, 50}, {400, 400, 0.25f, 50}, {500, 500, 0.25f, 50}};
    ASSERT_EQ(particles.emitters.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        auto* emitter = dynamic_cast<ExplosionEmitter*>(particles.emitters[std::size_t(i)].get());
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->x, 70);
        EXPECT_EQ(emitter->y, 80);
        EXPECT_EQ(emitter->speedX, expected[i].speedX) << i;
        EXPECT_EQ(emitter->speedY, expected[i].speedY) << i;
        EXPECT_EQ(emitter->remaining, expected[i].duration) << i;
        EXPECT_EQ(emitter->rate, expected[i].rate) << i;
    }
    EXPECT_TRUE(explosions.calls.empty());
}

TEST_F(Deaths, EveryOtherTypeIsOnlyMarkedDead) {
    ASSERT_EQ(Run("function CheckSelfExplosion() return 1, 2, 3, 4, 5, 6 end"), "");
    // The types run from Player, 1, to HoundSimple, 11. HoundShooting, 12, stays out because it
    // has emitters of its own.
    for (int type = Entity::Player; type <= Entity::HoundSimple; ++type) {
        if (type == Entity::FishSimple)
            continue;
        // Spaced by 20 units, since the manager moves an entity that is added on an occupied
        // point.
        Entity* e = manager->AddEntity(float(type) * 20, 0, type);
        e->Die();
        EXPECT_EQ(e->deathState, 2) << type;
    }
    EXPECT_TRUE(explosions.calls.empty());
    EXPECT_TRUE(particles.emitters.empty());
}
