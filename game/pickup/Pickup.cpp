/*
 * Runs a pickup from appearing to expiry: Update steps the appear animation, sets the picture's
 * scale and counts the lifetime down, while Render draws the animation or, once it has ended, a
 * glow, with the bobbing picture on top. Pickups share the animation object, so each keeps its own
 * frame index and time and sets its frame before using it. Glow and bob read the clock in the
 * shared art, which keeps pickups with the same art in step.
 */
#include "game/pickup/Pickup.h"

#include "engine/base/Memory.h"
#include "engine/graphics/surface/Surface.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

// With an appear animation the picture starts at a hundredth of its size and grows; without one it
// is full size at once.
Pickup::Pickup(float px, float py, int pickupType, float life, int* valueCell, Vorn::AnimatedSurface* appear,
               const PickupArt* sharedArt)
    : type(pickupType), lifetime(life), value(valueCell), appearAnimation(appear),
      frameTime(appear && !appear->frames.empty() ? appear->frames[0].time : 0.0f), scale(appear ? 0.01f : 1.0f),
      art(sharedArt) {
    x = px;
    y = py;
}

Pickup::~Pickup() {
    // The pickup owns the value cell, which must therefore come from the allocator that Vorn::Free
    // serves.
    Vorn::Free(value);
}

bool Pickup::Update(float dt) {
    if (appearAnimation) {
        frameTime -= dt;
        // Bounded by the frame count, so an animation of zero-length looping frames cannot hold the frame.
        for (int step = 0; frameTime < 0 && step <= appearAnimation->GetFrameCount(); ++step) {
            // Another pickup may have left the shared animation on its own frame, and NextFrame
            // advances from the current one.
            appearAnimation->SetFrame(frameIndex);
            if (!appearAnimation->NextFrame()) {
                // Dropping the reference is what switches Render over to the glow.
                appearAnimation = nullptr;
                frameTime = 0;
                break;
            }
            frameIndex = appearAnimation->current;
            // Added to the negative remainder, so overshoot carries over: -0.02 plus a frame of
            // 0.1 leaves 0.08.
            frameTime += appearAnimation->frames[std::size_t(frameIndex)].time;
        }
    }
    // Shrinks over the last quarter second, for example to 0.4 with 0.1 s left. Before that the
    // scale grows by 2 per second, from 0.01 to full size in about half a second, and may run past
    // 1, which Render treats as full size.
    if (lifetime < 0.25f)
        scale = 4.0f * lifetime;
    else
        scale += 2.0f * dt;
    lifetime -= dt;
    return lifetime > 0;
}

namespace {

// Whether a w x h rectangle at (left, top) overlaps the target's clip; touching edges count.
bool OverlapsClip(const Vorn::Surface* target, float left, float top, int w, int h) {
    const Vorn::Rect& clip = target->clip;
    return left <= float(clip.x + clip.w) && left + float(w) >= float(clip.x) && top <= float(clip.y + clip.h) &&
           top + float(h) >= float(clip.y);
}

// The asset with its pivot on (x, y), when it overlaps the clip.
void BlitAsset(Vorn::Surface* target, KrellixAI::GfxAsset* asset, float x, float y) {
    if (!asset || !asset->image)
        return;
    if (OverlapsClip(target, x - asset->pivot.x, y - asset->pivot.y, asset->image->width, asset->image->height))
        asset->Blit(target, x, y);
}

} // namespace

void Pickup::Render(Vorn::Surface* target, const int* camera, float gameScale) {
    const float sx = gameScale * x - float(camera[0]);
    const float sy = gameScale * y - float(camera[1]);
    const float clock = art ? art->clock : 0.0f;
    if (appearAnimation) {
        // Each pickup shows its own frame of the shared animation.
        appearAnimation->SetFrame(frameIndex);
        Vorn::AnimatedSurface* frame = appearAnimation.Get();
        if (OverlapsClip(target, sx + float(frame->offsetX), sy + float(frame->offsetY), frame->width, frame->height))
            target->Blit(sx, sy, frame, frame->clip);
    } else if (art) {
        const int glow = int(20.0f * clock) % PickupArt::kGlowFrames;
        BlitAsset(target, (IsWeapon(type) ? art->weaponGlow : art->itemGlow)[glow].Get(), sx, sy);
    }
    // The type check comes before the lookup because the type is the array index.
    KrellixAI::GfxAsset* picture = art && IsPickupType(type) ? art->pictures[type].Get() : nullptr;
    if (!picture || !picture->image)
        return;
    // The sum runs from -15 to -5, so the picture floats 5 to 15 units above its point.
    const float bobY = sy + (5.0f * std::sin(5.0f * clock) - 10.0f) * gameScale;
    if (scale < 1) {
        Vorn::Surface* image = picture->image.Get();
        const Vorn::Rect whole{0, 0, image->width, image->height};
        target->BlitRotated(image, sx, bobY, 0, Vector<float>(scale, scale), picture->pivot, 0, whole);
    } else {
        BlitAsset(target, picture, sx, bobY);
    }
}

void PickupOrb::Render(Vorn::Surface* target, const int* camera, float gameScale) {
    Vorn::AnimatedSurface* orb = art ? art->orb.Get() : nullptr;
    if (!orb)
        return;
    // Opaque until the last quarter second, then fading: 0.125 s left gives 127. The clamp keeps a
    // spent lifetime from reaching the byte cast as a negative number.
    orb->alpha = uint8_t(std::clamp(std::min(4.0f * lifetime, 1.0f), 0.0f, 1.0f) * 255.0f);
    target->Blit(gameScale * x - float(camera[0]), gameScale * y - float(camera[1]), orb, orb->clip);
}

} // namespace KrellixAI
