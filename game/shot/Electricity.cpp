#include "game/shot/Electricity.h"

#include "engine/base/RNG.h"
#include "game/core/FloatToInt.h"
#include "game/core/ShotType.h"
#include "game/world/RenderableManager.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterKinds.h"
#include "game/entity/SegmentTable.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

Vector<float> Rotate(const Vector<float>& v, float a) {
    float c = std::cos(a), s = std::sin(a);
    return Vector<float>(c * v.x - s * v.y, s * v.x + c * v.y);
}


// Grid column or row of a world coordinate: truncation, then division rounding towards zero.
// A point far off the map (or NaN) gives a cell outside the grid, which the search skips.
int GridIndex(float v) { return TruncateToInt(v) / int(Electricity::kCellSize) + Electricity::kGridOrigin; }

constexpr float kSearchReach = 4900.0f;   // 70 units, squared

} // namespace

// What a still grid's search around one point kept: the entries of the block it read that lie within kReach of
// that point, in the order it met them. A bolt steps 5 units at a time into a crowd whose nearest is mostly a
// few steps away, so the next steps in the same block find their nearest among these few (see FindNearest).
// Pointers into the packed copy, so an entry dropped from it reads as nowhere here too.
struct Electricity::Nearby {
    static constexpr int kRoom = 128;
    static constexpr float kReach = 45.0f;
    // Far more than the rounding of the distances, so that the reals' triangle inequality holds for the floats.
    static constexpr float kSlack = 0.25f;

    int count = -1;   // -1: holds nothing
    int firstColumn = 0;
    int firstRow = 0;
    Vector<float> centre;
    const SegmentTable::Packed* entries[kRoom];
};

Electricity::Electricity(Entity* shotOwner, const Vector<float>& position, const Vector<float>& direction,
                         const Vorn::SmartPtr<Vorn::Surface>* arcImages, float shotDamage, ShotLevelHooks* shotLevel)
    : images(arcImages), damage(shotDamage), owner(shotOwner), level(shotLevel) {
    bool byPlayer = owner && level && owner == level->GetPlayer();
    uint32_t n = Vorn::g_rng.GetInt();
    int steps = byPlayer ? 40 + int(n % 10u) + (damage == 2.0f ? 10 : 0) : 20 + int(n % 10u);
    points.reserve(kMaxArcs + 1);
    arcOrder.reserve(kMaxArcs);
    arcs.reserve(kMaxArcs);
    points.push_back(position - direction * 10.0f);
    Nearby nearby;
    Grow(0, steps, direction, owner, nearby);
    owner = nullptr;
}

Entity* Electricity::FindNearest(const Vector<float>& p, const Vector<float>& d, Entity* shooter,
                                 float* distanceSquared, Nearby& nearby) const {
    if (!level)
        return nullptr;
    int cx = GridIndex(p.x), cy = GridIndex(p.y);
    int firstColumn = d.x > 0 ? cx : cx - 1;
    int firstRow = d.y > 0 ? cy : cy - 1;
    const auto passes = [&](const Entity* e) {
        return e != shooter && !MonsterKinds::Of(e->type).boltsPassBy && !e->IsRemoved();
    };
    // A still grid's packed copy holds each chain in its order with the places it has, without a step through
    // every entity; it reads as nowhere only for entities taken out of their chains.
    const SegmentTable* still = level->GetStillGrid();
    if (still) {
        // The first of the nearest, whatever it is, found without reading an entity or branching on the crowd's
        // places; when it is one the bolt may take, no nearer one passed over can be.
        const SegmentTable::Packed* nearest = nullptr;
        float nearestDistance = kSearchReach;
        const auto meet = [&](const SegmentTable::Packed* e) {
            const float dx = e->x - p.x, dy = e->y - p.y;
            const float s = dx * dx + dy * dy;
            const bool nearer = s < nearestDistance;
            nearestDistance = nearer ? s : nearestDistance;
            nearest = nearer ? e : nearest;
        };
        if (nearby.count >= 0 && nearby.firstColumn == firstColumn && nearby.firstRow == firstRow) {
            for (int i = 0; i < nearby.count; ++i)
                meet(nearby.entries[i]);
            // Every entry of the block as near to p as the nearest kept one lies within that distance plus the
            // way from the centre of what was kept, so when that sum stays inside the reach, the nearest of the
            // kept, met in the block's order, is the nearest of the block.
            const float mx = p.x - nearby.centre.x, my = p.y - nearby.centre.y;
            if (nearest && passes(nearest->entity) &&
                std::sqrt(nearestDistance) + std::sqrt(mx * mx + my * my) + Nearby::kSlack < Nearby::kReach) {
                *distanceSquared = nearestDistance;
                return nearest->entity;
            }
            nearest = nullptr;
            nearestDistance = kSearchReach;
        }
        int kept = 0;
        for (int column = firstColumn; column <= firstColumn + 1; ++column) {
            for (int row = firstRow; row <= firstRow + 1; ++row) {
                const SegmentTable::Packed* end = still->PackedEnd(column, row);
                for (const SegmentTable::Packed* e = still->PackedBegin(column, row); e != end; ++e) {
                    // Written always and kept when near, as whether one is near follows no pattern a branch
                    // could learn. The last slot takes what does not fit, and a block that fills it is not kept.
                    const float dx = e->x - p.x, dy = e->y - p.y;
                    nearby.entries[kept] = e;
                    kept = std::min(kept + int(dx * dx + dy * dy < Nearby::kReach * Nearby::kReach),
                                    Nearby::kRoom - 1);
                    meet(e);
                }
            }
        }
        nearby.count = kept < Nearby::kRoom - 1 ? kept : -1;
        nearby.firstColumn = firstColumn;
        nearby.firstRow = firstRow;
        nearby.centre = p;
        *distanceSquared = nearestDistance;
        if (!nearest)
            return nullptr;
        if (passes(nearest->entity))
            return nearest->entity;
        // The nearest is one the bolt passes by (its shooter, an electric floater): the whole search finds the
        // next.
    }

    Entity* best = nullptr;
    float bestDistance = kSearchReach;
    // The distance first: most of a crowd is no nearer than the best so far, and then what kind it is does not
    // matter.
    auto consider = [&](Entity* e, float ex, float ey) {
        float dx = ex - p.x, dy = ey - p.y;
        float s = dx * dx + dy * dy;
        if (!(s < bestDistance) || !passes(e))
            return;
        bestDistance = s;
        best = e;
    };
    for (int column = firstColumn; column <= firstColumn + 1; ++column) {
        for (int row = firstRow; row <= firstRow + 1; ++row) {
            // A bolt far outside the map reaches cells the grid does not have.
            if (column < 0 || row < 0 || column >= kGridCells || row >= kGridCells)
                continue;
            if (still) {
                const SegmentTable::Packed* end = still->PackedEnd(column, row);
                for (const SegmentTable::Packed* e = still->PackedBegin(column, row); e != end; ++e)
                    consider(e->entity, e->x, e->y);
            } else {
                for (Entity* e = level->GetGridCell(column, row); e; e = e->nextInGridCell)
                    consider(e, e->x, e->y);
            }
        }
    }
    *distanceSquared = bestDistance;
    return best;
}

void Electricity::Damage(Entity* target, Entity* shooter) {
    // Only a bolt with a level finds a target.
    Entity* player = level->GetPlayer();
    if (target != player && (!shooter || shooter != player))
        return;   // enemy bolts hurt only the player
    float amount = 0.005f * damage;
    if (target == player) {
        if (EntityManager* entities = level->GetEntities())
            entities->playerElectricContact = true;
        amount = level->GetShieldTime() > 0 ? 0.0f : amount * 3.0f;
    }
    if (amount == 0)
        return;
    target->Hit(ShotType::Electricity, amount);
    if (float(Vorn::g_rng.GetFloat()) < 0.01f)
        level->AddSplats(Vector<float>(target->x, target->y), 1);
}

void Electricity::Grow(int start, int steps, const Vector<float>& base, Entity* shooter, Nearby& nearby) {
    while (steps != 0) {
        Vector<float> d = Rotate(base, float(Vorn::g_rng.GetFloat()) - 0.5f);
        Vector<float> p = points[start];
        float distanceSquared = 0;
        if (Entity* e = FindNearest(p, d, shooter, &distanceSquared, nearby)) {
            Vector<float> w(p.x - e->x, p.y - e->y);
            float length = std::sqrt(w.x * w.x + w.y * w.y);
            if (length != 0) {
                Vector<float> u = w / length;
                if (u.x * d.x + u.y * d.y < 0) {
                    float turn = 0.6f + 0.5f * float(Vorn::g_rng.GetFloat());
                    d = Rotate(d, u.y * d.x - u.x * d.y < 0 ? turn : -turn);
                }
            }
            if (distanceSquared < 144.0f)
                Damage(e, shooter);
        }
        // Bounded by construction (at most 243 arcs); the check keeps a changed rule from writing past the array.
        int k = int(points.size()) - 1;
        if (k >= kMaxArcs)
            return;
        points.push_back(p + d * kStepLength);
        // Arc k ends at point k + 1, and the points come one by one, so the arcs are made in the order of k.
        ElectricityArc& arc = arcs.emplace_back();
        arc.x = p.x;
        arc.y = p.y;
        arc.electricity = this;
        arc.from = start;
        arc.to = k + 1;
        arc.width = 0.5f + 0.1f * float(steps - 1);
        arcOrder.push_back(k);
        --steps;
        if (steps % 10 == 0) {
            d = Rotate(d, float(Vorn::g_rng.GetFloat()) - 0.5f);
            Grow(k + 1, int(float(steps) * 0.66f), d, shooter, nearby);
        }
        start = k + 1;
    }
}

void Electricity::Render(Vorn::Surface*, const int*, float) {
    RenderableManager* drawList = level ? level->GetRenderables() : nullptr;
    if (!drawList)
        return;
    for (int32_t k : arcOrder)
        drawList->Add(&arcs[k]);
}

void ElectricityArc::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!electricity || !electricity->images)
        return;
    Vorn::Surface* image = electricity->images[Vorn::g_rng.GetInt() & 3u].Get();
    if (!image)
        return;
    const Vector<float>& a = electricity->points[from];
    const Vector<float>& b = electricity->points[to];
    Vorn::Matrix2 m{0.2f * width * (a.y - b.y), 0.2f * (b.x - a.x), 0.2f * width * (b.x - a.x), 0.2f * (b.y - a.y)};
    target->BlitTransformedAdditive(image, scale * a.x - camera[0], scale * (a.y - 10.0f) - camera[1], m,
                                    Vector<float>(4.0f * scale, 0), 0, Vorn::Rect{0, 0, image->width, image->height},
                                    Vorn::Color{255, 255, 255, 255});
}

} // namespace KrellixAI
