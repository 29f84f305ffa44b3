/*
 * Checks the electricity bolt: how long and how branched it grows, whom it hurts, that it copes
 * with places beyond the grid, and what it queues for drawing. Some tests build an Electricity
 * directly and read its points and arcs; the damage tests fire through the shot manager at
 * entities placed on the level. Those need the level's grid filled after the entities are placed
 * and before the first shot. The number of steps is random and not exposed, so ArcsOf works out
 * the arc count for each possible length and the bolt must match one of them.
 */
#include "tests/game/shot/ShotTestSupport.h"

#include <cmath>

using namespace KrellixAI;

namespace ShotTests {

using Bolts = Level;
using KrellixAI::Electricity;

namespace {

// Arcs made by a branch of n steps with its side branches (every tenth remaining step, two thirds as long).
int ArcsOf(int n) {
    // One arc per step, plus a side branch whenever the steps left are a multiple of ten. For 29
    // steps, side branches start with 20 and 10 left, 13 and 6 steps long. The 13 grow one more of
    // 6, so the total is 29 + (13 + 6) + 6 = 54. With 0 left the branch has length 0 and adds
    // nothing, which also ends the recursion.
    int arcs = 0;
    while (n != 0) {
        ++arcs;
        --n;
        if (n % 10 == 0)
            arcs += ArcsOf(int(float(n) * 0.66f));
    }
    return arcs;
}

} // namespace

TEST_F(Bolts, MainBranchLengthsByShooterAndDamage) {
    Entity* player = Player(1000, 1000);
    Entity* floater = Monster(2000, 2000, Entity::FloaterElectric);
    struct Case {
        Entity* owner;
        float damage;
        int lowest, highest;
    };
    // Twice the damage gives the player's bolt ten more steps, and a floater's bolt is much
    // shorter at the same damage. Each range spans ten lengths, hence the forty tries per case.
    const Case cases[] = {{player, 2.0f, 50, 59}, {player, 1.0f, 40, 49}, {floater, 2.0f, 20, 29}};
    for (const Case& c : cases) {
        for (int i = 0; i < 40; ++i) {
            Electricity bolt(c.owner, Vector<float>(0, 0), Vector<float>(1, 0), shots->electricityImages, c.damage,
                           game.Get());
            bool matched = false;
            for (int steps = c.lowest; steps <= c.highest; ++steps)
                matched = matched || bolt.GetArcCount() == ArcsOf(steps);
            EXPECT_TRUE(matched) << bolt.GetArcCount();
            EXPECT_LE(bolt.GetArcCount(), Electricity::kMaxArcs);
            EXPECT_EQ(bolt.GetPoints()[0], Vector<float>(-10, 0));   // 10 units behind the muzzle
        }
    }
    // Pins the helper itself to worked-out totals; 59 is the longest main branch in the cases
    // above.
    EXPECT_EQ(ArcsOf(29), 54);
    EXPECT_EQ(ArcsOf(59), 243);
}

// The bolt runs along y = 1000 from x = 960, with the player and the octopus both 3 units off that
// line near x = 1000. Only the player may lose hit points.
TEST_F(Bolts, EnemyBoltsHurtOnlyThePlayerAndNeverFloaters) {
    Entity* player = Player(1000, 1003);
    Entity* floater = Monster(900, 1000, Entity::FloaterElectric);
    Entity* octopus = Monster(1010, 997);
    Entity* shooter = Monster(800, 1000);
    player->hitPoints = 100;
    // The steps look for targets in the grid's cells, so the grid is filled once everybody stands
    // in place.
    game->FillGrid();
    for (int i = 0; i < 20; ++i) {
        shots->AddShot(shooter, Vector<float>(960, 1000), Vector<float>(1, 0), 1, 1.0f, 0, ShotType::Electricity, 1, 1,
                       false, false);
    }
    EXPECT_LT(player->hitPoints, 100);
    EXPECT_EQ(octopus->hitPoints, 100);
    EXPECT_EQ(floater->hitPoints, 100);
    EXPECT_TRUE(entities->playerElectricContact);
    float hurt = player->hitPoints;
    game->state.shieldTimer = 1;
    // Cleared so that the shielded shot has to set it anew.
    entities->playerElectricContact = false;
    shots->AddShot(shooter, Vector<float>(960, 1000), Vector<float>(1, 0), 1, 1.0f, 0, ShotType::Electricity, 1, 1,
                   false, false);
    EXPECT_EQ(player->hitPoints, hurt);   // the shield: no damage, still the contact
    EXPECT_TRUE(entities->playerElectricContact);
}

// The player stands right at the muzzle and still takes no damage from the bolt; the octopus is 60
// units straight ahead.
TEST_F(Bolts, PlayerBoltsHurtMonstersButNotThePlayer) {
    Entity* player = Player(1000, 1000);
    player->look = Vector<float>(1, 0);
    Entity* octopus = Monster(1060, 1000);
    Entity* floater = Monster(1060, 1060, Entity::FloaterElectric);
    player->hitPoints = 100;
    game->FillGrid();
    for (int i = 0; i < 10; ++i)
        shots->AddShot(player, Vector<float>(1000, 1000), Vector<float>(1, 0), 1, 2.0f, 0, ShotType::Electricity, 1,
                       1, false, false);
    EXPECT_LT(octopus->hitPoints, 100);
    EXPECT_EQ(player->hitPoints, 100);
    EXPECT_EQ(floater->hitPoints, 100);
}

TEST_F(Bolts, CellsOutsideTheGridAreSkipped) {
    // Far outside the map: every cell the steps would read lies beyond the grid (the game checks each call).
    for (Vector<float> at : {Vector<float>(-5000, 0), Vector<float>(0, 9000), Vector<float>(3420, 3420),
                             Vector<float>(-650, -650)}) {
        // The steps are walked in the constructor, so building the bolt is the test. It has no
        // owner here, and it must still make arcs.
        Electricity bolt(nullptr, at, Vector<float>(1, 0), shots->electricityImages, 1.0f, game.Get());
        EXPECT_GT(bolt.GetArcCount(), 0);
    }
}

TEST_F(Bolts, ArcsAreQueuedForDrawingInCreationOrder) {
    KrellixAI::RenderableManager drawList;
    // Render puts the arcs in this list and draws nothing itself, so a null target will do. The
    // level holds a plain pointer to a local, which is why it is cleared at the end.
    game->state.renderables = &drawList;
    Electricity bolt(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), shots->electricityImages, 1.0f, game.Get());
    int camera[2] = {0, 0};
    bolt.Render(nullptr, camera, 1.0f);
    EXPECT_EQ(int(drawList.GetQueuedCount()), bolt.GetArcCount());
    int expected = 0;
    for (int32_t k : bolt.GetArcOrder())
        EXPECT_EQ(k, expected++);
    // The first arc joins the first two points, and a step is 5 units long whichever way it turns.
    const KrellixAI::ElectricityArc& arc = bolt.GetArc(0);
    EXPECT_EQ(arc.from, 0);
    EXPECT_EQ(arc.to, 1);
    Vector<float> step = bolt.GetPoints()[1] - bolt.GetPoints()[0];
    EXPECT_NEAR(std::sqrt(step.x * step.x + step.y * step.y), 5.0f, 1e-4f);
    game->state.renderables = nullptr;
}

} // namespace ShotTests
