#pragma once
// SegmentTable: the coarse spatial grid of the level's entities that the steering queries and the shot and bite
// processing read, 64 x 64 cells of 64 x 64 world units, each cell a chain of entities linked through
// Entity::nextInGridCell (and back through Entity::prevInGridCell, so that leaving a chain takes constant time
// however crowded the cell). Column of x = trunc(x) / 64 + 10 (both truncations toward zero), row likewise, so
// the grid covers -704 < x, y < 3456. Positions outside it (huge maps, entities pushed off the map, NaN) are
// clamped into the border cells, so nothing indexes outside the 4096 heads and no entity drops out of the pair
// tests.
//
// The chains hold only while no entity moves after Fill; the readers find an entity's chain from its current
// position (Unlink), so one that moved stays where it was put. Every linked entity remembers its cell
// (Entity::gridCell) and the fill that linked it (Entity::gridFill), so the entity manager takes a removed entity
// out (Forget) wherever it moved: the grid never links a freed entity, whatever order a script calls the passes
// in. Clear only starts a new fill, so it never reads an entity; links left from an older fill are never
// followed.
//
// Blasts read the grid in place of the whole entity list only when it answers exactly as the list would (Exact):
// inside a still stretch (HoldStill: its caller vouches that no entity moves), with every live entity linked and
// none moved across a border since the fill. Each linked entity's insertion ordinal (Entity::gridOrdinal: the
// list order, as FillSegmentTable inserts) lets a reader put what it found back into list order. Main thread
// only; allocates nothing but the room of the packed copy (Pack), which it keeps.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KrellixAI {

class Entity;

class SegmentTable {
public:
    static constexpr int kCells = 64;          // columns and rows
    static constexpr int kCellSize = 64;       // world units per cell side
    static constexpr int kOrigin = 10;         // the column (row) of x (y) = 0

    // The column (row) of a world x (y), clamped into the grid; never decreases as the coordinate grows.
    // Inline: the steering passes ask it several times per entity.
    static int CellOf(float coordinate) {
        // Converting a float beyond the int range is undefined; anything this far out is in a border cell anyway.
        constexpr float kFar = 1.0e6f;
        if (!(std::fabs(coordinate) < kFar))
            coordinate = coordinate > 0 ? kFar : -kFar;   // NaN goes to the first cell
        return std::clamp(int(coordinate) / kCellSize + kOrigin, 0, kCells - 1);
    }

    // Empties every chain. Entities linked before are then in none, whatever their remembered cell says.
    void Clear();
    // Puts the entity at the head of the chain of its cell.
    void Insert(Entity* entity);
    // Splices the entity out of the chain of the cell of its current position; nothing when it is not there.
    void Unlink(Entity* entity);
    // Splices the entity out of whichever chain holds it (a removed entity); its own forward link is left as it
    // is, so a reader standing on it still reaches the rest of the chain.
    void Forget(Entity* entity);
    // Whether every chained entity still stands in the cell it was linked in (none moved across a cell border
    // since the fill): then the cells a circle's square meets hold every chained entity inside it. Walks every
    // chain.
    bool Settled() const;
    // Linked entities: each Insert of an unlinked one counts one, each Unlink or Forget that splices one takes it
    // off.
    std::size_t Linked() const { return linked; }
    // This fill's insertions by ordinal (the order Fill walked the list in); null where one has left the grid.
    const std::vector<Entity*>& LinkedByOrdinal() const { return byOrdinal; }
    // The entity's place among this fill's insertions (0 first); -1 when this fill does not link it.
    int Ordinal(const Entity* entity) const;
    // Runs f as a stretch in which the caller vouches that no entity moves (hits and blasts that change only
    // velocities and hit points), so that Exact works Settled out once for the stretch, not once per blast.
    template <class F>
    void HoldStill(F&& f) {
        struct Depth {
            SegmentTable& table;
            explicit Depth(SegmentTable& t) : table(t) {
                if (table.still++ == 0)
                    table.settled = Unknown;
            }
            ~Depth() { --table.still; }   // a Lua error may unwind through f
        } depth(*this);
        f();
    }
    // Whether the chains hold exactly the live entities, each in the cell of its current position, so a query of
    // cells finds what a walk of the list would: only inside a still stretch, with live (the list's length,
    // removed ones included) equal to Linked, and Settled.
    bool Exact(std::size_t live);
    // Calls visit(entity) for each entity chained in the cells that the square of half side reach around (x, y)
    // meets, cell by cell. Reach must be finite and not negative.
    template <class Visit>
    void ForEachNear(float x, float y, float reach, Visit&& visit) const {
        const int left = CellOf(x - reach), right = CellOf(x + reach);
        const int top = CellOf(y - reach), bottom = CellOf(y + reach);
        for (int r = top; r <= bottom; ++r) {
            for (int c = left; c <= right; ++c) {
                for (Entity* e = heads[std::size_t(r * kCells + c)]; e; e = NextInChain(e))
                    visit(e);
            }
        }
    }
    // A pass that reads the chains over and over and moves nothing may read them as arrays, which a crowd's
    // thousands of pair tests run through without chasing an entity per step. Pack copies every chain, in its
    // order, with each entity's place; DropPacked makes an entity's copy read as nowhere (NaN), so no distance
    // test meets it, as Unlink takes it out of its chain (a cell's copy ends before the dropped at its end).
    // False, copying nothing, when an entity stands outside the cell it was linked in (what Settled says): the
    // cells then do not say what the chains hold. The copy holds until the grid changes otherwise. It keeps the
    // room it took, so a steady crowd allocates nothing.
    struct Packed {
        float x, y;
        Entity* entity;
    };
    bool Pack();
    // The copy of a linked entity reads as nowhere; nothing for an entity this fill did not link.
    void DropPacked(const Entity* entity);
    // The copy of cell (column, row)'s chain, as [first, last); empty outside the grid.
    const Packed* PackedBegin(int column, int row) const { return PackedAt(column, row, cellBegin); }
    const Packed* PackedEnd(int column, int row) const { return PackedAt(column, row, cellEnd); }
    // The copies of a column's cells from row top to row bottom (clamped into the grid) as one run [first, last):
    // Pack lays the cells out column by column, rows downward, so the run reads them as the cells would be read
    // one by one, top to bottom, except that copies dropped in a cell above the last one are inside it, as
    // nowhere. A crowd's block is then one or two runs, not a loop per cell. Empty outside the grid.
    struct PackedRun {
        const Packed* first;
        const Packed* last;
    };
    PackedRun PackedColumn(int column, int top, int bottom) const {
        top = std::max(top, 0);
        bottom = std::min(bottom, kCells - 1);
        if (column < 0 || column >= kCells || top > bottom)
            return {packed.data(), packed.data()};
        const uint64_t rows = packedRows[std::size_t(column)] & (~uint64_t(0) >> (kCells - 1 - bottom)) &
                              (~uint64_t(0) << top);
        if (rows == 0)
            return {packed.data(), packed.data()};
        const int first = __builtin_ctzll(rows), last = kCells - 1 - __builtin_clzll(rows);
        return {packed.data() + cellBegin[std::size_t(first * kCells + column)],
                packed.data() + cellEnd[std::size_t(last * kCells + column)]};
    }

    // Head of the chain of a cell; null when empty or outside the grid (a block reaching past the border).
    Entity* Head(int column, int row) const {
        if (column < 0 || row < 0 || column >= kCells || row >= kCells)
            return nullptr;
        return heads[std::size_t(row * kCells + column)];
    }

private:
    enum Settledness { Unknown, Yes, No };

    // Splices the entity out of the chain of cell when this fill linked it there.
    void Splice(int cell, Entity* entity);
    // Adds cell to the cells in use of this fill, once.
    void NoteUsed(int cell);
    // Empties the packed copy: every cell's copy reads as empty.
    void DropCopy();
    const Packed* PackedAt(int column, int row, const std::array<uint32_t, kCells * kCells>& bound) const {
        if (column < 0 || row < 0 || column >= kCells || row >= kCells)
            return packed.data();
        return packed.data() + bound[std::size_t(row * kCells + column)];
    }
    static Entity* NextInChain(const Entity* entity);

    std::array<Entity*, kCells * kCells> heads{};
    // The cells whose head this fill set, each once (cellFill: the fill that noted the cell), so that Clear and
    // Settled visit only those: a crowd fills a few hundred of the 4,096.
    std::array<uint16_t, kCells * kCells> usedCells{};
    std::array<unsigned, kCells * kCells> cellFill{};
    int usedCount = 0;
    // The packed copy: the entries of cell c are packed[cellBegin[c]] up to packed[cellEnd[c]] (equal bounds for
    // every cell the last Pack did not copy); slots[ordinal] is where the entity of that ordinal was copied.
    std::vector<Packed> packed;
    std::vector<uint32_t> slots;
    // The entity of each ordinal of this fill while it is linked (null once spliced out), and Pack's first pass:
    // what it read of each, in falling ordinal.
    std::vector<Entity*> byOrdinal;
    struct Staged {
        Packed copy;
        uint32_t ordinal;
        uint16_t cell;
    };
    std::vector<Staged> staging;
    std::array<uint32_t, kCells * kCells> cellBegin{};
    std::array<uint32_t, kCells * kCells> cellEnd{};
    std::array<uint16_t, kCells * kCells> packedCells{};
    std::array<uint64_t, kCells> packedRows{};   // per column, a bit for each row whose cell the copy laid out
    int packedCount = 0;
    unsigned packedFill = 0;   // the fill the copy was made of; 0: none
    unsigned fill = 0;   // this table's current fill, unique among all tables (see Clear)
    std::size_t linked = 0;
    int inserted = 0;            // insertions of this fill, the next ordinal
    int still = 0;               // depth of HoldStill
    Settledness settled = Unknown;   // Settled's answer in the current still stretch
};

} // namespace KrellixAI
