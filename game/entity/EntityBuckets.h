#pragma once
// EntityBuckets: the positions of the entities at one moment, bucketed by the steering grid's cells, for a pass
// that asks many times which entities lie inside a circle while nothing moves (the blast blood of every running
// explosion). Built in one walk and one counting sort; a query reads only the cells the circle's square meets
// and answers in the order the entities were added (the entity list's order), exactly as a scan of the whole
// list would. A build visits only the cells its entities fill (a crowd fills a few hundred of the grid's 4,096)
// and empties only those of the build before. The storage is kept between builds, so once it has grown to the
// level's crowd a build allocates nothing. Main thread only.

#include "engine/graphics/surface/Vector.h"

#include <cstdint>
#include <vector>

namespace KrellixAI {

class Entity;

class EntityBuckets {
public:
    // Starts a new set of positions.
    void Clear() { items.clear(); }
    // The entity's current position, after those added before it.
    void Add(const Entity* entity);
    // Sorts what was added into the cells; queries read that from then on.
    void Seal();
    // Calls visit(position) for every entity strictly inside the circle, radius² > |centre − position|² in
    // single precision as a full scan tests it, in the order they were added.
    template <class Visit>
    void ForEachInCircle(const Vector<float>& centre, float radius, Visit&& visit) {
        const uint32_t* end = hits.data() + Collect(centre, radius);
        for (const uint32_t* index = hits.data(); index != end; ++index)
            visit(Vector<float>(items[*index].x, items[*index].y));
    }
    std::size_t Size() const { return items.size(); }

private:
    struct Item {
        float x, y;
    };
    // An entity's position and its place in addition order, as a cell's group holds it.
    struct Placed {
        float x, y;
        uint32_t index;
    };
    struct Cell {
        uint32_t start = 0, count = 0;   // the cell's group in byCell
    };
    // Puts the indices (addition order) of the entities inside the circle at the front of hits; their count.
    std::size_t Collect(const Vector<float>& centre, float radius);

    std::vector<Item> items;            // in addition order
    std::vector<uint16_t> itemCell;     // the cell of each item
    std::vector<Placed> byCell;         // grouped by cell
    std::vector<Cell> cells;            // every cell of the grid; empty but for the last build's filled cells
    std::vector<uint16_t> filledCells;  // the cells the last build filled, each once
    std::vector<uint32_t> hits;         // as long as byCell: no query finds more than one build holds
};

} // namespace KrellixAI
