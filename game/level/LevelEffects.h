#pragma once
// LevelEffects: the level's floor marks and timed animations. Marks (blood splats, explosion holes, the glop trail
// of a slowed player, the last frames of finished animations) go into the decal ring or its fading list and are
// drawn under the world; one-shot animations play in a list advanced each frame (standing still for the first
// 3 s of a nuke's flash). It owns the timed pictures beside them, one class each: the nuke's fall and flash
// (Nuke), the player's corpse and the teleport's white flash (DeathFlash) and the stunned monsters' stars
// (StunStars); the level calls their passes in its frame.
//
// The level owns one and hands it the level's state record (LevelState.h: the decal ring, the animations, the
// player, the level's pictures and facts, which the level's tests and its HUD also read). A pass that leaves
// marks while it runs (the shot resolution) writes them as events into the record (Record*, EffectEvent.h); the
// floor effects play them after the pass (PlayEvents), and before any mark of their own, so the floor receives
// every mark in the order it was asked for. Random draws and the order of the marks are part of the contract: a
// replay depends on them. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "game/effects/DeathFlash.h"
#include "game/effects/Nuke.h"
#include "game/effects/StunStars.h"
#include "game/effects/TimedAnimation.h"
#include "game/level/LevelState.h"

#include <list>

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class AnimSurfWrap;
class DecalRing;
class Entity;
class RenderableManager;

class LevelEffects {
public:
    static constexpr int kSplatPictures = LevelState::kSplatPictures;

    explicit LevelEffects(LevelState& level);
    ~LevelEffects();
    LevelEffects(const LevelEffects&) = delete;
    LevelEffects& operator=(const LevelEffects&) = delete;

    // --- Events of a pass (the level's effectEvents), written while it runs and played after it
    // count blood splats scattered around a world position (1: one of a third of the size), their places, sizes,
    // turns and mirrors drawn now; none on a low-end device, and none for a missing picture.
    static void RecordSplats(LevelState& level, const Vector<float>& position, int count);
    // An explosion's hole and animation; its sound is heard now.
    static void RecordExplosionMark(LevelState& level, const Vector<float>& position);
    // One playing of an animation turned along the orientation (its last frame left as a decal with the flag).
    static void RecordAnimation(LevelState& level, Vorn::Surface* animation, const Vector<float>& position,
                                const Vector<float>& orientation, bool keepAsDecal);
    // Plays the recorded events in order and empties the list.
    void PlayEvents();

    // --- Marks asked for at once (each plays the events still waiting first)
    // count blood splats scattered around a world position (1: one of a third of the size).
    void AddSplats(const Vector<float>& position, int count);
    // An explosion's hole in the floor, its animation and its sound.
    void AddExplosionMark(const Vector<float>& position);
    // A picture left on the floor at a world position (nothing on a low-end device or without a picture).
    void AddDecal(const Vector<float>& position, Vorn::Surface* picture);
    // The glop spot left behind a slowed player (fading only), and the check whether the player walked far enough
    // for the next one.
    void AddTrailDecal(const Vector<float>& position);
    void UpdateTrail();
    // Fading decals lose dt; those run out or outside the last drawn view (grown by a margin) go.
    void UpdateFadingDecals(float dt);
    // Draws the fading marks, then the ring, for the camera's top-left corner; remembers the view.
    void RenderDecals(Vorn::Surface* target, const int* camera);

    // One playing of an animation at a world position, plain or turned along the orientation (its last frame left
    // as a decal with the flag); null, and nothing played, when the picture is missing or not an animation.
    Vorn::SmartPtr<AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                              bool keepAsDecal);
    Vorn::SmartPtr<AnimSurfWrap> AddOrientedAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                      const Vector<float>& orientation, bool keepAsDecal);
    void UpdateAnimations(float dt);
    // Hands the draw list the playing animations and what the player's death left.
    void AddToDrawList(RenderableManager& renderables);
    // After the player's death: the teleport animation at the corpse (none without one), its sound and the white
    // flash.
    void StartTeleport();

private:
    Vorn::SmartPtr<AnimSurfWrap> PlayAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                               const Vector<float>* orientation, bool keepAsDecal);
    void PlayEvent(const EffectEvent& event);

    LevelState& level;

public:
    int decalView[4] = {};    // x, y, width, height of the last drawn view, grown by a margin
    float trailStep = 0;      // squared distance to walk before the next glop spot
    Vector<float> trailLast;
    // Declared after the record: they read the level's pictures through it.
    Nuke nuke{level.effectPictures};
    DeathFlash deathFlash{level.effectPictures};
    StunStars stunStars{level.effectPictures};
};

} // namespace KrellixAI
