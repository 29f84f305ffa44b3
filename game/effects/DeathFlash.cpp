// The player's corpse, its white twin and the teleport's white flash.
#include "game/effects/DeathFlash.h"

#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/effects/EffectPictures.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/RenderableManager.h"

#include <cmath>
#include <cstdint>

namespace KrellixAI {

namespace {

constexpr float kCorpseShowsAfter = 1.5f;
// Counted on flashTime, not sinceDeath: at 0.5 s the white twin is at its peak, sin(pi/2) x 255 =
// 255, just as the corpse goes.
constexpr float kCorpseGoesAfter = 0.5f;

} // namespace

DeathFlash::DeathFlash(const Vorn::SmartPtr<Vorn::Surface>* effectPictures) : pictures(effectPictures) {}

DeathFlash::~DeathFlash() = default;

void DeathFlash::PlaceCorpse(const Vector<float>& position) {
    // The corpses are drawn by the render, not played by the animation list.
    auto* body = dynamic_cast<Vorn::AnimatedSurface*>(pictures[EffectPicture::PlayerCorpse].Get());
    auto* white = dynamic_cast<Vorn::AnimatedSurface*>(pictures[EffectPicture::WhiteCorpse].Get());
    corpse = body ? new AnimSurfWrap(body, position) : nullptr;
    whiteCorpse = white ? new AnimSurfWrap(white, position + Vector<float>(0, 0.1f)) : nullptr;
}

void DeathFlash::Update(float dt) {
    // flashTime stays 0 until Start, which keeps the corpse in the draw list until then.
    if (!flashing)
        return;
    flashTime += dt;
    float alpha = std::sin(flashTime * 3.14159265f) * 255.0f;
    // From 1 s to 2 s the sine is negative (-255 at 1.5 s); it is held at 0 because a negative
    // float has no defined conversion to uint8_t.
    if (Vorn::Surface* white = pictures[EffectPicture::WhiteCorpse].Get())
        white->alpha = alpha > 0 ? uint8_t(alpha) : 0;
}

void DeathFlash::AddToDrawList(RenderableManager& renderables) const {
    // Update does not advance sinceDeath, the owner does; at exactly 1.5 s nothing is drawn yet,
    // the white twin included.
    if (sinceDeath <= kCorpseShowsAfter)
        return;
    if (flashTime < kCorpseGoesAfter && corpse)
        renderables.Add(corpse.Get());
    if (flashing && whiteCorpse)
        renderables.Add(whiteCorpse.Get());
}

} // namespace KrellixAI
