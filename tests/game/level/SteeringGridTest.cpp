// The segment table and the steering queries built on it, checked against brute force over every pair, with
// positions on, at the edge of and far off the grid.
#include "game/entity/SegmentTable.h"
#include "game/obstacle/Obstacle.h"
#include "game/shot/Shot.h"
#include "game/core/ShotType.h"
#include "tests/game/level/LevelTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

using namespace KrellixAI;

using KrellixAI::SegmentTable;

namespace {

std::vector<Entity*> ListOrder(EntityManager* entities) {
    std::vector<Entity*> list;
    entities->Walk([&](Entity* e) { list.push_back(e); });
    return list;
}

bool SameBits(const Vector<float>& a, const Vector<float>& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

std::vector<Entity*> Chain(const GameManager& game, int column, int row) {
    std::vector<Entity*> chain;
    for (Entity* e = game.GetGridCell(column, row); e; e = e->nextInGridCell)
        chain.push_back(e);
    return chain;
}

} // namespace

TEST(SegmentTableCell, TruncatesTowardZeroAndClampsIntoTheGrid) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float coordinate;
        int cell;
    } cases[] = {
        {0, 10},      {63.9f, 10}, {-63.9f, 10}, {64, 11},     {-64, 9},      {-640, 0},     {-703.9f, 0},
        {-704, 0},    {-5000, 0},  {3455.9f, 63}, {3456, 63},  {1e30f, 63},   {-1e30f, 0},   {nan, 0},
        {std::numeric_limits<float>::infinity(), 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentTable::CellOf(c.coordinate), c.cell) << c.coordinate;
}

class SteeringGrid : public CoreLevel {};

TEST_F(SteeringGrid, FillChainsEveryEntityInItsCellInReverseListOrder) {
    const float positions[][2] = {{0, 0},        {10, 20},     {-30, 40},   {3000, 3000}, {3455, -700},
                                  {9000, 12000}, {-9000, -50}, {100, 100},  {120, 90},    {-1e7f, 1e7f}};
    for (const auto& p : positions) {
        Entity* e = Monster(p[0], p[1]);
        e->x = p[0];
        e->y = p[1];
        e->friendAvoidance = e->obstacleAvoidance = e->extraOffset = Vector<float>(5, 5);
        e->shotAvoidance = Vector<float>(7, 7);
    }
    Steering::FillSegmentTable(game->state);

    std::vector<Entity*> list = ListOrder(entities.Get());
    std::map<std::pair<int, int>, std::vector<Entity*>> expected;
    for (Entity* e : list)
        expected[{SegmentTable::CellOf(e->x), SegmentTable::CellOf(e->y)}].insert(
            expected[{SegmentTable::CellOf(e->x), SegmentTable::CellOf(e->y)}].begin(), e);
    std::size_t chained = 0;
    for (int column = 0; column < SegmentTable::kCells; ++column) {
        for (int row = 0; row < SegmentTable::kCells; ++row) {
            std::vector<Entity*> chain = Chain(*game, column, row);
            chained += chain.size();
            auto it = expected.find({column, row});
            EXPECT_EQ(chain, it == expected.end() ? std::vector<Entity*>() : it->second) << column << ", " << row;
        }
    }
    EXPECT_EQ(chained, list.size());
    for (Entity* e : list) {
        EXPECT_EQ(e->friendAvoidance, Vector<float>());
        EXPECT_EQ(e->obstacleAvoidance, Vector<float>());
        EXPECT_EQ(e->extraOffset, Vector<float>());
        EXPECT_EQ(e->shotAvoidance, Vector<float>(7, 7)) << "left to the shot query";
    }
    for (int outside : {-1, 64, 1000})
        EXPECT_EQ(game->GetGridCell(outside, 5), nullptr);
}

// Crowded cells losing entities from the head, the middle and the tail, by Unlink (which finds the chain from the
// current position, so a moved entity stays) and by Forget (which finds it wherever it moved), checked against a
// model after every step, both ways along each chain; a new fill starts from nothing whatever the last one left.
TEST_F(SteeringGrid, ChainsStayWholeWhateverLeavesThemAndInWhateverOrder) {
    std::vector<Entity*> crowd;
    for (int i = 0; i < 60; ++i) {
        Entity* e = Monster(0, 0);
        e->x = float(10 + (i % 3) * 64 + i % 7);   // three cells side by side
        e->y = float(10 + i % 5);
        crowd.push_back(e);
    }
    SegmentTable& table = game->state.segmentTable;
    auto checkAgainst = [&](const std::map<int, std::vector<Entity*>>& model, int step) {
        for (int column = SegmentTable::CellOf(0); column <= SegmentTable::CellOf(200); ++column) {
            const int row = SegmentTable::CellOf(10);
            std::vector<Entity*> chain = Chain(*game, column, row);
            auto it = model.find(column);
            EXPECT_EQ(chain, it == model.end() ? std::vector<Entity*>() : it->second) << "step " << step;
            Entity* previous = nullptr;
            for (Entity* e : chain) {
                EXPECT_EQ(e->prevInGridCell, previous) << "step " << step;
                EXPECT_EQ(e->gridCell, row * SegmentTable::kCells + column);
                previous = e;
            }
        }
    };
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < crowd.size(); ++i)
            crowd[i]->x = float(10 + int(i % 3) * 64 + int(i % 7));   // back from the last round's moves
        Steering::FillSegmentTable(game->state);
        std::map<int, std::vector<Entity*>> model;
        for (Entity* e : crowd)
            model[SegmentTable::CellOf(e->x)].insert(model[SegmentTable::CellOf(e->x)].begin(), e);
        checkAgainst(model, -1);
        // Every entity leaves, in a shuffled order, by one of three ways.
        std::vector<Entity*> order = crowd;
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[Vorn::g_rng.GetInt() % i]);
        for (std::size_t step = 0; step < order.size(); ++step) {
            Entity* e = order[step];
            const int filled = SegmentTable::CellOf(e->x);
            std::vector<Entity*>& cell = model[filled];
            switch ((step + std::size_t(round)) % 3) {
            case 0:   // unlinked where it stands
                table.Unlink(e);
                cell.erase(std::find(cell.begin(), cell.end(), e));
                break;
            case 1:   // moved a cell away: unlinking finds nothing, forgetting finds it
                e->x += 64;
                table.Unlink(e);
                checkAgainst(model, int(step));
                table.Forget(e);
                cell.erase(std::find(cell.begin(), cell.end(), e));
                break;
            default:   // forgotten twice and unlinked after: once out, nothing more changes
                table.Forget(e);
                table.Forget(e);
                table.Unlink(e);
                cell.erase(std::find(cell.begin(), cell.end(), e));
                break;
            }
            EXPECT_EQ(e->gridCell, -1);
            checkAgainst(model, int(step));
        }
    }
    // Cleared with entities still chained, their remembered cells are stale: leaving does nothing, and the next
    // fill links them afresh.
    Steering::FillSegmentTable(game->state);
    table.Clear();
    for (Entity* e : crowd) {
        table.Unlink(e);
        table.Forget(e);
    }
    checkAgainst({}, 1000);
}

TEST_F(SteeringGrid, FriendAvoidanceMatchesEveryPairByBruteForce) {
    // A crowd across the grid's border and far outside it, where clamped cells must still find every close pair.
    for (int i = 0; i < 300; ++i) {
        float x = float(Vorn::g_rng.GetFloat()) * 600.0f + (i % 3 == 0 ? -1000.0f : i % 3 == 1 ? 3300.0f : 9000.0f);
        float y = float(Vorn::g_rng.GetFloat()) * 600.0f + (i % 2 ? -900.0f : 3200.0f);
        Monster(x, y);
    }
    Entity* player = Player(-750, 3300);
    const float radius = 40, strength = 100;
    Steering::FillSegmentTable(game->state);
    Steering::CalculateAvoidanceAndRam(game->state, radius, strength, 0, 0);

    std::vector<Entity*> list = ListOrder(entities.Get());
    std::map<Entity*, Vector<double>> push;
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            Entity* a = list[i];
            Entity* b = list[j];
            if (a->behavior == 1 && b->behavior == 1)
                continue;
            double dx = double(a->x) - b->x, dy = double(a->y) - b->y, s = dx * dx + dy * dy;
            if (s >= double(radius) * radius || s == 0)
                continue;
            push[a] += Vector<double>(dx, dy) * (strength / s);
            push[b] -= Vector<double>(dx, dy) * (strength / s);
        }
    }
    int pushed = 0;
    for (Entity* e : list) {
        Vector<double> want = push[e];
        pushed += want != Vector<double>();
        EXPECT_NEAR(e->friendAvoidance.x, want.x, 1e-3 + 1e-4 * std::fabs(want.x));
        EXPECT_NEAR(e->friendAvoidance.y, want.y, 1e-3 + 1e-4 * std::fabs(want.y));
    }
    EXPECT_GT(pushed, 50) << "the crowd should be dense enough to test something";

    // Only the player stays in the grid.
    std::vector<Entity*> left;
    for (int column = 0; column < SegmentTable::kCells; ++column)
        for (int row = 0; row < SegmentTable::kCells; ++row)
            for (Entity* e : Chain(*game, column, row))
                left.push_back(e);
    EXPECT_EQ(left, std::vector<Entity*>{player});
}

TEST_F(SteeringGrid, APairIsPushedApartOnceWithLengthStrengthOverDistance) {
    Entity* a = Monster(100, 100);
    Entity* b = Monster(110, 100);
    a->x = 100, a->y = 100, b->x = 110, b->y = 100;
    Steering::FillSegmentTable(game->state);
    Steering::CalculateAvoidanceAndRam(game->state, 20, 100, 0, 0);
    EXPECT_FLOAT_EQ(a->friendAvoidance.x, -10);
    EXPECT_FLOAT_EQ(b->friendAvoidance.x, 10);
    EXPECT_FLOAT_EQ(a->friendAvoidance.y, 0);
}

TEST_F(SteeringGrid, CoincidentOrMovedEntitiesGetNoEndlessPush) {
    Entity* a = Monster(200, 200);
    Entity* b = Monster(200, 200);
    a->x = b->x = 200;
    a->y = b->y = 200;
    Entity* mover = Monster(500, 500);
    Steering::FillSegmentTable(game->state);
    mover->x = 570;   // into the next cell: still chained in its old one, so its scan meets itself
    Steering::CalculateAvoidanceAndRam(game->state, 20, 100, 30, 50);
    for (Entity* e : {a, b, mover}) {
        EXPECT_TRUE(std::isfinite(e->friendAvoidance.x) && std::isfinite(e->friendAvoidance.y));
        EXPECT_EQ(e->friendAvoidance, Vector<float>());
    }
}

// The pass reads only the cells its reach meets while the grid is settled. Against the whole 3 x 3 block read
// from the chains as they were filled, every push and every ram (the velocity and damage it leaves) must come
// out bit for bit the same: pairs at the edge of the radius and across cell borders, a radius wider than a cell,
// radii that never act, a clamped border cell, and an entity moved after the fill.
namespace {

// The pass as the whole 3 x 3 block around each entity reads it, from a copy of the chains as they are now
// (strength 100, ram strength 50): each entity's push, in list order. Rams happen on the entities themselves.
std::map<Entity*, Vector<float>> WholeBlockPass(GameManager& game, EntityManager* entities, float radius,
                                                float ramRadius) {
    std::map<std::pair<int, int>, std::vector<Entity*>> chains;
    for (int column = 0; column < SegmentTable::kCells; ++column)
        for (int row = 0; row < SegmentTable::kCells; ++row)
            chains[{column, row}] = Chain(game, column, row);
    std::map<Entity*, Vector<float>> avoidance;
    auto charging = [](const Entity* e) { return e->behavior == 6 || e->behavior == 7; };
    for (Entity* a : ListOrder(entities)) {
        if (a->behavior == 1)
            continue;
        std::vector<Entity*>& own = chains[{SegmentTable::CellOf(a->x), SegmentTable::CellOf(a->y)}];
        own.erase(std::remove(own.begin(), own.end(), a), own.end());
        const int column = SegmentTable::CellOf(a->x), row = SegmentTable::CellOf(a->y);
        for (int col = column - 1; col <= column + 1; ++col) {
            for (int row2 = row - 1; row2 <= row + 1; ++row2) {
                for (Entity* b : chains[{col, row2}]) {
                    if (b == a)
                        continue;
                    Vector<float> d(a->x - b->x, a->y - b->y);
                    float s = d.x * d.x + d.y * d.y;
                    bool ram = charging(a) || charging(b);
                    if (radius * radius > s && !ram) {
                        if (s > 0) {
                            avoidance[a] += d * (100.0f / s);
                            avoidance[b] -= d * (100.0f / s);
                        }
                    } else if (ramRadius * ramRadius > s && ram) {
                        Vector<float> v = s > 0 ? d * (50.0f / std::sqrt(s)) : Vector<float>();
                        if (charging(a))
                            b->OnRammed(a, v * -1.0f);
                        if (charging(b))
                            a->OnRammed(b, v);
                    }
                }
            }
        }
    }
    return avoidance;
}

struct PassOutcome {
    Vector<float> avoidance, velocity;
    float hitPoints;
};

// What the whole-block pass leaves on each of the crowd (its push, and the velocity and health its rams left).
std::vector<PassOutcome> WholeBlockOutcomes(GameManager& game, EntityManager* entities,
                                            const std::vector<Entity*>& crowd, float radius, float ramRadius) {
    std::map<Entity*, Vector<float>> avoidance = WholeBlockPass(game, entities, radius, ramRadius);
    std::vector<PassOutcome> outcomes;
    for (Entity* e : crowd)
        outcomes.push_back({avoidance[e], e->velocity, e->hitPoints});
    return outcomes;
}

void ResetRams(const std::vector<Entity*>& crowd) {
    for (Entity* e : crowd) {
        e->velocity = Vector<float>();
        e->ramCooldown = 0;
        e->hitPoints = 100;
    }
}

} // namespace

TEST_F(SteeringGrid, AvoidanceAndRamReadingOnlyTheReachedCellsMatchTheWholeBlock) {
    struct Place {
        float x, y;
        int behavior;   // 6 charges
    };
    // Pairs 24 apart (the radius) and a hair inside it, straddling the borders at 64 and 128; a charger on a
    // corner; a cluster far outside the grid, clamped into its border cell.
    const std::vector<Place> scene = {
        {40, 100, 2},     {64, 100, 2},      {63.99f, 140, 2}, {87.98f, 140, 2}, {127.5f, 127.5f, 6},
        {128.5f, 128.5f, 2}, {150, 128, 2},  {100, 60, 2},     {100, 84.01f, 2}, {191.9f, 191.9f, 2},
        {192, 192, 2},    {5000, 5000, 2},   {5010, 5000, 6},  {3470, 5000, 2},  {3455.9f, 3455.9f, 2},
        {153.5f, 100, 2},   // in reach of the second once it has moved to x = 130, but not of its filled cell
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct Case {
        const char* name;
        float radius, ramRadius;
        bool moveAfterFill;
    } cases[] = {
        {"plain radii", 24, 26, false}, {"radius wider than a cell", 150, 26, false},
        {"ram wider than a cell", 24, 100, false}, {"negative radii", -24, -26, false},
        {"NaN radius, ram still acts", nan, 26, false}, {"infinite radius", std::numeric_limits<float>::infinity(), 26, false},
        {"moved after the fill", 24, 0, true},
    };
    std::vector<Entity*> crowd;
    for (const Place& p : scene) {
        Entity* e = Monster(p.x, p.y, Entity::OctopusSimple, p.behavior);
        e->x = p.x;
        e->y = p.y;
        crowd.push_back(e);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRams(crowd);
        Steering::FillSegmentTable(game->state);
        if (c.moveAfterFill)
            crowd[1]->x = 130;   // two cells on, still chained where it was
        const std::vector<PassOutcome> want =
            WholeBlockOutcomes(*game, entities.Get(), crowd, c.radius, c.ramRadius);

        ResetRams(crowd);
        if (c.moveAfterFill)
            crowd[1]->x = 64;
        Steering::FillSegmentTable(game->state);
        if (c.moveAfterFill)
            crowd[1]->x = 130;
        Steering::CalculateAvoidanceAndRam(game->state, c.radius, 100, c.ramRadius, 50);
        int acted = 0;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            const Entity* e = crowd[i];
            acted += e->friendAvoidance != Vector<float>() || e->velocity != Vector<float>();
            EXPECT_EQ(e->friendAvoidance, want[i].avoidance) << "entity " << i;
            EXPECT_EQ(e->velocity, want[i].velocity) << "entity " << i;
            EXPECT_EQ(e->hitPoints, want[i].hitPoints) << "entity " << i;
        }
        EXPECT_GT(acted, 1);
        crowd[1]->x = 64;
    }
}

// A crowd packed as tight as a survival map's around its player (a dozen neighbours each within the radius),
// chargers among it: every sum of pushes, in its order, and every ram come out bit for bit as from the whole
// block, and only the player is left in the grid.
TEST_F(SteeringGrid, ADenseCrowdWithChargersMatchesTheWholeBlockBitForBit) {
    std::vector<Entity*> crowd;
    for (int i = 0; i < 600; ++i) {
        const float x = 200.0f + 260.0f * float(Vorn::g_rng.GetFloat());
        const float y = 200.0f + 260.0f * float(Vorn::g_rng.GetFloat());
        Entity* e = Monster(x, y, Entity::OctopusSimple, i % 13 == 0 ? 6 : i % 17 == 0 ? 7 : 2);
        e->x = x;
        e->y = y;
        crowd.push_back(e);
    }
    Entity* player = Player(330, 330);
    ResetRams(crowd);
    Steering::FillSegmentTable(game->state);
    const std::vector<PassOutcome> want = WholeBlockOutcomes(*game, entities.Get(), crowd, 24, 26);

    ResetRams(crowd);
    Steering::FillSegmentTable(game->state);
    Steering::CalculateAvoidanceAndRam(game->state, 24, 100, 26, 50);
    int pushed = 0, rammed = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        const Entity* e = crowd[i];
        pushed += e->friendAvoidance != Vector<float>();
        rammed += e->velocity != Vector<float>();
        EXPECT_EQ(e->friendAvoidance, want[i].avoidance) << "entity " << i;
        EXPECT_EQ(e->velocity, want[i].velocity) << "entity " << i;
        EXPECT_EQ(e->hitPoints, want[i].hitPoints) << "entity " << i;
    }
    EXPECT_GT(pushed, 500);
    EXPECT_GT(rammed, 20);
    std::vector<Entity*> left;
    for (int column = 0; column < SegmentTable::kCells; ++column)
        for (int row = 0; row < SegmentTable::kCells; ++row)
            for (Entity* e : Chain(*game, column, row))
                left.push_back(e);
    EXPECT_EQ(left, std::vector<Entity*>{player});
}

// Monsters added after the fill are in the list but not in the grid: the passes still visit them (shot avoidance
// clears what they had; avoidance looks from them last, when every pair of theirs has been met), and the grid's
// entities get the same pushes and rams as from the whole block.
TEST_F(SteeringGrid, MonstersAddedAfterTheFillAreVisitedInListOrder) {
    std::vector<Entity*> crowd;
    auto add = [&](int i) {
        const float x = 200.0f + 120.0f * float(Vorn::g_rng.GetFloat());
        const float y = 200.0f + 120.0f * float(Vorn::g_rng.GetFloat());
        Entity* e = Monster(x, y, Entity::OctopusSimple, i % 11 == 0 ? 6 : 2);
        e->x = x;
        e->y = y;
        crowd.push_back(e);
    };
    for (int i = 0; i < 150; ++i)
        add(i);
    ResetRams(crowd);
    Steering::FillSegmentTable(game->state);
    for (int i = 150; i < 156; ++i)
        add(i);
    const std::vector<PassOutcome> want = WholeBlockOutcomes(*game, entities.Get(), crowd, 24, 26);

    ResetRams(crowd);
    Steering::FillSegmentTable(game->state);
    // Out of the grid: the same six, added again as the last in the list.
    for (std::size_t i = 150; i < crowd.size(); ++i)
        game->GetSegmentTable()->Unlink(crowd[i]);
    for (Entity* e : crowd)
        e->shotAvoidance = Vector<float>(7, 7);
    Steering::CalculateShotAvoidance(game->state, 60);
    for (std::size_t i = 0; i < crowd.size(); ++i)
        EXPECT_TRUE(SameBits(crowd[i]->shotAvoidance, Vector<float>())) << "entity " << i;
    Steering::CalculateAvoidanceAndRam(game->state, 24, 100, 26, 50);
    int pushed = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        const Entity* e = crowd[i];
        pushed += e->friendAvoidance != Vector<float>();
        EXPECT_TRUE(SameBits(e->friendAvoidance, want[i].avoidance)) << "entity " << i;
        EXPECT_TRUE(SameBits(e->velocity, want[i].velocity)) << "entity " << i;
        EXPECT_EQ(e->hitPoints, want[i].hitPoints) << "entity " << i;
    }
    EXPECT_GT(pushed, 100);
}

TEST_F(SteeringGrid, ChargingSqueezersRamWhatTheyTouchInsteadOfKeepingApart) {
    Entity* squeezer = Monster(300, 300, Entity::SqueezerSimple, 6);
    Entity* monster = Monster(320, 300);
    Entity* far = Monster(340, 300);   // beyond the ram radius of the squeezer, within the friend radius of monster
    squeezer->x = 300, monster->x = 320, far->x = 340;
    squeezer->y = monster->y = far->y = 300;
    Steering::FillSegmentTable(game->state);
    Steering::CalculateAvoidanceAndRam(game->state, 25, 100, 30, 50);
    EXPECT_EQ(squeezer->friendAvoidance, Vector<float>());
    EXPECT_GT(monster->velocity.x, 0) << "pushed away from the squeezer";
    EXPECT_EQ(monster->velocity.y, 0);
    EXPECT_FLOAT_EQ(monster->friendAvoidance.x, -5) << "still keeps apart from its other neighbour";
    EXPECT_EQ(far->velocity, Vector<float>());

    Entity* other = Monster(300, 320, Entity::SqueezerTurning, 7);
    other->x = 300, other->y = 320;
    squeezer->velocity = other->velocity = Vector<float>();
    squeezer->ramCooldown = other->ramCooldown = 0;
    Steering::FillSegmentTable(game->state);
    Steering::CalculateAvoidanceAndRam(game->state, 25, 100, 30, 50);
    EXPECT_LT(squeezer->velocity.y, 0) << "two charging squeezers ram each other";
    EXPECT_GT(other->velocity.y, 0);
}

TEST_F(SteeringGrid, ShotAvoidanceSteersOffTheLineOfFireAndAwayFromHoundShots) {
    Entity* ahead = Monster(200, 0);
    Entity* beside = Monster(100, 20);
    Entity* behind = Monster(-50, 5);
    Entity* nearHound = Monster(1000, 1030);
    ahead->x = 200, ahead->y = 0;
    beside->x = 100, beside->y = 20;
    behind->x = -50, behind->y = 5;
    nearHound->x = 1000, nearHound->y = 1030;
    ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 10, 1, 0,
                               KrellixAI::ShotType::Bullet, 10, 1, false, false));
    ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(1000, 1000), Vector<float>(1, 0), 10, 1, 0,
                               KrellixAI::ShotType::HoundShot, 10, 1, false, false));
    // A shot far off the map reads only the border cells.
    ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(-1e6f, 5e6f), Vector<float>(0, 1), 10, 1, 0,
                               KrellixAI::ShotType::Bullet, 10, 1, false, false));
    // Firing spreads and jitters; the test wants these exact lines.
    ASSERT_EQ(shots->GetShots().size(), 3u);
    const Vector<float> places[] = {{0, 0}, {1000, 1000}, {-1e6f, 5e6f}};
    const Vector<float> headings[] = {{1, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        KrellixAI::Shot* shot = shots->GetShots()[std::size_t(i)];
        shot->SetPosition(places[i]);
        shot->direction = headings[i];
        shot->perpendicular = Vector<float>(-headings[i].y, headings[i].x);
    }
    Vector<float> n = shots->GetShots()[0]->perpendicular;
    Steering::FillSegmentTable(game->state);
    Steering::CalculateShotAvoidance(game->state, 200);

    EXPECT_NEAR(ahead->shotAvoidance.x, n.x * 200 / 0.001f, 1);
    EXPECT_NEAR(ahead->shotAvoidance.y, n.y * 200 / 0.001f, 1);
    float lateral = 100 * n.x + 20 * n.y;
    EXPECT_NEAR(beside->shotAvoidance.x, n.x * 200 / lateral, 1e-3);
    EXPECT_NEAR(beside->shotAvoidance.y, n.y * 200 / lateral, 1e-3);
    EXPECT_EQ(behind->shotAvoidance, Vector<float>());
    EXPECT_NEAR(nearHound->shotAvoidance.x, 0, 1e-6);
    EXPECT_NEAR(nearHound->shotAvoidance.y, 1, 1e-6);
}

// Every shot pushes each entity chained in the cells around it once, so an entity's sum depends only on the shots'
// order: a crowd over cell borders and off the grid, bullets and hound shots, checked bit for bit against the list
// filtered by the cell each entity was filled into, with the grid as filled and with one entity moved across a
// border after the fill (it stays in its old cell's chain, at its new place).
TEST_F(SteeringGrid, ShotAvoidanceSumsEveryShotsPushInShotOrderBitForBit) {
    std::vector<Entity*> crowd;
    for (int i = 0; i < 300; ++i) {
        const bool far = i % 25 == 0;
        const float x = far ? -2000.0f + 8000.0f * float(Vorn::g_rng.GetFloat()) : 100 + 400 * float(Vorn::g_rng.GetFloat());
        const float y = far ? -2000.0f + 8000.0f * float(Vorn::g_rng.GetFloat()) : 100 + 400 * float(Vorn::g_rng.GetFloat());
        Entity* e = Monster(x, y);
        e->x = i % 40 == 1 ? 192.0f : x;   // some on a cell's edge
        e->y = y;
        crowd.push_back(e);
    }
    for (int i = 0; i < 40; ++i) {
        const int kind = i % 3 == 0 ? KrellixAI::ShotType::HoundShot : KrellixAI::ShotType::Bullet;
        ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 10, 1, 0, kind, 10, 1, false,
                                   false));
    }
    ASSERT_EQ(shots->GetShots().size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        KrellixAI::Shot* shot = shots->GetShots()[i];
        const float angle = 6.2831853f * float(Vorn::g_rng.GetFloat());
        shot->SetPosition(Vector<float>(80 + 440 * float(Vorn::g_rng.GetFloat()), 80 + 440 * float(Vorn::g_rng.GetFloat())));
        shot->direction = Vector<float>(std::cos(angle), std::sin(angle));
        shot->perpendicular = Vector<float>(-shot->direction.y, shot->direction.x);
    }
    // Entities on the line of a bullet, ahead of and behind it (nearer the line than a thousandth), and on a hound
    // shot (no direction to push along), several to a cell so that they share a run.
    for (std::size_t i : {1u, 2u, 3u}) {
        const KrellixAI::Shot* shot = shots->GetShots()[i];
        for (float along : {-3.0f, 0.0f, 0.0f, 2.0f, 5.0f, 9.0f}) {
            const float x = shot->x + shot->direction.x * along, y = shot->y + shot->direction.y * along;
            Entity* e = Monster(x, y);
            e->x = x;
            e->y = y;
            crowd.push_back(e);
        }
    }
    const float radius = 60;
    for (bool moveOne : {false, true}) {
        SCOPED_TRACE(moveOne ? "one moved after the fill" : "as filled");
        Steering::FillSegmentTable(game->state);
        std::map<Entity*, std::pair<int, int>> filledCell;
        for (Entity* e : crowd)
            filledCell[e] = {SegmentTable::CellOf(e->x), SegmentTable::CellOf(e->y)};
        if (moveOne)
            crowd[3]->x += 64;
        std::map<Entity*, Vector<float>> want;
        for (const KrellixAI::Shot* shot : shots->GetShots()) {
            const int column = SegmentTable::CellOf(shot->x), row = SegmentTable::CellOf(shot->y);
            for (Entity* e : crowd) {
                const auto [c, r] = filledCell[e];
                if (std::abs(c - column) > 1 || std::abs(r - row) > 1)
                    continue;
                Vector<float> d(e->x - shot->x, e->y - shot->y);
                if (shot->kind == KrellixAI::ShotType::HoundShot) {
                    float s = d.x * d.x + d.y * d.y;
                    if (s >= 0.001f)
                        want[e] += d * (1.0f / std::sqrt(s));
                } else if (d.x * shot->direction.x + d.y * shot->direction.y >= 0) {
                    float lateral = d.x * shot->perpendicular.x + d.y * shot->perpendicular.y;
                    lateral = std::fabs(lateral) < 0.001f ? 0.001f : lateral;
                    want[e] += shot->perpendicular * (radius / lateral);
                }
            }
        }
        Steering::CalculateShotAvoidance(game->state, radius);
        int pushed = 0;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            pushed += crowd[i]->shotAvoidance != Vector<float>();
            EXPECT_TRUE(SameBits(crowd[i]->shotAvoidance, want[crowd[i]]))
                << "entity " << i << ": " << crowd[i]->shotAvoidance.x << "," << crowd[i]->shotAvoidance.y
                << " against " << want[crowd[i]].x << "," << want[crowd[i]].y;
        }
        EXPECT_GT(pushed, 200);
    }
}

TEST_F(SteeringGrid, ObstaclesPushOutAndWidenTheTurn) {
    Entity* inside = Monster(100, 100);
    Entity* near = Monster(100, 140);
    Entity* floater = Monster(300, 310, Entity::FloaterSimple);
    Entity* walker = Monster(300, 290);
    Entity* besideWall = Monster(510, 480);
    for (auto [e, x, y] : {std::tuple{inside, 100.f, 105.f}, {near, 100.f, 140.f}, {floater, 300.f, 310.f},
                           {walker, 300.f, 290.f}, {besideWall, 510.f, 480.f}})
        e->x = x, e->y = y;
    obstacles->AddCircle(100, 100, 20, false);
    obstacles->AddCircle(300, 300, 5, true);
    obstacles->AddRectangle(500, 500, Vector<float>(100, 0), 50, false);   // spans y 500 to 550
    Steering::CalculateObstacles(game->state, 30, 10);

    EXPECT_FLOAT_EQ(inside->obstacleAvoidance.y, 10);
    EXPECT_FLOAT_EQ(inside->obstacleTurnAngle, float(M_PI / 4));
    EXPECT_NEAR(near->obstacleAvoidance.y, 10 * (30 + 20 - 40) / 30.0f, 1e-4);
    EXPECT_NEAR(near->obstacleTurnAngle, (10 / 30.0f) * float(M_PI / 4), 1e-5);
    EXPECT_EQ(floater->obstacleAvoidance, Vector<float>()) << "floaters fly over ground obstacles";
    EXPECT_LT(walker->obstacleAvoidance.y, 0);
    EXPECT_LT(besideWall->obstacleAvoidance.y, 0) << "pushed back out across the start edge";
    EXPECT_FLOAT_EQ(besideWall->obstacleTurnAngle, float(M_PI / 4));

    Entity* centre = Monster(100, 100);
    centre->x = 100, centre->y = 100;
    Steering::CalculateObstacles(game->state, 30, 10);
    EXPECT_TRUE(std::isfinite(centre->obstacleAvoidance.x) && std::isfinite(centre->obstacleAvoidance.y));
    EXPECT_NE(centre->obstacleAvoidance, Vector<float>()) << "the exact centre still gets a way out";
}

TEST_F(SteeringGrid, OnlyAChargingSqueezerGoesWithoutObstacleAvoidance) {
    // A charging squeezer stops at obstacles in its mover instead; a rolling one and a resting one steer round.
    struct Case {
        int behavior;
        float x;
        bool avoids;
    };
    const Case cases[] = {{6, 100, false}, {7, 300, true}, {2, 500, true}};
    Entity* squeezers[3] = {};
    for (int i = 0; i < 3; ++i) {
        squeezers[i] = Monster(cases[i].x, 140, Entity::SqueezerSimple, cases[i].behavior);
        squeezers[i]->x = cases[i].x, squeezers[i]->y = 140;
        obstacles->AddCircle(cases[i].x, 100, 20, false);
    }
    Steering::CalculateObstacles(game->state, 30, 10);
    for (int i = 0; i < 3; ++i) {
        const Entity* squeezer = squeezers[i];
        EXPECT_EQ(squeezer->obstacleAvoidance != Vector<float>(), cases[i].avoids) << "behaviour " << cases[i].behavior;
        EXPECT_EQ(squeezer->obstacleTurnAngle > 0, cases[i].avoids) << "behaviour " << cases[i].behavior;
    }
}

TEST_F(SteeringGrid, ClosestEnemyIsCachedUntilDroppedAndNeedsAPlayer) {
    Entity* far = Monster(0, 100);
    Entity* nobody = nullptr;
    EXPECT_EQ(Steering::GetClosestEnemy(game->state), nobody) << "no player";
    Player(0, 0);
    Entity* near = Monster(50, 0);
    Entity* tie = Monster(-50, 0);
    far->x = 0, far->y = 100, near->x = 50, near->y = 0, tie->x = -50, tie->y = 0;
    game->state.player->x = game->state.player->y = 0;
    EXPECT_EQ(Steering::GetClosestEnemy(game->state), near) << "of equal distances the earliest wins";
    far->y = 1;
    EXPECT_EQ(Steering::GetClosestEnemy(game->state), near) << "cached";
    game->KillMonster(near);
    EXPECT_EQ(Steering::GetClosestEnemy(game->state), far) << "the dead target is dropped from the cache";
    entities->RemoveEntity(near);
    entities->RemoveEntity(far);
    EXPECT_EQ(Steering::GetClosestEnemy(game->state), tie);
}

TEST_F(SteeringGrid, LineHitsFindTheNearestEntityCircleOfACell) {
    Entity* far = Monster(50, 0);
    Entity* near = Monster(20, 3);
    Entity* beside = Monster(30, 40);
    far->x = 50, far->y = 0, near->x = 20, near->y = 3, beside->x = 30, beside->y = 40;
    Steering::FillSegmentTable(game->state);
    const Vector<float> origin(0, 0), direction(1, 0);
    float best = 1e9f;
    int column = SegmentTable::CellOf(0), row = SegmentTable::CellOf(0);
    EXPECT_TRUE(game->FindSegmentHitInCell(origin, direction, column, row, best));
    EXPECT_NEAR(best, 20 - std::sqrt(100.0f - 9.0f), 1e-3);
    EXPECT_FALSE(game->FindSegmentHitInCell(origin, direction, column, row, best)) << "nothing nearer";
    best = 1e9f;
    EXPECT_FALSE(game->FindSegmentHitInCell(origin, direction, -1, row, best)) << "outside the grid";

    float limit = 30;
    EXPECT_FALSE(game->SegmentHitsEntity(origin, direction, limit, far)) << "beyond the best so far";
    EXPECT_FALSE(game->SegmentHitsEntity(origin, direction, limit, beside));
    EXPECT_TRUE(game->SegmentHitsEntity(origin, direction, limit, near));
    float behind = 1e9f;
    EXPECT_FALSE(game->SegmentHitsEntity(Vector<float>(100, 0), direction, behind, far)) << "behind the origin";
}

// A script may call the passes in any order: a monster removed after the grid was filled (and freed at once,
// since no walk runs) is out of the grid, and no reader of the grid meets it. The kept monster's share shows
// that each reader still ran over the rest of the grid.
TEST_F(SteeringGrid, AMonsterRemovedAfterTheFillIsMetByNoReader) {
    KrellixAI::EntityTypeData row;
    row.hitPoints = 100;
    row.ramDamage = 5;
    entities->SetEntityData(Entity::OctopusSimple, row);
    struct Reader {
        const char* name;
        // Runs the reader with the player at (100, 100), the removed monster at (110, 100) and the kept one at
        // (100, 112), and checks what the kept one alone gives.
        std::function<void(Entity* player, Entity* kept)> run;
    };
    const Reader readers[] = {
        {"MonstersEatPlayer",
         [&](Entity* player, Entity*) {
             game->shotResolver.MonstersEatPlayer(10);
             game->effects.PlayEvents();
             EXPECT_FLOAT_EQ(player->hitPoints, 95) << "one bite, of the kept monster";
         }},
        {"ProcessShots",
         [&](Entity*, Entity* kept) {
             // A bullet that steps onto the removed monster's place; the others lie beyond its hit radius.
             ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(110, 90), Vector<float>(0, 1), 10, 30, 0,
                                        KrellixAI::ShotType::Bullet, 10, 1, false, false));
             KrellixAI::Shot* bullet = shots->GetShots().back();
             bullet->SetPosition(Vector<float>(110, 90));
             bullet->direction = Vector<float>(0, 1);
             bullet->perpendicular = Vector<float>(1, 0);
             game->shotResolver.ProcessShots(5);
             game->effects.PlayEvents();
             EXPECT_EQ(shots->GetShots().size(), 1u) << "the bullet hit nothing";
             EXPECT_FLOAT_EQ(kept->hitPoints, 100);
         }},
        {"CalculateAvoidanceAndRam",
         [&](Entity*, Entity* kept) {
             Steering::CalculateAvoidanceAndRam(game->state, 30, 100, 0, 0);
             EXPECT_FLOAT_EQ(kept->friendAvoidance.x, 0) << "pushed by the player alone";
             EXPECT_FLOAT_EQ(kept->friendAvoidance.y, 1200.0f / 144.0f);
         }},
        {"CalculateShotAvoidance",
         [&](Entity*, Entity* kept) {
             ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(100, 130), Vector<float>(1, 0), 10, 1, 0,
                                        KrellixAI::ShotType::HoundShot, 10, 1, false, false));
             shots->GetShots().back()->SetPosition(Vector<float>(100, 130));
             Steering::CalculateShotAvoidance(game->state, 100);
             EXPECT_NEAR(kept->shotAvoidance.x, 0, 1e-6);
             EXPECT_NEAR(kept->shotAvoidance.y, -1, 1e-6);
         }},
        {"Electricity",
         [&](Entity* player, Entity* kept) {
             // The player's bolt grows from its muzzle through the removed monster's place.
             ASSERT_TRUE(shots->AddShot(player, Vector<float>(100, 100), Vector<float>(1, 0), 0, 2, 0,
                                        KrellixAI::ShotType::Electricity, 1, 1, false, false));
             EXPECT_LE(kept->hitPoints, 100);
         }},
        {"FindSegmentHitInCell",
         [&](Entity*, Entity*) {
             // The line x = 112 meets the removed monster's circle only (the others lie 12 units off it).
             bool hit = false;
             float best = 1e9f;
             for (int c = SegmentTable::CellOf(100) - 1; c <= SegmentTable::CellOf(100) + 1; ++c)
                 for (int r = SegmentTable::CellOf(100) - 1; r <= SegmentTable::CellOf(100) + 1; ++r)
                     hit |= game->FindSegmentHitInCell(Vector<float>(112, 0), Vector<float>(0, 1), c, r, best);
             EXPECT_FALSE(hit);
         }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        Entity* player = Player(100, 100);
        player->hitPoints = 100;
        Entity* removed = Monster(110, 100);
        Entity* kept = Monster(100, 112);
        Steering::FillSegmentTable(game->state);
        entities->RemoveEntity(removed);
        // The chains are compared by address only, so a freed entity still linked is reported, not read.
        int linked = 0;
        for (int column = 0; column < SegmentTable::kCells; ++column) {
            for (int row = 0; row < SegmentTable::kCells; ++row) {
                for (Entity* e = game->GetGridCell(column, row); e; e = e->nextInGridCell) {
                    if (e == removed) {
                        ADD_FAILURE() << "the removed monster is still in the grid";
                        break;
                    }
                    ++linked;
                }
            }
        }
        EXPECT_EQ(linked, 2);
        reader.run(player, kept);
        entities->RemoveEntity(player);
        entities->RemoveEntity(kept);
        shots->StepElectricity();
        for (std::size_t index = 0; index < shots->GetShots().size(); ++index)
            shots->RemoveShot(index);
        shots->Sweep();
    }
}

// Removed from inside a walk, an entity waits in memory for the walk's end but leaves the grid at once, wherever
// it moved after the fill; the entity manager's own end leaves nothing of it in the grid either.
TEST_F(SteeringGrid, RemovalTakesAnEntityOutOfTheCellItWasFilledInto) {
    Entity* mover = Monster(100, 100);
    Entity* stayer = Monster(110, 100);
    Steering::FillSegmentTable(game->state);
    mover->x = 900;   // a cell away: the readers' own unlinking would not find it any more
    entities->Walk([&](Entity* e) {
        if (e == mover)
            entities->RemoveEntity(e);
    });
    std::vector<Entity*> left = Chain(*game, SegmentTable::CellOf(100), SegmentTable::CellOf(100));
    EXPECT_EQ(left, std::vector<Entity*>{stayer});

    Steering::FillSegmentTable(game->state);
    entities = nullptr;   // the level's end: every entity goes
    game->state.entityManager = nullptr;
    EXPECT_EQ(game->GetGridCell(SegmentTable::CellOf(110), SegmentTable::CellOf(100)), nullptr);
}
