#pragma once
// KrellixAI::Shot: one projectile in flight and the record every kind shares. The shot manager creates, owns,
// updates and draws shots; the game manager's shot processing moves them once per tick, traces and hit-tests
// them, and has the shot manager remove the ones that end. The fields are the contract between the three.
// Kinds with a look or behaviour of their own derive from Shot (flame, saw, spiral, grenade, mine, hound shot);
// electricity is not a Shot.
//
// Owner and last target are weak: either may die while the shot flies. The level a shot flies in is the one its
// manager was handed (null for a shot made on its own: it then leaves no marks and no blast).
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "game/world/GfxAsset.h"
#include "game/world/Renderable.h"
#include "game/shot/EntityRef.h"
#include "game/shot/ShotLevelHooks.h"

#include <cstdint>

namespace KrellixAI {

class Shot : public Renderable {
public:
    Shot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed, float damage,
         float push, GfxAsset* sprite, int kind, int life, int substeps, bool boosted);
    ~Shot() override = default;
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // The stretched sprite along the flight direction, drawn 10 units above the position.
    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    // Once per frame: the sprite grows from a fifth of its length to full length.
    virtual void Update(float dt);
    // Stamps into the heat-distortion grid (signed bytes, one per 8 x 8 pixels); nothing for most kinds.
    virtual void RenderHeat(int8_t* grid, const int* gridSize, const int* camera, float scale) {}

    // The entity that fired, or null (never given, dead or removed).
    Entity* GetOwner() const { return owner.Get(); }
    Entity* GetLastHit() const { return lastHit.Get(); }
    void SetLastHit(Entity* entity) { lastHit = entity; }
    // Marked by the shot manager's removal; freed at its next sweep.
    bool IsRemoved() const { return removed; }
    Vector<float> GetPosition() const { return Vector<float>(x, y); }
    void SetPosition(const Vector<float>& p) {
        x = p.x;
        y = p.y;
    }

    Vector<float> direction;
    Vector<float> perpendicular;   // of the first direction; not updated when the direction turns
    float stretch = 0.2f;
    float speed;
    float damage;
    float push;
    int32_t kind;
    int32_t life;        // movement sub-steps left
    int32_t substeps;    // movement sub-steps per tick
    bool boosted;
    int32_t hitCount = 0;   // entities a railgun shot has passed through
    Vorn::SmartPtr<GfxAsset> sprite;
    ShotLevelHooks* level = nullptr;   // set by the shot manager that makes the shot

private:
    friend class ShotManager;

    EntityRef owner;
    EntityRef lastHit;
    bool removed = false;
};

// The shot drawing's matrix for a direction d and length factor: the image's horizontal axis along the
// perpendicular, its vertical axis against d, shortened by the factor.
Vorn::Matrix2 ShotMatrix(const Vector<float>& d, float stretch);

} // namespace KrellixAI
