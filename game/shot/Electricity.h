#pragma once
// KrellixAI::Electricity: one lightning bolt. The whole bolt, with its damage, is built at once when it is
// made: from 10 units behind the muzzle it grows in 5-unit steps that wander around the branch's direction,
// bend towards the nearest monster ahead (the level's 64 x 64 grid of 64-unit cells), hurt what they
// pass within 12 units of, and split off a shorter side branch at every tenth remaining step. Afterwards it is
// only drawn: each arc is a Renderable in the draw list, its image picked anew every frame so the bolt flickers.
// Enemy bolts hurt only the player; the player's hurt every monster but electric floaters. Cells outside the
// grid are skipped. The level is the one handed in (null: the bolt finds, hurts and draws nothing). Main thread
// only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/world/Renderable.h"
#include "game/shot/ShotLevelHooks.h"

#include <vector>

namespace KrellixAI {

class Electricity;
class Entity;

// One drawn segment of a bolt; position is its start point (its depth in the draw list).
class ElectricityArc : public Renderable {
public:
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    Electricity* electricity = nullptr;
    int32_t from = 0;
    int32_t to = 0;
    float width = 0;
};

class Electricity : public Vorn::RefCounter {
public:
    static constexpr int kMaxArcs = 384;
    static constexpr int kGridCells = 64;
    static constexpr int kGridOrigin = 10;   // grid column of world x in [0, 64)
    static constexpr float kCellSize = 64.0f;
    static constexpr float kStepLength = 5.0f;

    // images: the manager's four arc images (normal or boosted), not owned; level outlives the bolt.
    Electricity(Entity* owner, const Vector<float>& position, const Vector<float>& direction,
                const Vorn::SmartPtr<Vorn::Surface>* images, float damage, ShotLevelHooks* level);
    ~Electricity() override = default;
    Electricity(const Electricity&) = delete;
    Electricity& operator=(const Electricity&) = delete;

    // Queues every arc in creation order into the level's draw list; draws nothing itself.
    void Render(Vorn::Surface* target, const int* camera, float scale);

    const std::vector<Vector<float>>& GetPoints() const { return points; }
    const ElectricityArc& GetArc(int k) const { return arcs[k]; }
    int GetArcCount() const { return int(arcOrder.size()); }
    const std::vector<int32_t>& GetArcOrder() const { return arcOrder; }

    std::vector<Vector<float>> points;
    std::vector<int32_t> arcOrder;   // room for every arc taken once, as a bolt makes a few hundred
    const Vorn::SmartPtr<Vorn::Surface>* images;
    float damage;

private:
    struct Nearby;

    // One branch of steps segments from point start; side branches recurse.
    void Grow(int start, int steps, const Vector<float>& base, Entity* owner, Nearby& nearby);
    // The nearest candidate below 70 units in the two columns and rows ahead of p; its squared distance.
    Entity* FindNearest(const Vector<float>& p, const Vector<float>& d, Entity* owner, float* distanceSquared,
                        Nearby& nearby) const;
    void Damage(Entity* target, Entity* owner);

    Entity* owner;   // only read while the bolt is built
    ShotLevelHooks* level;
    // Room for kMaxArcs taken once, so the draw list's pointers hold; made one by one, as a bolt uses a few dozen.
    std::vector<ElectricityArc> arcs;
};

} // namespace KrellixAI
