#pragma once
// AnimSurfWrap: one playing of an animated surface at a world position, drawn by depth among the world's
// renderables (the game manager's timed animations, the player's corpse). Many wrappers may play one shared
// animation, so each keeps its own frame index and time and selects its frame on the animation before drawing.
// A transformed wrapper draws rotated and scaled by its orientation (sin a, cos a) x s. The wrapper does not own
// the animation: the caller keeps it alive. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/graphics/surface/Vector.h"
#include "game/world/Renderable.h"

namespace Vorn {
class AnimatedSurface;
class Surface;
} // namespace Vorn

namespace KrellixAI {

class AnimSurfWrap : public Vorn::RefCounter, public Renderable {
public:
    // Plain.
    AnimSurfWrap(Vorn::AnimatedSurface* animation, const Vector<float>& position);
    // Transformed by the orientation (sin a, cos a) x scale.
    AnimSurfWrap(Vorn::AnimatedSurface* animation, const Vector<float>& position, const Vector<float>& orientation);
    // Transformed, rotated by the angle (radians) at scale 1.
    AnimSurfWrap(Vorn::AnimatedSurface* animation, const Vector<float>& position, float angle);
    ~AnimSurfWrap() override = default;

    // Advances by dt, several frames at once for a long dt; false once a non-looping animation has run past its
    // last frame (the wrapper then stays as it was), and always false without an animation with frames.
    bool Update(float dt);
    // The surface of the current frame and its offsets inside the animation; null without one.
    Vorn::Surface* GetFrame(int& offsetX, int& offsetY) const;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    int GetFrameIndex() const { return frameIndex; }
    float GetTimeLeft() const { return timeLeft; }

private:
    bool HasFrame(int index) const;

    Vorn::AnimatedSurface* animation;
    int frameIndex = 0;
    float timeLeft = 0;
    int transformed = 0;
    Vector<float> orientation;
};

} // namespace KrellixAI
