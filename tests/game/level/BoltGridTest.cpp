// A bolt built while the level holds its grid still reads the grid's packed copy; it must grow, bend and hurt
// exactly as one that follows the chains entity by entity, ties and order of visits included.
#include "engine/base/RNG.h"
#include "game/entity/SegmentTable.h"
#include "game/shot/Electricity.h"
#include "tests/game/level/LevelTestSupport.h"

#include <cstring>
#include <vector>

using namespace KrellixAI;

namespace {

struct Outcome {
    std::vector<Vector<float>> points;
    std::vector<float> hitPoints;
    uint32_t nextDraw = 0;
    int hurt = 0;   // entities the bolt hurt
};

class BoltGrid : public CoreLevel {
protected:
    // Exactly there: a new entity's place may be moved off the spot asked for.
    static void Place(Entity* e, float x, float y) {
        e->x = x;
        e->y = y;
    }

    // Builds one bolt from the seed, held still or not, and puts every entity's hit points back afterwards.
    Outcome Bolt(uint32_t seed, const Vector<float>& at, const Vector<float>& direction, Entity* owner, bool still) {
        std::vector<Entity*> list;
        entities->Walk([&](Entity* e) { list.push_back(e); });
        std::vector<float> before;
        for (Entity* e : list)
            before.push_back(e->hitPoints);
        // The hurt sounds' throttle draws from the generator, so each bolt starts with it open.
        entities->hurtSoundCountdown = 0;
        Vorn::g_rng.Seed(seed);
        if (still) {
            game->HoldGridStill(true);
            EXPECT_NE(game->GetStillGrid(), nullptr);
        }
        Outcome outcome;
        {
            Electricity bolt(owner, at, direction, shots->electricityImages, 1.0f, game.Get());
            outcome.points = bolt.GetPoints();
        }
        if (still)
            game->HoldGridStill(false);
        EXPECT_EQ(game->GetStillGrid(), nullptr);
        outcome.nextDraw = Vorn::g_rng.GetInt();
        for (std::size_t i = 0; i < list.size(); ++i) {
            outcome.hitPoints.push_back(list[i]->hitPoints);
            outcome.hurt += list[i]->hitPoints != before[i] ? 1 : 0;
            list[i]->hitPoints = before[i];
        }
        return outcome;
    }

    // Both ways over a set of starts and directions from every seed; the same bits each time.
    void ExpectSameBolts(const std::vector<Vector<float>>& starts, Entity* owner, const char* crowd) {
        Steering::FillSegmentTable(game->state);
        const Vector<float> directions[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0.6f, -0.8f}, {-0.8f, 0.6f}};
        int hurt = 0;
        for (const Vector<float>& at : starts) {
            for (const Vector<float>& d : directions) {
                for (uint32_t seed = 1; seed <= 6; ++seed) {
                    Outcome chains = Bolt(seed, at, d, owner, false);
                    Outcome packed = Bolt(seed, at, d, owner, true);
                    ASSERT_EQ(chains.points.size(), packed.points.size()) << crowd;
                    EXPECT_EQ(std::memcmp(chains.points.data(), packed.points.data(),
                                          chains.points.size() * sizeof(Vector<float>)),
                              0)
                        << crowd << " from " << at.x << ", " << at.y << " seed " << seed;
                    EXPECT_EQ(chains.hitPoints, packed.hitPoints) << crowd << " seed " << seed;
                    EXPECT_EQ(chains.nextDraw, packed.nextDraw) << crowd << " seed " << seed;
                    hurt += chains.hurt;
                }
            }
        }
        // The crowd was near enough to be hurt, so the search decided something.
        EXPECT_GT(hurt, 0) << crowd;
    }
};

TEST_F(BoltGrid, ThePackedGridGrowsTheBoltTheChainsGrow) {
    Entity* player = Player(300, 300);
    // A dense crowd over several cells around the player, with electric floaters (never chosen) among it, and
    // every third monster on the spot of the one before: of two equally near, the first met is hurt.
    Vorn::g_rng.Seed(7);
    float x = 0, y = 0;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 != 2) {
            x = 120.0f + float(Vorn::g_rng.GetFloat()) * 360.0f;
            y = 120.0f + float(Vorn::g_rng.GetFloat()) * 360.0f;
        }
        Place(Monster(x, y, i % 7 == 0 ? Entity::FloaterElectric : Entity::OctopusSimple), x, y);
    }
    ExpectSameBolts({{300, 300}, {250, 310}, {400, 180}}, player, "dense crowd");
}

TEST_F(BoltGrid, TiesCellBordersAndTheGridsEdgesAreMetAsTheChainsMeetThem) {
    Entity* player = Player(0, 0);
    // Rings of monsters at equal distances (and pairs on one spot) around the starts, some on cell borders
    // (x = 64, -64, 63.9): the first met of equals is the one kept.
    const Vector<float> centres[] = {{64, 64}, {0, 0}, {-690, -690}, {3440, 3440}};
    for (const Vector<float>& c : centres) {
        for (int k = 0; k < 16; ++k) {
            const float offsets[][2] = {{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {14, 14}, {-14, -14}, {0.1f, 63.9f},
                                        {-0.1f, -63.9f}};
            const auto& o = offsets[k % 8];
            float scale = k < 8 ? 1.0f : 2.0f;
            const float x = c.x + o[0] * scale, y = c.y + o[1] * scale;
            Place(Monster(x, y), x, y);
            if (k % 3 == 0)
                Place(Monster(x, y, k % 2 ? Entity::FloaterElectric : Entity::OctopusSimple), x, y);
        }
    }
    // Beyond the grid's edges: clamped into its border cells, met by bolts that start just inside.
    for (float far : {-900.0f, -705.0f, 3460.0f, 5000.0f})
        Place(Monster(far, far), far, far);
    ExpectSameBolts({{64, 64}, {0, 0}, {-690, -690}, {3440, 3440}, {-700, 10}}, player, "ties and edges");
}

TEST_F(BoltGrid, CrowdsTooDenseToKeepAndTooSparseToStayNearAreSearchedAsTheChainsSearch) {
    Entity* player = Player(0, 0);
    Vorn::g_rng.Seed(11);
    // Hundreds within a few steps of one spot: more near entries than a search keeps for the next steps.
    for (int i = 0; i < 260; ++i) {
        const float x = 300.0f + 60.0f * (float(Vorn::g_rng.GetFloat()) - 0.5f);
        const float y = 300.0f + 60.0f * (float(Vorn::g_rng.GetFloat()) - 0.5f);
        Place(Monster(x, y, i % 9 == 0 ? Entity::FloaterElectric : Entity::OctopusSimple), x, y);
    }
    // Lattices whose nearest is mostly a few steps off or farther than what a search keeps, so the kept entries
    // stop answering after a step or two, or never do.
    for (float spacing : {40.0f, 57.0f, 90.0f}) {
        const float base = spacing * 30.0f;
        for (int i = 0; i < 7; ++i) {
            for (int j = 0; j < 7; ++j) {
                const float x = base + spacing * float(i) + 3.0f * float(j % 3);
                const float y = base + spacing * float(j) - 2.0f * float(i % 2);
                Place(Monster(x, y), x, y);
            }
        }
    }
    ExpectSameBolts({{300, 300}, {280, 330}, {1320, 1320}, {1700, 1720}, {2900, 2950}, {2750, 2760}}, player,
                    "dense and sparse");
}

} // namespace
