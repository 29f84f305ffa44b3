#pragma once
// EntityBuckets: the positions of the entities at one moment, bucketed by the steering grid's cells, for a pass
// that asks many times which entities lie inside a circle while nothing moves (the blast blood of every running
// explosion). Built in one walk and one counting sort; a query reads only the cells the circle's square meets
// and answers in the order the entities were added (the entity list's order), exactly as a scan of the whole
// list would. The storage is kept between builds, so once it has grown to the level's crowd a build allocates
// nothing. Main thread only.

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
        Collect(centre, radius);
        for (uint32_t index : hits)
            visit(Vector<float>(items[index].x, items[index].y));
    }
    std::size_t Size() const { return items.size(); }

private:
    struct Item {
        float x, y;
    };
    // Fills hits with the indices (addition order) of the entities inside the circle.
    void Collect(const Vector<float>& centre, float radius);

    std::vector<Item> items;          // in addition order
    std::vector<uint32_t> byCell;     // indices into items, grouped by cell, each cell's in addition order
    // Each cell's group in byCell, [cellBegin, cellEnd); empty for a cell the last build did not use (usedCells:
    // the cells it did, each once), and both empty before the first build.
    std::vector<uint32_t> cellBegin;
    std::vector<uint32_t> cellEnd;
    std::vector<uint16_t> usedCells;
    std::vector<uint16_t> itemCells;  // each item's cell, as the build found it
    std::vector<uint32_t> hits;
};

} // namespace KrellixAI
