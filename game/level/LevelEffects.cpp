// Floor marks: blood splats, explosion holes and the glop trail of a slowed player, placed in the decal ring (a
// mark pushed out of it fades from the fading list) or, for glop, straight into the fading list; their drawing;
// the timed animations, whose last frames may stay on the floor; the events a pass leaves for them.
#include "game/level/LevelEffects.h"

#include "engine/base/RNG.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/TransformedRun.h"
#include "game/audio/AudioManager.h"
#include "game/core/FloatToInt.h"
#include "game/effects/DecalRing.h"
#include "game/effects/EffectDraw.h"
#include "game/effects/FadeView.h"
#include "game/entity/Entity.h"
#include "game/services/Services.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/Renderable.h"
#include "game/world/RenderableManager.h"
#include "game/effects/EffectPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace KrellixAI {

namespace {

constexpr int kSfxExplosion = 20;
constexpr int kSfxTeleport = 67;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kPi = 3.14159265358979f;
// World units: RenderDecals multiplies it by the game scale before it grows the remembered view.
constexpr float kDecalMargin = 25.0f;

} // namespace

// Only a reference is kept, so the level's record has to outlive this object.
LevelEffects::LevelEffects(LevelState& level) : level(level) {}

LevelEffects::~LevelEffects() = default;

// Static and working on the record alone, so a pass can call it without the floor effects at hand.
// All random draws happen here, in a fixed order for each splat: picture, x, y, scale, angle,
// variant. Moving one changes every later draw and breaks replays.
void LevelEffects::RecordSplats(LevelState& level, const Vector<float>& position, int count) {
    if (level.lowEnd)
        return;
    int number = level.slaughter ? 2 * count : count;
    // The threshold looks at the count asked for, before slaughter doubles it. With draws from 0
    // to 1 the offsets below reach 8 world units either way for fewer than 6 splats and 32 from 6
    // on; under slaughter 12 and 48.
    double spread = count < 6 ? (level.slaughter ? 1.5 : 1.0) : (level.slaughter ? 6.0 : 4.0);
    double size = level.slaughter ? 1.5 : 1.0;
    for (int i = 0; i < number; ++i) {
        Vorn::Surface* picture = level.splatPictures[Vorn::g_rng.GetInt() % kSplatPictures].Get();
        // An empty slot would end the ring's drawing there: a missing picture leaves no mark.
        if (!picture)
            continue;
        EffectEvent splat;
        splat.kind = EffectEvent::Kind::Splat;
        splat.picture = picture;
        splat.position = position;
        splat.offset[0] = (16.0 * Vorn::g_rng.GetFloat() - 8.0) * spread;
        splat.offset[1] = (16.0 * Vorn::g_rng.GetFloat() - 8.0) * spread;
        // Gives 0.65 to 1.15, or 0.975 to 1.725 under slaughter, before the cut for a single
        // splat.
        double scale = (0.65 + 0.5 * Vorn::g_rng.GetFloat()) * size;
        splat.angle = float(kTwoPi * Vorn::g_rng.GetFloat());
        splat.variant = int(Vorn::g_rng.GetInt() % 3u);
        // Tests count, not number: under slaughter a single splat becomes two, and both are still
        // cut to about a third.
        if (count == 1)
            scale *= 0.33;
        splat.scale = float(scale);
        level.effectEvents.push_back(splat);
    }
}

void LevelEffects::RecordExplosionMark(LevelState& level, const Vector<float>& position) {
    EffectEvent mark;
    mark.kind = EffectEvent::Kind::ExplosionMark;
    mark.position = position;
    level.effectEvents.push_back(mark);
    // The sound does not wait for PlayEvents as the hole and the animation do, and a level without
    // audio still gets its mark.
    if (AudioManager* audio = level.services->audio)
        audio->PlaySoundAt(kSfxExplosion, position);
}

// Takes the picture unchecked: one that is missing or not animated is dropped by PlayAnimation
// when the event is played.
void LevelEffects::RecordAnimation(LevelState& level, Vorn::Surface* animation, const Vector<float>& position,
                                   const Vector<float>& orientation, bool keepAsDecal) {
    EffectEvent played;
    played.kind = EffectEvent::Kind::Animation;
    played.picture = animation;
    played.position = position;
    played.orientation = orientation;
    played.keepAsDecal = keepAsDecal;
    level.effectEvents.push_back(played);
}

void LevelEffects::PlayEvents() {
    // Playing writes no event, and the list keeps its room for the next pass: playing allocates nothing of it.
    for (const EffectEvent& event : level.effectEvents)
        PlayEvent(event);
    level.effectEvents.clear();
}

// Turns one recorded event into a mark or an animation. No random number is drawn for a splat
// here, since RecordSplats stored them all in the event; positions are scaled from world units to
// floor pixels only now.
void LevelEffects::PlayEvent(const EffectEvent& event) {
    switch (event.kind) {
    case EffectEvent::Kind::Animation:
        PlayAnimation(event.picture, event.position, &event.orientation, event.keepAsDecal);
        break;
    case EffectEvent::Kind::Splat: {
        double g = KrellixAI::Renderable::s_gameScale;
        // The slot is filled between Lay and Advance: Lay hands out the slot at the cursor, and
        // Advance moves on once the mark is complete.
        KrellixAI::Decal& slot = level.decals.Lay(event.picture);
        slot.x = float((event.position.x + event.offset[0]) * g);
        slot.y = float((event.position.y + event.offset[1]) * g);
        slot.variant = event.variant;
        slot.Turn(event.angle, event.scale);
        level.decals.Advance();
        break;
    }
    case EffectEvent::Kind::ExplosionMark: {
        float g = KrellixAI::Renderable::s_gameScale;
        Vorn::Surface* hole = level.effectPictures[EffectPicture::ExplosionHole].Get();
        // A low-end device loses only the hole; the explosion's animation below plays there too.
        // Splats need no such test here because RecordSplats records none on a low-end device.
        if (!level.lowEnd && hole)
            level.decals.Add(event.position.x * g, event.position.y * g, hole);
        PlayAnimation(level.effectPictures[EffectPicture::Explosion].Get(), event.position, nullptr, false);
        break;
    }
    }
}

// The first call lays what was waiting, the second lays the new splats before returning. Going
// through RecordSplats keeps the draws and sizes the same as for splats recorded during a pass.
void LevelEffects::AddSplats(const Vector<float>& position, int count) {
    PlayEvents();
    RecordSplats(level, position, count);
    PlayEvents();
}

void LevelEffects::AddExplosionMark(const Vector<float>& position) {
    PlayEvents();
    RecordExplosionMark(level, position);
    PlayEvents();
}

void LevelEffects::AddDecal(const Vector<float>& position, Vorn::Surface* picture) {
    if (level.lowEnd)
        return;
    PlayEvents();
    float scale = KrellixAI::Renderable::s_gameScale;
    level.decals.Add(position.x * scale, position.y * scale, picture);
}

// Measures the straight line from the last spot, not the path walked, so a player circling near it
// leaves nothing. As trailStep starts at 0, the first spot comes as soon as a slowed player is
// away from trailLast.
void LevelEffects::UpdateTrail() {
    if (!level.player || level.player->slowDownTimer <= 0)
        return;
    Vector<float> walked(level.player->x - trailLast.x, level.player->y - trailLast.y);
    // The step is a squared distance.
    if (trailStep < walked.x * walked.x + walked.y * walked.y)
        AddTrailDecal(Vector<float>(level.player->x, level.player->y));
}

void LevelEffects::AddTrailDecal(const Vector<float>& position) {
    if (level.lowEnd)
        return;
    PlayEvents();
    float g = KrellixAI::Renderable::s_gameScale;
    KrellixAI::Decal spot;
    // Adds 0 or 1 to GlopSpot1, so the second spot picture has to follow it directly in
    // EffectPicture.
    spot.picture = level.effectPictures[EffectPicture::GlopSpot1 + int(Vorn::g_rng.GetInt() & 1u)].Get();
    spot.x = (position.x - 3.0f * g + 6.0f * g * float(Vorn::g_rng.GetFloat())) * g;
    spot.y = (position.y - 3.0f * g + 6.0f * g * float(Vorn::g_rng.GetFloat())) * g;
    const float scale = 0.36f + 0.48f * float(Vorn::g_rng.GetFloat());
    // Turn comes before the fade time, which reads the scale back from the spot. A scale of 0.5
    // fades over 3 s, with a factor of 1/3.
    spot.Turn(float(kTwoPi * Vorn::g_rng.GetFloat()), scale);
    spot.variant = int(Vorn::g_rng.GetInt() % 3u);
    // Glop spots skip the ring: each fades from full to nothing over 6 x its scale seconds.
    spot.fadeTime = 6.0f * spot.scale;
    spot.fadeFactor = 1.0f / spot.fadeTime;
    // Without a picture nothing is added, yet the draws are made and the trail moves on, so a
    // missing picture does not shift a replay's random numbers.
    if (spot.picture)
        level.decals.GetFading().Add(spot);
    trailLast = position;
    // A squared distance: at game scale 1 it lies between 80 and 140, which is roughly 8.9 to 11.8
    // units of walking.
    trailStep = 80.0f * g + 60.0f * g * float(Vorn::g_rng.GetFloat());
}

// Judges by the view the last RenderDecals left in decalView, so a camera move counts here only
// after the next drawing.
void LevelEffects::UpdateFadingDecals(float dt) {
    PlayEvents();
    level.decals.GetFading().Fade(dt, FadeView(decalView));
}

void LevelEffects::RenderDecals(Vorn::Surface* target, const int* camera) {
    if (!target || !camera)
        return;
    PlayEvents();
    decalView[0] = camera[0];
    decalView[1] = camera[1];
    decalView[2] = target->width;
    decalView[3] = target->height;
    // Nothing else draws between the marks, so they go as one run: a busy floor holds tens of thousands.
    Vorn::TransformedRun run(target);
    level.decals.GetFading().Draw(run, camera, target->width, target->height);
    // The ring's marks, drawn as the fading ones would be at full opacity.
    const int64_t viewLeft = camera[0], viewRight = viewLeft + target->width;
    // The edges are 64-bit so that camera plus size cannot overflow, and they compare directly
    // with the box from Bounds.
    const int64_t viewTop = camera[1], viewBottom = viewTop + target->height;
    const float cameraX = float(camera[0]), cameraY = float(camera[1]);
    // The ring fills in order: its used slots are a prefix until the cursor wraps.
    for (const KrellixAI::Decal& decal : level.decals.GetSlots()) {
        Vorn::Surface* picture = decal.picture;
        if (!picture)
            break;
        // Left, top, right, bottom. A mark that only touches the view's edge is still drawn, as
        // the tests below are strict.
        int64_t box[4];
        if (!decal.Bounds(box) || box[2] < viewLeft || box[0] > viewRight || box[3] < viewTop || box[1] > viewBottom)
            continue;
        run.Blit(picture, decal.x - cameraX, decal.y - cameraY, decal.turn,
                 Vector<float>(float(picture->width / 2), float(picture->height / 2)), uint8_t(decal.variant), 255);
    }
    // Kept for the next UpdateFadingDecals. At game scale 2 the margin is 50 pixels: a camera x of
    // 100 is stored as 50 and a width of 800 as 900, which covers both sides.
    float margin = kDecalMargin * KrellixAI::Renderable::s_gameScale;
    decalView[0] = TruncateToInt(float(camera[0]) - margin);
    decalView[1] = TruncateToInt(float(camera[1]) - margin);
    decalView[2] = TruncateToInt(float(target->width) + 2.0f * margin);
    decalView[3] = TruncateToInt(float(target->height) + 2.0f * margin);
}

Vorn::SmartPtr<AnimSurfWrap> LevelEffects::AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                       bool keepAsDecal) {
    PlayEvents();
    return PlayAnimation(animation, position, nullptr, keepAsDecal);
}

Vorn::SmartPtr<AnimSurfWrap> LevelEffects::AddOrientedAnimation(Vorn::Surface* animation,
                                                               const Vector<float>& position,
                                                               const Vector<float>& orientation, bool keepAsDecal) {
    PlayEvents();
    return PlayAnimation(animation, position, &orientation, keepAsDecal);
}

// Every animation enters the level's list here. The cast turns away a null picture as well as a
// still one, and callers then get null. The list keeps its own reference to the wrap, so a caller
// may drop the result.
Vorn::SmartPtr<AnimSurfWrap> LevelEffects::PlayAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                        const Vector<float>* orientation, bool keepAsDecal) {
    auto* playing = dynamic_cast<Vorn::AnimatedSurface*>(animation);
    if (!playing)
        return nullptr;
    Vorn::SmartPtr<AnimSurfWrap> wrap =
        orientation ? new AnimSurfWrap(playing, position, *orientation) : new AnimSurfWrap(playing, position);
    level.animations.push_back(TimedAnimation{wrap, animation, keepAsDecal, orientation != nullptr});
    return wrap;
}

void LevelEffects::UpdateAnimations(float dt) {
    PlayEvents();
    // The nuke's flash holds every animation still for its first 3 s.
    if (nuke.HoldsAnimations())
        return;
    // Finished entries are erased during the walk, so the iterator advances either by hand or
    // through erase, not both.
    for (auto it = level.animations.begin(); it != level.animations.end();) {
        if (it->wrap->Update(dt)) {
            ++it;
            continue;
        }
        int frameX = 0, frameY = 0;
        // Fetched before the erase below, which gives up the list's reference to the wrap.
        Vorn::Surface* frame = it->wrap->GetFrame(frameX, frameY);
        if (it->keepAsDecal && !level.lowEnd && frame) {
            float scale = KrellixAI::Renderable::s_gameScale;
            KrellixAI::Decal& slot = level.decals.Lay(frame);
            // Marks are placed by their centre, hence the added half size. With frameX 10, offsetX
            // 4, scale 2, a wrap at x 100 and a width of 64 this gives 6 + 200 + 32 = 238.
            slot.x = float(frameX - frame->offsetX) + scale * it->wrap->x + float(frame->width / 2);
            slot.y = float(frameY - frame->offsetY) + scale * it->wrap->y + float(frame->height / 2);
            // Only an oriented animation draws a random number here; a plain one stays upright and
            // leaves the random sequence alone.
            slot.Turn(it->oriented ? 2.0f * kPi * float(Vorn::g_rng.GetFloat()) : 0.0f, 1.0f);
            slot.variant = 0;
            level.decals.Advance();
        }
        it = level.animations.erase(it);
    }
}

// Plays waiting events first, so animations recorded by the last pass already appear in this draw
// list.
void LevelEffects::AddToDrawList(RenderableManager& renderables) {
    PlayEvents();
    for (TimedAnimation& animation : level.animations)
        renderables.Add(animation.wrap.Get());
    deathFlash.AddToDrawList(renderables);
}

void LevelEffects::StartTeleport() {
    // Without a corpse there is nothing to beam away; the sound and the flash still come.
    if (AnimSurfWrap* corpse = deathFlash.corpse.Get())
        AddAnimation(level.effectPictures[EffectPicture::Teleport].Get(), Vector<float>(corpse->x, corpse->y + 0.2f),
                     false);
    if (AudioManager* audio = level.services->audio)
        audio->PlaySound(kSfxTeleport);
    deathFlash.Start();
}

} // namespace KrellixAI
