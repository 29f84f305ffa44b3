// The nuke's fall and flash: the clocks, the shadow and the falling bomb, the white screen and its heat noise.
#include "game/effects/Nuke.h"

#include "engine/base/RNG.h"
#include "engine/graphics/surface/Color.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "game/core/FloatToInt.h"
#include "game/effects/EffectDraw.h"
#include "game/effects/EffectPictures.h"
#include "game/world/Renderable.h"

#include <algorithm>

namespace KrellixAI {

namespace {

// Where NukeFromTheSky sets the clock: far past the fall.
constexpr float kFallen = 100.0f;

} // namespace

void Nuke::Launch(const Vector<float>& at) {
    phase = kFalling;
    position = at;
    time = 0;
}

void Nuke::DropNow(const Vector<float>& at) {
    time = kFallen;
    phase = kFalling;
    position = at;
}

Nuke::Step Nuke::Update(float dt) {
    if (phase == kFalling) {
        time += dt;
        if (time <= kFallTime)
            return Step::Running;
        time = 0;
        phase = kFlash;
        return Step::FlashStarted;
    }
    if (phase == kFlash) {
        time += dt;
        if (time > kFlashTime) {
            phase = kNone;
            return Step::FlashEnded;
        }
    }
    return Step::Running;
}

void Nuke::RenderShadow(Vorn::Surface* target, const int* camera) const {
    Vorn::Surface* shadow = pictures[EffectPicture::NukeShadow].Get();
    if (phase != kFalling || !shadow)
        return;
    float g = Renderable::s_gameScale;
    shadow->alpha = uint8_t(std::clamp(TruncateToInt(85.0f * time), 0, 255));
    target->Blit(g * position.x - float(camera[0]) - float(shadow->width / 2),
                 g * position.y - float(camera[1]) - float(shadow->height / 2), shadow, WholePicture(shadow));
}

void Nuke::RenderOverWorld(Vorn::Surface* target, const int* camera) const {
    float g = Renderable::s_gameScale;
    Vorn::Surface* bomb = pictures[EffectPicture::NukeBomb].Get();
    if (phase == kFalling && bomb) {
        // Its bottom edge falls from 2000 units above the target onto it in 3 s.
        target->Blit(g * position.x - float(camera[0]) - float(bomb->width / 2),
                     g * position.y - float(camera[1]) - float(bomb->height) - 2000.0f * g * (1.0f - time / kFallTime),
                     bomb, WholePicture(bomb));
    } else if (phase == kFlash) {
        // White and opaque, fading through orange to nothing over 6 s.
        float f = 1.0f - time / kFlashTime;
        Vorn::Color flash{ClampToByte(1147.5f * f), ClampToByte(816.0f * f), ClampToByte(382.5f * f),
                          ClampToByte(459.0f * f)};
        const Vorn::Rect& clip = target->clip;
        target->FillRectangle(float(clip.x), float(clip.y), float(clip.x + clip.w), float(clip.y + clip.h), flash);
    }
}

int Nuke::FillHeatNoise(int8_t* buffer, const int size[2]) const {
    if (phase != kFlash)
        return 0;
    // The first two draws are discarded: the order of draws is the game's.
    Vorn::g_rng.GetInt();
    Vorn::g_rng.GetInt();
    uint32_t start = Vorn::g_rng.GetInt();
    int strength = int((1.0f - time / kFlashTime) * 255.0f);
    std::size_t count = std::size_t(size[0]) * std::size_t(size[1]);
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = int8_t((strength * noise[(start + i) & (kNoiseBytes - 1)]) >> 8);
    return int(start & (kNoiseBytes - 1));
}

} // namespace KrellixAI
