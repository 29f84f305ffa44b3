#pragma once
// ShotLevelHooks: what the shots and their manager reach of their level: the player and the steering grid a bolt of
// electricity searches, the obstacles a grenade lands among, where shots are drawn and leave smoke, the marks,
// flashes and blasts they leave (muzzle flashes, the saw's decal, explosion marks and blasts), and the services the
// level was handed (the sounds of mines and saws, the railgun missions). The level implements it and hands it to
// its shot manager when it builds it, which hands it on to every shot it makes; tests hand in a stand-in. Asked per
// shot and step (a bolt per grid cell it searches), main thread only.

#include "engine/graphics/surface/Vector.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Entity;
class EntityManager;
class ExplosionManager;
class ObstacleManager;
class ParticleSystem;
class RenderableManager;
class SegmentTable;
struct Services;

class ShotLevelHooks {
public:
    virtual ~ShotLevelHooks() = default;

    // --- what the shots read (null: none) ------------------------------------------------------------------
    virtual Entity* GetPlayer() const = 0;
    virtual EntityManager* GetEntities() const = 0;
    virtual ObstacleManager* GetObstacles() const = 0;
    virtual ExplosionManager* GetExplosions() const = 0;
    virtual ParticleSystem* GetParticles() const = 0;
    virtual RenderableManager* GetRenderables() const = 0;
    // Head of the steering grid's entity chain in cell (column, row); null when empty.
    virtual Entity* GetGridCell(int column, int row) const = 0;
    // Between HoldGridStill(true) and HoldGridStill(false) the caller vouches that no entity moves, leaves or
    // joins the grid (bolts being built only hurt), so the level may answer GetStillGrid: its grid with a packed
    // copy (SegmentTable::Pack) that reads as the chains do, order and places alike. Null outside such a stretch
    // or when the grid could not be packed; then the chains are read.
    virtual void HoldGridStill(bool) {}
    virtual const SegmentTable* GetStillGrid() const { return nullptr; }
    // Seconds left of the player's shield and of the weapon boost (0 or less: not running).
    virtual float GetShieldTime() const = 0;
    virtual float GetWeaponBoostTime() const = 0;
    // The run-wide services the level was handed (sounds, missions); any of them may be null.
    virtual const Services& GetServices() const = 0;

    // --- what the shots leave --------------------------------------------------------------------------------
    // Offset from a shooter's position to its muzzle for a look direction.
    virtual Vector<float> GetMuzzleOffset(const Vector<float>& look) = 0;
    // A muzzle flash turned along the direction (flags not 0: its last frame stays as a decal).
    virtual void AddMovingAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                    const Vector<float>& velocity, int flags) = 0;
    // The launch flash of a thrown grenade at the player's hand.
    virtual void AddPlayerLaunchEffect() = 0;
    // The ricochet-sound throttle: true when a ricochet may sound now.
    virtual bool CanPlayRicochetSound() = 0;
    virtual void AddDecal(const Vector<float>& position, Vorn::Surface* picture) = 0;
    // An explosion's hole in the floor, its animation and its sound.
    virtual void AddExplosionMark(const Vector<float>& position) = 0;
    virtual void AddSplats(const Vector<float>& position, int count) = 0;
};

} // namespace KrellixAI
