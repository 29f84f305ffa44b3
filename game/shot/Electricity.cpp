#include "game/shot/Electricity.h"

#include "engine/base/RNG.h"
#include "game/core/FloatToInt.h"
#include "game/world/RenderableManager.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/SegmentTable.h"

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

} // namespace

Electricity::Electricity(Entity* shotOwner, const Vector<float>& position, const Vector<float>& direction,
                         const Vorn::SmartPtr<Vorn::Surface>* arcImages, float shotDamage, ShotLevelHooks* shotLevel)
    : images(arcImages), damage(shotDamage), owner(shotOwner), level(shotLevel) {
    bool byPlayer = owner && level && owner == level->GetLevelPlayer();
    uint32_t n = Vorn::g_rng.GetInt();
    int steps = byPlayer ? 40 + int(n % 10u) + (damage == 2.0f ? 10 : 0) : 20 + int(n % 10u);
    points.reserve(kMaxArcs + 1);
    arcOrder.reserve(kMaxArcs);
    points.push_back(position - direction * 10.0f);
    Grow(0, steps, direction, owner);
    owner = nullptr;
}

Entity* Electricity::FindNearest(const Vector<float>& p, const Vector<float>& d, Entity* shooter,
                                 float* distanceSquared) const {
    if (!level)
        return nullptr;
    int cx = GridIndex(p.x), cy = GridIndex(p.y);
    int firstColumn = d.x > 0 ? cx : cx - 1;
    int firstRow = d.y > 0 ? cy : cy - 1;
    Entity* best = nullptr;
    float bestDistance = 4900.0f;
    // The distance first: most of a crowd is no nearer than the best so far, and then what kind it is does not
    // matter.
    auto consider = [&](Entity* e, float ex, float ey) {
        float dx = ex - p.x, dy = ey - p.y;
        float s = dx * dx + dy * dy;
        if (!(s < bestDistance) || e == shooter || e->type == Entity::FloaterElectric || e->IsRemoved())
            return;
        bestDistance = s;
        best = e;
    };
    // A still grid's packed copy holds each chain in its order with the places it has, without a step through
    // every entity; it reads as nowhere only for entities taken out of their chains.
    const SegmentTable* still = level->GetStillGrid();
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
    Entity* player = level->GetLevelPlayer();
    if (target != player && (!shooter || shooter != player))
        return;   // enemy bolts hurt only the player
    float amount = 0.005f * damage;
    if (target == player) {
        if (EntityManager* entities = level->GetLevelEntities())
            entities->playerElectricContact = true;
        amount = level->GetShieldTime() > 0 ? 0.0f : amount * 3.0f;
    }
    if (amount == 0)
        return;
    target->Hit(Entity::kDamageElectricity, amount);
    if (float(Vorn::g_rng.GetFloat()) < 0.01f)
        level->AddSplats(Vector<float>(target->x, target->y), 1);
}

void Electricity::Grow(int start, int steps, const Vector<float>& base, Entity* shooter) {
    while (steps != 0) {
        Vector<float> d = Rotate(base, float(Vorn::g_rng.GetFloat()) - 0.5f);
        Vector<float> p = points[start];
        float distanceSquared = 0;
        if (Entity* e = FindNearest(p, d, shooter, &distanceSquared)) {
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
        ElectricityArc& arc = arcs[k];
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
            Grow(k + 1, int(float(steps) * 0.66f), d, shooter);
        }
        start = k + 1;
    }
}

void Electricity::Render(Vorn::Surface*, const int*, float) {
    RenderableManager* drawList = level ? level->GetLevelDrawList() : nullptr;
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
