/*
 * Plays an animation at a map position with a frame index and remaining time of its own, so
 * several wrappers can share one animation. Update moves the index on, and GetFrame and Render
 * read it. The animation's selected frame is shared state, so Update and Render select this
 * wrapper's frame before they rely on it.
 */
#include "game/world/AnimSurfWrap.h"

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/surface/Matrix2.h"
#include "engine/graphics/surface/Rect.h"

#include <cmath>

namespace KrellixAI {

AnimSurfWrap::AnimSurfWrap(Vorn::AnimatedSurface* playing, const Vector<float>& position) : animation(playing) {
    x = position.x;
    y = position.y;
    if (HasFrame(0))
        timeLeft = animation->frames[0].time;
}

AnimSurfWrap::AnimSurfWrap(Vorn::AnimatedSurface* playing, const Vector<float>& position,
                           const Vector<float>& turn)
    : AnimSurfWrap(playing, position) {
    transformed = 1;
    orientation = turn;
}

// The angle is in radians and is stored as (sine, cosine); angle 0 gives (0, 1).
AnimSurfWrap::AnimSurfWrap(Vorn::AnimatedSurface* playing, const Vector<float>& position, float angle)
    : AnimSurfWrap(playing, position, Vector<float>(std::sin(angle), std::cos(angle))) {}

bool AnimSurfWrap::HasFrame(int index) const {
    return animation && index >= 0 && index < animation->GetFrameCount();
}

bool AnimSurfWrap::Update(float dt) {
    if (!HasFrame(frameIndex))
        return false;
    float left = timeLeft - dt;
    int index = frameIndex;
    // One long step may cross several frames. With 50 left, frames of 50 and a step of 120, left
    // runs -70, -20, 30, two frames on.
    while (left < 0) {
        // The animation is shared: select this wrapper's frame before stepping from it.
        animation->SetFrame(index);
        // Index and time are local until the end, so when the animation cannot go on the wrapper
        // keeps its old frame.
        if (!animation->NextFrame())
            return false;
        index = animation->current;
        left += animation->frames[std::size_t(index)].time;
        // A loop of frames without time would never make the time up.
        if (animation->frames[std::size_t(index)].time <= 0 && index == frameIndex)
            left = 0;
    }
    frameIndex = index;
    timeLeft = left;
    return true;
}

// The offsets are written only when a frame exists; on null they keep the caller's values. The
// surface still belongs to the frame.
Vorn::Surface* AnimSurfWrap::GetFrame(int& offsetX, int& offsetY) const {
    if (!HasFrame(frameIndex))
        return nullptr;
    const Vorn::AnimatedSurface::Frame& frame = animation->frames[std::size_t(frameIndex)];
    offsetX = frame.x;
    offsetY = frame.y;
    return frame.surface.Get();
}

void AnimSurfWrap::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!target || !HasFrame(frameIndex))
        return;
    animation->SetFrame(frameIndex);
    // The map position is scaled before the camera is subtracted: x 100 at scale 2 with camera 150
    // lands at 50.
    float sx = scale * x - float(camera[0]);
    float sy = scale * y - float(camera[1]);
    if (transformed == 0) {
        target->Blit(sx, sy, animation, animation->clip);
    } else if (transformed == 1) {
        // With the orientation as (sine, cosine), angle 0 gives 1, 0, 0, -1. A vector whose length
        // is not 1 would also scale the picture.
        Vorn::Matrix2 m{orientation.y, -orientation.x, -orientation.x, -orientation.y};
        target->BlitTransformed(animation, sx, sy, m, Vector<float>(0, 0), 0,
                                Vorn::Rect{0, 0, animation->width, animation->height});
    }
}

} // namespace KrellixAI
