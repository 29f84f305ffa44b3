#pragma once
// ShotResolver: what the shots do to the level, run by the gameplay script once per fixed step through the
// level's "GameManager": every shot moves in substeps, stops at walls and hits the entities of the steering grid
// around it; the monsters next to the player bite; blood lies under running explosions. Also the damage factor of
// a damage kind on an entity type, which the entities ask when hit.
//
// The level owns one and hands it the level's state record (LevelState: read when the pass runs, so managers a
// test or the level swaps later are seen) and the hooks through which a bite reaches the HUD and the tutorial
// (Hooks: the level implements them; a test records them by overriding them on its level). The marks and
// animations a pass leaves (impacts, blood, splats, explosion holes) it writes as events into the record
// (LevelState::effectEvents, LevelEffects::Record*); whoever runs the pass has the floor effects play them after
// it (LevelEffects::PlayEvents). Random draws and the order of every effect are the pass's contract: a replay
// depends on them. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "game/entity/EntityBuckets.h"

namespace KrellixAI {

class Entity;
class ParticleFunctor;
class Shot;
struct LevelState;

class ShotResolver {
public:
    // What a bite tells the rest of the level.
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // The player took a bite of this damage (the HUD's red flash).
        virtual void AddDamageFlash(float damage) = 0;
        // The tutorial page of the first bite (shown once).
        virtual void ShowTutorial2() = 0;
    };

    ShotResolver(LevelState& level, Hooks& hooks);
    ~ShotResolver();
    ShotResolver(const ShotResolver&) = delete;
    ShotResolver& operator=(const ShotResolver&) = delete;

    // Damage factor of a kind on an entity type: 1 for monsters; for the player 0.5 for the saw (0.1 with the
    // tough-skin perk), 4 for fish glop.
    float GetDamageFactor(int kind, int entityType) const;
    // The passes; each leaves its marks and animations as events (above).
    // Moves every shot in substeps, stops it at walls, hits the entities of the grid block around it and lays the
    // trails; shots that end are removed through the shot manager and swept after the walk.
    void ProcessShots(float hitRadius);
    // Blood under every entity inside a running explosion.
    void ProcessExplosions();
    // The monsters next to the player bite; nothing without a player or once the summary is pending.
    void MonstersEatPlayer(float radius);
    // The sparkle a spiral shot leaves at every substep (null: none).
    void SetSpiralSparkle(ParticleFunctor* sparkle);

private:
    // What the entity contact of one substep decided for the shot.
    enum class Contact { Continue, Stop, Remove };

    // One shot's step (false: it ends) and its parts: the wall trace (false: stopped), the entity contacts of one
    // substep, one hit, the ripper mission count, the blood pairs, the impact, a bite.
    bool ProcessShot(Shot* shot, float hitRadiusSquared, int margin);
    bool OutsidePlayingArea(const Vector<float>& position, int margin) const;
    bool HitsWall(Shot* shot, const Vector<float>& start);
    Contact HitEntities(Shot* shot, float hitRadiusSquared);
    Contact HitEntity(Shot* shot, Entity* entity);
    void CountRipperKill();
    void AddBloodPairs(const Shot* shot, float scaleBase, float scaleSpan, bool jitter);
    void AddShotImpact(Shot* shot, bool bleeding);
    void Bite(Entity* bitten, const Entity* monster);

    LevelState& level;
    Hooks& hooks;
    Vorn::SmartPtr<ParticleFunctor> spiralSparkle;
    EntityBuckets blastReach;   // the entities by cell while the blast blood runs (ProcessExplosions)
};

} // namespace KrellixAI
