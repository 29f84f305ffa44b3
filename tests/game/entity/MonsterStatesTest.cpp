// The monster families' states: for each situation (player near, far, in the band, missing, dead), the states
// a monster passes, and what the states do on the way (shots, sounds, the script's throw, the knock-back).
#include "EntityTestSupport.h"

#include "game/entity/MonsterDraws.h"
#include "game/obstacle/ObstacleManager.h"

#include <cmath>
#include <set>

namespace EntityTests {
namespace {

using namespace KrellixAI;

// Milliseconds for the attack sound throttles. The time stands still until a test moves it on, so
// the number of steps run has no influence on the sounds let through.
uint64_t g_nowMs = 0;
uint64_t FakeClock() {
    return g_nowMs;
}

// Negative values cannot be mistaken for a distance in the tables, which are all positive. Scene
// compares them with ==, which is exact here because the constants arrive unchanged.
constexpr float kNoPlayer = -1;
constexpr float kDeadPlayer = -2;   // the player stands 20 away with 0 hit points

// Fixture for one monster facing one player in an otherwise empty level. A test builds the pair
// with Scene, runs it with Watch and compares the state names; obstacles are added where the way
// or the line of fire matters.
class MonsterStates : public Level {
protected:
    void SetUp() override {
        Level::SetUp();
        // The fixed seed makes the monsters' random choices, and with them the step counts in the
        // tables, repeatable.
        Vorn::g_rng.Seed(7);
        g_nowMs = 1000;
        AttackSoundThrottle::s_clock = FakeClock;
        // The throttles are globals and outlive a test. Without the reset, a time set by an
        // earlier test could silence the first sound of the next.
        for (AttackSoundThrottle* t : {&g_octopusAttackSound, &g_floaterAttackSound, &g_houndAttackSound})
            t->nextAllowedMs = 0;
        obstacles = new ObstacleManager(game->state.lua);
        game->state.obstacleManager = obstacles.Get();
    }
    void TearDown() override {
        // The bare pointer in the game state goes first, then the obstacles, and only then the
        // level beneath them, in the reverse order of SetUp.
        game->state.obstacleManager = nullptr;
        obstacles = nullptr;
        Level::TearDown();
    }

    // The monster at (500, 500) and, unless there is none, the player `distance` to its right.
    Entity* Scene(int type, float distance) {
        if (distance != kNoPlayer) {
            player = manager->AddEntity(500 + (distance == kDeadPlayer ? 20 : distance), 500, Entity::Player);
            player->hitPoints = distance == kDeadPlayer ? 0 : 100;
            game->state.player = player;
        }
        Entity* monster = manager->AddEntity(500, 500, type);
        // Looking along +x means looking straight at the player, who stands to the right. The
        // electric floater attacks only a player in front of it, so tests of other directions
        // overwrite this.
        monster->look = Vector<float>(1, 0);
        return monster;
    }
    // Steps the level and lists every state the monster enters, the spawn wait first.
    std::vector<std::string> Watch(Entity* monster, int steps) {
        // The state is sampled after each step and repeats in a row are dropped. A state the
        // monster comes back to is listed again, as HoundMoveAvoid is for the shooting hound,
        // while one entered and left within a single step would not show.
        std::vector<std::string> seen;
        for (int i = 0; i < steps; ++i) {
            Steps(1);
            std::string name = monster->stateMachine.GetCurrentName().c_str();
            if (seen.empty() || seen.back() != name)
                seen.push_back(name);
        }
        return seen;
    }
    using Names = std::vector<std::string>;

    Vorn::SmartPtr<ObstacleManager> obstacles;
    Entity* player = nullptr;
};

// One row of the table: the distance, or one of the two player constants, goes to Scene, and steps
// is how long to watch. The list must match in full, so a row also proves that no further state
// was entered in that time.
struct Situation {
    const char* what;
    int type;
    float distance;
    int steps;
    std::vector<std::string> states;
};

TEST_F(MonsterStates, EachFamilyPassesTheStatesOfItsSituation) {
    const Situation table[] = {
        {"hound near", Entity::HoundSimple, 30, 30, {"CommonSpawn", "HoundMove", "HoundAttack"}},
        {"hound far", Entity::HoundSimple, 300, 60, {"CommonSpawn", "HoundMove"}},
        {"hound alone", Entity::HoundSimple, kNoPlayer, 60, {"CommonSpawn", "HoundMove"}},
        {"shooting hound in the band", Entity::HoundShooting, 150, 290,
         {"CommonSpawn", "HoundMoveAvoid", "HoundIdleBefore", "HoundShoot", "HoundIdleAfter", "HoundMoveAvoid"}},
        {"shooting hound far", Entity::HoundShooting, 300, 290, {"CommonSpawn", "HoundMoveAvoid"}},
        {"shooting hound too near", Entity::HoundShooting, 100, 290, {"CommonSpawn", "HoundMoveAvoid"}},
        {"shooting hound alone", Entity::HoundShooting, kNoPlayer, 290, {"CommonSpawn", "HoundMoveAvoid"}},
        {"squeezer on the player", Entity::SqueezerSimple, 10, 200, {"CommonSpawn", "SqueezerSeek"}},
        {"squeezer with a clear way", Entity::SqueezerSimple, 200, 200,
         {"CommonSpawn", "SqueezerSeek", "SqueezerMove"}},
        {"turning squeezer far", Entity::SqueezerTurning, 200, 200,
         {"CommonSpawn", "SqueezerSeek", "SqueezerMove"}},
        {"turning squeezer near", Entity::SqueezerTurning, 20, 200,
         {"CommonSpawn", "SqueezerSeek", "SqueezerMove", "SqueezerAttack"}},
        {"turning squeezer, dead player", Entity::SqueezerTurning, kDeadPlayer, 150,
         {"CommonSpawn", "SqueezerSeek", "SqueezerMove"}},
        {"octopus near", Entity::OctopusChaser, 30, 30, {"CommonSpawn", "OctopusMove", "OctopusAttack"}},
        {"octopus at exactly 40", Entity::OctopusSimple, 40, 30, {"CommonSpawn", "OctopusMove"}},
        {"octopus alone", Entity::OctopusShotAware, kNoPlayer, 30, {"CommonSpawn", "OctopusMove"}},
        {"electric floater in front", Entity::FloaterElectric, 100, 30,
         {"CommonSpawn", "ElectricMove", "ElectricAttack"}},
        {"electric floater far", Entity::FloaterElectric, 170, 30, {"CommonSpawn", "ElectricMove"}},
        {"electric floater too near", Entity::FloaterElectric, 15, 30, {"CommonSpawn", "ElectricMove"}},
        {"electric floater at exactly 20", Entity::FloaterElectric, 20, 30, {"CommonSpawn", "ElectricMove"}},
        {"fish near", Entity::FishSimple, 30, 30, {"CommonSpawn", "FishMove", "FishAttack"}},
        {"fish circling", Entity::FishSimple, 100, 1200, {"CommonSpawn", "FishMove"}},
        {"fish far", Entity::FishSimple, 200, 1200, {"CommonSpawn", "FishMove", "FishRage", "FishMove"}},
        {"fish, dead player", Entity::FishSimple, kDeadPlayer, 1200, {"CommonSpawn", "FishMove"}},
        {"throwing fish far", Entity::FishThrowing, 100, 400, {"CommonSpawn", "FishMove", "FishRage", "FishMove"}},
    };
    for (const Situation& s : table) {
        // The framework sets a fixture up once per test, not per row. Tearing down first pairs
        // with its SetUp, and the last SetUp here pairs with its TearDown. Each row therefore
        // starts with the same seed and an empty level, and its result does not depend on the rows
        // before it.
        TearDown();
        SetUp();
        Entity* monster = Scene(s.type, s.distance);
        EXPECT_EQ(Watch(monster, s.steps), s.states) << s.what;
    }
}

TEST_F(MonsterStates, TheElectricFloaterStartsOnlyWithThePlayerInFrontAndKeepsAttackingBeside) {
    Entity* floater = Scene(Entity::FloaterElectric, 100);
    floater->look = Vector<float>(0, 1);   // the player straight beside: dir . look is 0
    EXPECT_EQ(Watch(floater, 30), (Names{"CommonSpawn", "ElectricMove"}));
    floater->look = Vector<float>(1, 0);
    Steps(2);
    ASSERT_EQ(floater->stateMachine.GetCurrentName(), "ElectricAttack");
    // Attacking, it faces the player each step; once the player is behind it the attack ends.
    player->y = 600;
    player->x = 500;
    Steps(1);
    EXPECT_EQ(floater->look, Vector<float>(0, 1));
    // The player is now at (500, 600), straight along +y, so this look points exactly away from
    // it. The first sample still reads ElectricAttack, because the change of state shows one step
    // after it is decided.
    floater->look = Vector<float>(0, -1);
    EXPECT_EQ(Watch(floater, 3), (Names{"ElectricAttack", "ElectricMove"}));
}

TEST_F(MonsterStates, TheFloaterPicksEitherAttackAtRandom) {
    Scene(Entity::FloaterSimple, 30);
    // This floater stands 20 units from the player at (530, 500), well within reach, and is the
    // one whose attacks are collected.
    Entity* second = manager->AddEntity(530, 520, Entity::FloaterSimple);
    std::set<std::string> attacks;
    for (int i = 0; i < 40 && attacks.size() < 2; ++i) {
        Steps(30);
        attacks.insert(second->stateMachine.GetCurrentName().c_str());
        // Sent back to moving, the floater has to choose again within the next 30 steps. The loop
        // ends as soon as two different names were seen, and the set comparison then fails if one
        // of them was not an attack.
        second->ChangeState("FloaterMove");
    }
    EXPECT_EQ(attacks, (std::set<std::string>{"FloaterAttack", "FloaterAttack2"}));
    // 170 units away the player is out of reach, so the floater stays in the move state it was
    // just put into.
    player->x = 700;
    Steps(2);
    EXPECT_EQ(second->stateMachine.GetCurrentName(), "FloaterMove");
}

TEST_F(MonsterStates, TheShootingHoundFiresFiveShotsFromAlternatingSidesAndHoldsStill) {
    Entity* hound = Scene(Entity::HoundShooting, 150);
    Watch(hound, 75);
    ASSERT_EQ(hound->stateMachine.GetCurrentName(), "HoundIdleBefore");
    // A body at rest would not be moved by its velocity anyway. Clearing the flag and giving it
    // speed makes the zero pendingMovement below the work of the idle state, which holds the hound
    // in place.
    hound->flags &= uint8_t(~RigidBody::RESTING);
    hound->velocity = Vector<float>(50, 0);
    Steps(1);
    EXPECT_EQ(hound->pendingMovement, Vector<float>());
    Watch(hound, 130);
    EXPECT_EQ(game->houndShots, 5);
    EXPECT_EQ(game->launchSides, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(MonsterStates, ABurstFreezesWhileThePlayerIsGone) {
    Entity* hound = Scene(Entity::HoundShooting, 150);
    Names seen = Watch(hound, 120);
    ASSERT_EQ(seen.back(), "HoundShoot");
    int shots = game->houndShots;
    // Only the game's pointer is cleared; the entity stays in the manager, so the saved pointer
    // can be put back later. The total of 5 at the end shows that the burst goes on where it
    // stopped instead of starting anew.
    game->state.player = nullptr;
    Watch(hound, 200);
    EXPECT_EQ(hound->stateMachine.GetCurrentName(), "HoundShoot");
    EXPECT_EQ(game->houndShots, shots);
    game->state.player = player;
    Watch(hound, 100);
    EXPECT_EQ(game->houndShots, 5);
}

TEST_F(MonsterStates, AttackSoundsAreThrottledPerFamily) {
    Scene(Entity::OctopusSimple, 30);
    // Two octopuses and one floater attack, yet two sounds are expected: the second octopus is
    // held back by the first, the floater is not. Both families draw from the same six ids, so the
    // ids alone cannot tell them apart.
    manager->AddEntity(520, 510, Entity::OctopusSimple);
    manager->AddEntity(520, 490, Entity::FloaterSimple);
    Steps(30);   // all attacking, the clock standing: one sound per family
    std::vector<int> ids = SoundIds();
    ASSERT_EQ(ids.size(), 2u);
    for (int id : ids) {
        EXPECT_GE(id, Sfx::OCTOPUS_ATTACK1);
        EXPECT_LT(id, Sfx::OCTOPUS_ATTACK1 + 6);
    }
    // At 299 ms after the first sounds both families are still silent; at 299 + 151 = 450 ms both
    // are heard again, which makes four.
    g_nowMs += 299;
    Steps(1);
    EXPECT_EQ(g_sounds.size(), 2u);
    g_nowMs += 151;
    Steps(1);
    EXPECT_EQ(g_sounds.size(), 4u);
}

TEST_F(MonsterStates, TheElectricFloaterQueuesShotsInItsFiringFrames) {
    Entity* floater = Scene(Entity::FloaterElectric, 100);
    Watch(floater, 12);
    ASSERT_EQ(floater->stateMachine.GetCurrentName(), "ElectricAttack");
    // Drops what was heard on the way into the attack, so that the list below holds just the
    // sounds of the frames set here.
    g_sounds.clear();
    for (int frame : {0, 3, 4, 5, 7, 8, 4}) {
        // Setting the frame, clearing its timer and stopping the animation make the single step
        // see exactly this frame. Of the seven entries four queue a shot and two start the sound;
        // frame 4 comes twice to show that a firing frame works again on a later visit.
        floater->frameIndex = frame;
        floater->frameTimer = 0;
        floater->animating = false;
        Steps(1);
    }
    EXPECT_EQ(game->shots, (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(SoundIds(), (std::vector<int>{Sfx::ELECTRICITY_START, Sfx::ELECTRICITY_START}));
}

TEST_F(MonsterStates, TheThrowingFishHasTheScriptFireOnlyWithAClearLine) {
    ASSERT_EQ(Run("throws = '' function EntityFireWeapon(kind, fish, dx, dy) "
                   "throws = throws .. kind .. ',' .. fish:GetType() .. ',' .. dx .. ',' .. dy .. ';' end"),
              "");
    Entity* fish = Scene(Entity::FishThrowing, 100);
    Watch(fish, 400);
    // One throw in 400 steps: damage kind 12, the fish's type number 8, and the unit direction (1,
    // 0) towards the player.
    EXPECT_EQ(Global("throws"), "12,8,1,0;");
    EXPECT_TRUE(fish->looping);

    // Behind an obstacle: no throw, however many attempts are drawn.
    TearDown();
    SetUp();
    Run("throws = '' function EntityFireWeapon() throws = throws .. 'x' end");
    // Halfway between the fish at x 500 and the player at x 600, right on the line of fire. The
    // fish still passes through FishRage, but the script is not called.
    obstacles->AddCircle(550, 500, 5, false);
    fish = Scene(Entity::FishThrowing, 100);
    EXPECT_EQ(Watch(fish, 400), (Names{"CommonSpawn", "FishMove", "FishRage", "FishMove"}));
    EXPECT_EQ(Global("throws"), "");
}

TEST_F(MonsterStates, ABoxedInSqueezerNeverLeavesItsSeek) {
    // Steps of 0.2 radians on a radius of 40 put the centres about 8 units apart. With a radius of
    // 8 the circles overlap, so the ring around the squeezer has no gap.
    for (float angle = 0; angle < 6.28f; angle += 0.2f)
        obstacles->AddCircle(500 + 40 * std::cos(angle), 500 + 40 * std::sin(angle), 8, false);
    // With a clear way the same distance leads to SqueezerMove within 200 steps, as the table
    // above shows; here 600 steps must not.
    Entity* squeezer = Scene(Entity::SqueezerSimple, 200);
    EXPECT_EQ(Watch(squeezer, 600), (Names{"CommonSpawn", "SqueezerSeek"}));
}

TEST_F(MonsterStates, ARollingSqueezerDashesPastThePlayerAndKnocksItAside) {
    Entity* squeezer = Scene(Entity::SqueezerSimple, 60);
    Watch(squeezer, 140);
    ASSERT_EQ(squeezer->stateMachine.GetCurrentName(), "SqueezerMove");
    // The player is 60 away and the dash at least 100 long, so its target lies beyond the player,
    // on the same line since y stays at 500.
    float dash = squeezer->target.x - 500;
    EXPECT_GE(dash, 100);
    EXPECT_LT(dash, 350);
    EXPECT_EQ(squeezer->target.y, 500);

    // Reaching the player: a hit sound and a push at right angles to the line between them.
    squeezer->x = 550;
    // At rest and without speed before the contact, the player owes whatever velocity it has
    // afterwards to the knock.
    player->flags |= RigidBody::RESTING;
    player->velocity = Vector<float>();
    g_sounds.clear();
    Steps(2);
    EXPECT_EQ(squeezer->stateMachine.GetCurrentName(), "SqueezerAttack");
    EXPECT_EQ(player->velocity.x, 0);
    EXPECT_GT(player->velocity.y, 0);   // squeezer on the left, pushing (0, +200) before friction
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_GE(g_sounds[0].sfx, Sfx::PLAYER_HIT1);
    EXPECT_LT(g_sounds[0].sfx, Sfx::PLAYER_HIT1 + 6);
}

TEST_F(MonsterStates, AnObstacleContactBouncesStunsAndReturnsToSeek) {
    game->state.animationSets[Entity::SqueezerSimple][3] = new AnimationSet(1, 24);
    Entity* squeezer = Scene(Entity::SqueezerSimple, kNoPlayer);
    // Enough steps to leave the spawn wait, so that the contact meets a squeezer already in its
    // seek.
    Steps(12);
    squeezer->OnObstacleHit(Vector<float>(), Vector<float>(1, 0));
    Names seen = Watch(squeezer, 25);   // eleven frames of 1/30 s
    EXPECT_EQ(seen, (Names{"SqueezerBump", "SqueezerShocked"}));
    EXPECT_EQ(squeezer->effects.size(), 1u);   // the stun effect
    EXPECT_FALSE(squeezer->looping);
    seen = Watch(squeezer, 120);
    EXPECT_EQ(seen.front(), "SqueezerShocked");
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1], "SqueezerSeek");
    // The stun switched looping off; the seek has to switch it on again, or its animation would
    // stop after one run.
    EXPECT_TRUE(squeezer->looping);
}

} // namespace
} // namespace EntityTests
