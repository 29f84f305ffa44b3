/*
 * Checks how hits, rams and obstacle contact change an entity, and how Lua scripts read and change
 * the same fields. A hit goes through Hit with a damage kind and an amount; kind, type and
 * behaviour together decide the damage taken and the sound played. The hurt sound is throttled by
 * a countdown in the manager that the entities share, so tests either reset it or rely on its
 * state. OnRammed adds a velocity and a cooldown of its own for each victim.
 */
#include "EntityTestSupport.h"

#include <cmath>

using namespace EntityTests;

namespace {

class Hits : public Level {
protected:
    // A test that keeps two entities alive passes another x for the second, because AddEntity
    // shifts an entity placed on an occupied point.
    Entity* Make(int type, float x = 0) { return manager->AddEntity(x, 0, type); }
};

} // namespace

TEST_F(Hits, DamageByKindTypeAndBehaviour) {
    // A quarter of 4 is 1, so the rolling cases end at 9 of 10 hit points where full damage ends
    // at 6.
    game->state.rollingHitFactor = 0.25f;
    // Here left is what remains of 10 hit points. For the player, kind 9 halves 4 to 2 and leaves
    // 8, and kind 11 turns 1 into 4 and leaves 6.
    struct Case {
        int type;
        int behavior;
        int kind;
        float amount;
        float left;
        int sound;   // -1 none
    } cases[] = {
        {Entity::OctopusSimple, 2, 0, 4, 6, Sfx::OCTOPUS_HIT1},
        {Entity::FishSimple, 5, 0, 4, 6, Sfx::FISH_HIT1},
        {Entity::FishThrowing, 5, 3, 4, 6, Sfx::FISH_HIT1},
        // A rolling squeezer takes the rolling factor and ricochets, but not against fire or electricity.
        {Entity::SqueezerSimple, 6, 0, 4, 9, Sfx::RICOCHET1},
        {Entity::SqueezerSimple, 7, 2, 4, 9, Sfx::RICOCHET1},
        {Entity::SqueezerSimple, 6, 6, 4, 6, Sfx::OCTOPUS_HIT1},
        {Entity::SqueezerSimple, 6, 7, 4, 6, Sfx::OCTOPUS_HIT1},
        {Entity::SqueezerSimple, 5, 0, 4, 6, Sfx::OCTOPUS_HIT1},
        // The player: half damage from the saw, four times from glop, silent under electricity.
        {Entity::Player, 1, 9, 4, 8, Sfx::OCTOPUS_HIT1},
        {Entity::Player, 1, 11, 1, 6, Sfx::OCTOPUS_HIT1},
        {Entity::Player, 1, 7, 4, 6, -1},
    };
    // The player starts with the hit points kept in the stats, not with those of its type's row,
    // so this puts it level with the monsters.
    game->state.stats->SetPlayerHP(10);
    for (const Case& c : cases) {
        Entity* e = Make(c.type);
        // No step runs before the hit, so the spawn state, which sets the behaviour to 0, can't
        // overwrite this value.
        e->behavior = c.behavior;
        g_sounds.clear();
        // Without the reset, the sound of one case would mute the next.
        manager->hurtSoundCountdown = 0;
        e->Hit(c.kind, c.amount);
        EXPECT_FLOAT_EQ(e->hitPoints, c.left) << "type " << c.type << " kind " << c.kind;
        EXPECT_EQ(e->lastDamageKind, c.kind);
        if (c.sound < 0) {
            EXPECT_TRUE(g_sounds.empty()) << "type " << c.type << " kind " << c.kind;
        } else {
            ASSERT_EQ(g_sounds.size(), 1u) << "type " << c.type << " kind " << c.kind;
            // The sound is picked from consecutive ids, two for the fish and three for the others,
            // so the test checks a range instead of one id.
            int choices = c.sound == Sfx::FISH_HIT1 ? 2 : 3;
            EXPECT_GE(g_sounds[0].sfx, c.sound);
            EXPECT_LT(g_sounds[0].sfx, c.sound + choices);
        }
        // Frees the origin for the next case. Removal plays a death sound too, which the clear at
        // the top of the loop throws away.
        manager->RemoveEntity(e);
    }
}

TEST_F(Hits, SilentElectricityLeavesTheThrottleToTheNextHit) {
    game->state.stats->SetPlayerHP(100);
    Entity* player = Make(Entity::Player);
    Entity* octopus = Make(Entity::OctopusSimple, 50);
    player->Hit(7, 1);
    octopus->Hit(0, 1);
    // The one sound is the octopus's: the player's silent hit must not start the countdown.
    EXPECT_EQ(g_sounds.size(), 1u);
}

TEST_F(Hits, HurtSoundsAreThrottledForAllEntitiesTogether) {
    Entity* a = Make(Entity::OctopusSimple);
    Entity* b = Make(Entity::OctopusSimple, 50);
    a->Hit(0, 1);
    b->Hit(0, 1);
    EXPECT_EQ(g_sounds.size(), 1u);
    Steps(6);   // 0.1 s: still within 0.10 to 0.15 s at most
    Steps(4);   // 0.167 s: past it
    b->Hit(0, 1);
    EXPECT_EQ(g_sounds.size(), 2u);
}

TEST_F(Hits, FishGlopSetsItsTimersEvenWithoutDamageAndPassesThroughForHalfASecond) {
    Entity* e = Make(Entity::OctopusSimple);
    Entity* fish = Make(Entity::FishThrowing, 50);
    e->Hit(11, 0);
    EXPECT_EQ(e->hitPoints, 10);
    EXPECT_FLOAT_EQ(e->glopTimer, 0.5f);
    EXPECT_FLOAT_EQ(e->slowDownTimer, 4.0f);
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_TRUE(e->IgnoresShot(fish, 11));
    // The half second lets through glop, kind 11, and not other shots of the same fish.
    EXPECT_FALSE(e->IgnoresShot(fish, 0));
    EXPECT_TRUE(fish->IgnoresShot(fish, 0));   // its own shot
    // 30 steps of 1/60 s use up the 0.5 s of the glop timer.
    Steps(30);
    EXPECT_FALSE(e->IgnoresShot(fish, 11));
}

TEST_F(Hits, RamSetsTheVelocityEveryTimeButDamagesOncePerSecond) {
    Entity* rammer = Make(Entity::SqueezerSimple, -20);
    Entity* victim = Make(Entity::OctopusSimple);
    victim->OnRammed(rammer, Vector<float>(5, 0));
    EXPECT_EQ(victim->velocity, Vector<float>(5, 0));
    EXPECT_FALSE(victim->IsResting());
    EXPECT_FLOAT_EQ(victim->hitPoints, 9);   // ram damage 10 x 0.1 on a monster
    EXPECT_FLOAT_EQ(victim->ramCooldown, 1.0f);
    // Still within the cooldown. The new velocity replaces the old one, giving (0, 7) and not (5,
    // 7), while the hit points stay at 9.
    victim->OnRammed(rammer, Vector<float>(0, 7));
    EXPECT_EQ(victim->velocity, Vector<float>(0, 7));
    EXPECT_FLOAT_EQ(victim->hitPoints, 9);
    // The blood moves from the victim toward the rammer, 1 to 1.5 times a unit.
    ASSERT_EQ(game->impacts.size(), 1u);
    EXPECT_EQ(game->bloodImpacts, 1);
    EXPECT_LT(game->impacts[0].x, -0.99f);
    EXPECT_GE(game->impacts[0].x, -1.5f);
    EXPECT_EQ(game->impacts[0].y, 0);
}

TEST_F(Hits, RamOnThePlayerTakesFullDamageAndBloodShowsEvenWhenTheSoundIsThrottled) {
    game->state.stats->SetPlayerHP(100);
    Entity* rammer = Make(Entity::SqueezerSimple, -20);
    Entity* player = Make(Entity::Player);
    // A countdown already running, as if another entity had just been hurt.
    manager->hurtSoundCountdown = 0.05f;
    player->OnRammed(rammer, Vector<float>(1, 0));
    // The player takes the ram's 10 in full, where a monster takes a tenth.
    EXPECT_FLOAT_EQ(player->hitPoints, 90);
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_EQ(game->bloodImpacts, 1);
}

TEST_F(Hits, RammedSqueezerBumpsWithoutDamage) {
    Entity* rammer = Make(Entity::SqueezerSimple, -20);
    Entity* squeezer = Make(Entity::SqueezerTurning);
    squeezer->OnRammed(rammer, Vector<float>(3, 0));
    EXPECT_EQ(squeezer->hitPoints, 10);
    EXPECT_TRUE(game->impacts.empty());
    // The ram queues a state change, which a step has to carry out before the name can be read.
    Steps(1);
    EXPECT_EQ(squeezer->stateMachine.GetCurrentName(), "SqueezerBump");
    // Bumped again while bumping: the bounce starts over.
    squeezer->frameIndex = 5;
    // Zero vectors are enough, as the contact itself restarts the bounce and puts frame 5 back to
    // 0.
    squeezer->OnObstacleHit(Vector<float>(), Vector<float>());
    Steps(1);
    EXPECT_EQ(squeezer->frameIndex, 0);
    // Other types ignore obstacle contact.
    rammer->OnObstacleHit(Vector<float>(), Vector<float>());
    Entity* hound = Make(Entity::HoundSimple, 40);
    hound->OnObstacleHit(Vector<float>(), Vector<float>());
    EXPECT_EQ(hound->stateMachine.GetQueuedCount(), 1u);   // only its spawn change
}

TEST_F(Hits, ObstacleProximityIsClampedAndClearsTheSteeringLeftoversOnlyAtOne) {
    // The proximity p is clamped to 0 to 1 and scales a turn of up to pi/4: 0.5 gives pi/8, -2
    // gives 0, and 7 counts as 1. The clearing follows the clamped value, so 7 clears as well.
    struct Case {
        float p;
        float angle;
        bool cleared;
    } cases[] = {{0.5f, float(M_PI) / 8, false}, {-2, 0, false}, {1, float(M_PI) / 4, true}, {7, float(M_PI) / 4, true}};
    for (const Case& c : cases) {
        Entity* e = Make(Entity::HoundSimple);
        Vector<float> v(1, 2);
        e->friendAvoidance = e->shotAvoidance = e->extraOffset = e->pendingMovement = e->obstacleAvoidance = v;
        e->SetObstacleProximity(c.p);
        EXPECT_FLOAT_EQ(e->obstacleTurnAngle, c.angle) << c.p;
        Vector<float> expected = c.cleared ? Vector<float>() : v;
        EXPECT_EQ(e->friendAvoidance, expected) << c.p;
        EXPECT_EQ(e->shotAvoidance, expected) << c.p;
        EXPECT_EQ(e->extraOffset, expected) << c.p;
        EXPECT_EQ(e->pendingMovement, expected) << c.p;
        // The obstacle avoidance has to survive even at 1, where the four other vectors are
        // zeroed.
        EXPECT_EQ(e->obstacleAvoidance, v) << c.p;
        manager->RemoveEntity(e);
    }
}

TEST_F(Hits, LuaEntityClassReadsAndChangesTheEntity) {
    ASSERT_EQ(Run(R"(
        e = EntityManager:Add(10, 20, EntityType.HoundSimple)
        t = e:GetType()
        x, y = e:GetPos()
        e:SetPos(3, 4)
        e:SetLook(0, -5)
        lx, ly = e:GetLook()
        e:SetTarget(0, 0)
        tx, ty = e:GetTarget()
        dx, dy = e:GetDir()
        back = e:SetHitPoints(7.5)
        hp = e:GetHitPoints()
        e:SetFrame(3.9)
        e:ApplyImpulse(2, 0)
        e:ApplyForce(0, 3)
        beh = e:GetBehavior()
        ax, ay = e:GetAvoidance()
        ox, oy = e:GetObstacleAvoidance()
        sx, sy = e:GetShotAvoidance()
        printed = tostring(e)
        nothing = select('#', e:SetPos(3, 4))
    )"), "");
    Entity* e = nullptr;
    // The manager holds one entity here, so the last one visited is the script's.
    manager->GetEntities().ForEach([&](Entity* entity) { e = entity; });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Global("t"), "11");
    EXPECT_EQ(Global("x") + "," + Global("y"), "10,20");
    EXPECT_EQ(e->x, 3);
    EXPECT_EQ(e->y, 4);
    // SetLook normalises its argument: (0, -5) becomes (0, -1).
    EXPECT_EQ(Global("lx") + "," + Global("ly"), "0,-1");
    EXPECT_EQ(Global("tx") + "," + Global("ty"), "0,0");
    EXPECT_EQ(Global("dx") + "," + Global("dy"), "1,0");
    EXPECT_EQ(Global("back"), "7.5");
    EXPECT_EQ(Global("hp"), "7.5");
    // 3.9 is cut to 3, not rounded to 4.
    EXPECT_EQ(e->frameIndex, 3);
    // An impulse goes into the velocity at once, while a force is kept apart and adds nothing to
    // the velocity here.
    EXPECT_EQ(e->velocity, Vector<float>(2, 0));
    EXPECT_EQ(e->force, Vector<float>(0, 3));
    EXPECT_EQ(Global("beh"), "0");
    EXPECT_EQ(Global("ax") + Global("ay") + Global("ox") + Global("oy") + Global("sx") + Global("sy"), "000000");
    EXPECT_EQ(Global("printed").rfind("Entity (", 0), 0u);
    // SetPos returns no value at all; a returned nil would count as 1.
    EXPECT_EQ(Global("nothing"), "0");
}

TEST_F(Hits, LuaMethodsRejectMissingArgumentsAndForeignValues) {
    ASSERT_EQ(Run("e = EntityManager:Add(0, 0, EntityType.Player)"), "");
    // Run gives back the error text, and an empty text when the script succeeds.
    EXPECT_NE(Run("e:SetPos(1)"), "");
    EXPECT_NE(Run("e:SetHitPoints('many')"), "");
    // Called with a dot, the method gets the manager in place of an Entity and has to raise an
    // error instead of reading it as one.
    EXPECT_NE(Run("Entity.GetPos(EntityManager)"), "");
    EXPECT_EQ(Top(), 0);
}
