// The two copies of the crowd's places that passes read as arrays: the segment table's packed copy of its chains
// and the blast buckets. Each is checked against what it copies (the chains, a scan of the whole list) through
// fills and builds that use different cells each time, with entities leaving in every way and standing off the
// grid.
#include "game/entity/Entity.h"
#include "game/entity/EntityBuckets.h"
#include "game/entity/SegmentTable.h"

#include "engine/base/RNG.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace KrellixAI;

namespace {

std::vector<std::unique_ptr<Entity>> Crowd(std::size_t count) {
    std::vector<std::unique_ptr<Entity>> crowd;
    for (std::size_t i = 0; i < count; ++i)
        crowd.push_back(std::make_unique<Entity>());
    return crowd;
}

// A place for the round: most in a few cells that move with the round, some on cell borders, off the grid or NaN.
void Place(Entity& e, Vorn::RNG& rng, int round) {
    const float base = float(round % 4) * 300.0f;
    switch (rng.GetInt() % 8) {
    case 0:
        e.x = float(int(rng.GetInt() % 5) * 64) + base;   // on a border
        e.y = 64.0f;
        break;
    case 1:
        e.x = -5000.0f + float(rng.GetInt() % 100);   // clamped into the first column
        e.y = 1e7f;
        break;
    case 2:
        e.x = std::numeric_limits<float>::quiet_NaN();
        e.y = base;
        break;
    default:
        e.x = base + float(rng.GetInt() % 200) - 40.0f;
        e.y = base + float(rng.GetInt() % 130) - 40.0f;
        break;
    }
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Each column's run over a range of rows reads the copies of those rows' cells top to bottom, in their order,
// with nothing between them but copies that no distance test meets (x NaN: dropped, or standing nowhere) of
// entities linked in those cells; ranges reaching past the grid's edges, a single row, none, and columns off the
// grid.
void ExpectColumnRunsAreTheCells(const SegmentTable& table, int step) {
    const struct {
        int top, bottom;
    } ranges[] = {{0, 63}, {-5, 2}, {61, 80}, {5, 5}, {7, 3}, {9, 12}, {-100, 100}};
    for (int column = -1; column <= SegmentTable::kCells; ++column) {
        for (const auto& range : ranges) {
            std::vector<const SegmentTable::Packed*> cells;
            for (int row = range.top; row <= range.bottom; ++row) {
                for (auto* copy = table.PackedBegin(column, row); copy != table.PackedEnd(column, row); ++copy)
                    cells.push_back(copy);
            }
            const SegmentTable::PackedRun run = table.PackedColumn(column, range.top, range.bottom);
            std::vector<const SegmentTable::Packed*> read;
            for (auto* copy = run.first; copy != run.last; ++copy) {
                const int cell = copy->entity->gridCell;
                const int row = cell / SegmentTable::kCells;
                ASSERT_TRUE(cell % SegmentTable::kCells == column && row >= range.top && row <= range.bottom)
                    << "step " << step << " column " << column << " rows " << range.top << "-" << range.bottom;
                const bool inCell = copy >= table.PackedBegin(column, row) && copy < table.PackedEnd(column, row);
                if (inCell)
                    read.push_back(copy);
                else
                    ASSERT_TRUE(std::isnan(copy->x)) << "step " << step;
            }
            ASSERT_EQ(read, cells) << "step " << step << " column " << column << " rows " << range.top << "-"
                                   << range.bottom;
        }
    }
}

// Every cell's copy is its chain, entity by entity, with the places bit for bit; with chainsSettled false every
// copy is empty.
void ExpectCopyIsChains(const SegmentTable& table, bool packedOk, bool chainsSettled, int step) {
    ASSERT_EQ(packedOk, chainsSettled) << "step " << step;
    for (int row = 0; row < SegmentTable::kCells; ++row) {
        for (int column = 0; column < SegmentTable::kCells; ++column) {
            const SegmentTable::Packed* copy = table.PackedBegin(column, row);
            const SegmentTable::Packed* end = table.PackedEnd(column, row);
            if (!packedOk) {
                ASSERT_EQ(copy, end) << "step " << step << " cell " << column << "," << row;
                continue;
            }
            for (Entity* e = table.Head(column, row); e; e = e->nextInGridCell, ++copy) {
                ASSERT_NE(copy, end) << "step " << step << " cell " << column << "," << row;
                ASSERT_EQ(copy->entity, e) << "step " << step;
                ASSERT_TRUE(SameBits(copy->x, e->x) && SameBits(copy->y, e->y)) << "step " << step;
            }
            ASSERT_EQ(copy, end) << "step " << step << " cell " << column << "," << row;
        }
    }
    if (packedOk)
        ExpectColumnRunsAreTheCells(table, step);
}

} // namespace

TEST(SegmentTablePack, CopiesEveryChainInItsOrderThroughInsertsLeavesAndMoves) {
    auto crowd = Crowd(300);
    Vorn::RNG rng(57);
    SegmentTable table;
    int step = 0;
    for (int round = 0; round < 8; ++round) {
        table.Clear();
        for (auto& e : crowd) {
            Place(*e, rng, round);
            if (rng.GetInt() % 10 != 0)   // some stay out of this fill
                table.Insert(e.get());
        }
        ExpectCopyIsChains(table, table.Pack(), true, step++);
        for (int change = 0; change < 60; ++change) {
            Entity& e = *crowd[rng.GetInt() % crowd.size()];
            switch (rng.GetInt() % 5) {
            case 0:
                table.Unlink(&e);
                break;
            case 1:
                table.Forget(&e);
                break;
            case 2:   // inserted again (or for the first time in this fill): taken out of its chain first
                table.Insert(&e);
                break;
            case 3: {   // moved within its cell and back: the copy takes the place it has when packed
                const float x = e.x;
                e.x = std::nextafter(e.x, 0.0f);
                ExpectCopyIsChains(table, table.Pack(), table.Settled(), step++);
                e.x = x;
                break;
            }
            default: {   // moved across a border: no copy until it is back or gone
                const float x = e.x;
                e.x += 64.0f;
                ExpectCopyIsChains(table, table.Pack(), table.Settled(), step++);
                e.x = x;
                break;
            }
            }
            ExpectCopyIsChains(table, table.Pack(), true, step++);
        }
        // Dropped copies read as nowhere; a dropped last entry shortens its cell's copy.
        for (auto& e : crowd) {
            if (table.Ordinal(e.get()) < 0 || rng.GetInt() % 3 != 0)
                continue;
            table.DropPacked(e.get());
            const int column = SegmentTable::CellOf(e->x), row = SegmentTable::CellOf(e->y);
            for (auto* copy = table.PackedBegin(column, row); copy != table.PackedEnd(column, row); ++copy) {
                if (copy->entity == e.get()) {
                    ASSERT_TRUE(std::isnan(copy->x) && std::isnan(copy->y)) << "round " << round;
                }
            }
            if (table.PackedBegin(column, row) != table.PackedEnd(column, row)) {
                ASSERT_FALSE(std::isnan(table.PackedEnd(column, row)[-1].x)) << "round " << round;
            }
        }
        ExpectColumnRunsAreTheCells(table, step++);
    }
}

TEST(EntityBuckets, AnswerAsAScanOfTheWholeListBuildAfterBuild) {
    auto crowd = Crowd(400);
    Vorn::RNG rng(75);
    EntityBuckets buckets;
    std::vector<Vector<float>> found;
    auto record = [&](const Vector<float>& at) { found.push_back(at); };
    buckets.ForEachInCircle(Vector<float>(0, 0), 1e9f, record);
    EXPECT_TRUE(found.empty()) << "nothing before the first build";
    for (int round = 0; round < 8; ++round) {
        // Each build uses other cells and another crowd size than the one before, so bounds left from an
        // earlier build would show.
        const std::size_t count = 50 + rng.GetInt() % 350;
        buckets.Clear();
        for (std::size_t i = 0; i < count; ++i) {
            Place(*crowd[i], rng, round);
            buckets.Add(crowd[i].get());
        }
        buckets.Seal();
        ASSERT_EQ(buckets.Size(), count);
        for (int query = 0; query < 40; ++query) {
            const float base = float(round % 4) * 300.0f;
            const Vector<float> centre(base + float(rng.GetInt() % 400) - 100.0f,
                                       base + float(rng.GetInt() % 400) - 100.0f);
            const float radius = query == 0 ? 0.0f : query == 1 ? 5000.0f : float(rng.GetInt() % 160);
            std::vector<Vector<float>> scan;
            for (std::size_t i = 0; i < count; ++i) {
                const float dx = centre.x - crowd[i]->x, dy = centre.y - crowd[i]->y;
                if (radius * radius > dx * dx + dy * dy)
                    scan.emplace_back(crowd[i]->x, crowd[i]->y);
            }
            found.clear();
            buckets.ForEachInCircle(centre, radius, record);
            ASSERT_EQ(found.size(), scan.size()) << "round " << round << " query " << query;
            for (std::size_t i = 0; i < scan.size(); ++i)
                ASSERT_TRUE(found[i] == scan[i]) << "round " << round << " query " << query << " hit " << i;
        }
    }
}
