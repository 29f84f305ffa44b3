#pragma once
// Nuke: the bomb of a level. Launched at a spot, it falls for 3 s (its shadow growing darker under it), then
// flashes: the screen goes white and fades through orange to nothing over 6 s, and the heat buffer shimmers with
// noise that fades with it. What the blast does to the level (the monsters burnt, the mission counted, the
// script's tick paused) is the level's: Update tells it when the flash starts and ends.
//
// Owned by the level's effects; it reads the level's effect pictures (the shadow and the bomb) through the array
// it was built with. Random draws of the heat noise are part of a replay. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Nuke {
public:
    static constexpr int kNone = 0;
    static constexpr int kFalling = 1;
    static constexpr int kFlash = 2;
    static constexpr float kFallTime = 3.0f;
    static constexpr float kFlashTime = 6.0f;
    static constexpr int kNoiseBytes = 1024;

    enum class Step { Running, FlashStarted, FlashEnded };

    explicit Nuke(const Vorn::SmartPtr<Vorn::Surface>* effectPictures) : pictures(effectPictures) {}

    // The bomb starts falling on the position, its full time even after an earlier nuke of the level.
    void Launch(const Vector<float>& position);
    // The bomb at the position, already fallen: it flashes on the next update.
    void DropNow(const Vector<float>& position);
    // Advances the fall or the flash; answers the frame at which the flash starts or ends (a fall that runs out
    // starts the flash with its clock at 0, whatever the frame's time beyond the fall).
    Step Update(float dt);
    // The first 3 s of the flash hold the world's animations still.
    bool HoldsAnimations() const { return phase == kFlash && time < 3.0f; }

    // The shadow under the falling bomb, drawn with the floor's objects (a missing picture is not drawn).
    void RenderShadow(Vorn::Surface* target, const int* camera) const;
    // Over the world: the falling bomb, or the flash filling the target's clip.
    void RenderOverWorld(Vorn::Surface* target, const int* camera) const;
    // During the flash, fills the width x height buffer with the noise at a random start, scaled by the flash's
    // strength, and answers that start; 0 and the buffer untouched otherwise.
    int FillHeatNoise(int8_t* buffer, const int size[2]) const;

    int phase = kNone;
    float time = 0;            // in the fall or the flash
    Vector<float> position;    // where the bomb falls
    int8_t noise[kNoiseBytes] = {};   // the level fills it at its start

private:
    const Vorn::SmartPtr<Vorn::Surface>* pictures;
};

} // namespace KrellixAI
