// Floor marks: blood splats, explosion holes and the glop trail of a slowed player, placed in the decal ring (a
// mark pushed out of it fades from the fading list) or, for glop, straight into the fading list.
#include "game/GameManager.h"

#include "engine/base/RNG.h"
#include "game/AudioManager.h"
#include "game/entity/Entity.h"

namespace {

constexpr int kGlopSpot = 0;   // and 1
constexpr int kExplosionHole = 2;
constexpr int kExplosionAnimation = 3;
constexpr int kSfxExplosion = 20;
constexpr double kTwoPi = 6.283185307179586;

double Random() {
    return Vorn::g_rng.GetFloat();
}

} // namespace

void GameManager::AddSplats(const Vector<float>& position, int count) {
    if (lowEnd)
        return;
    int number = slaughter ? 2 * count : count;
    double spread = count < 6 ? (slaughter ? 1.5 : 1.0) : (slaughter ? 6.0 : 4.0);
    double size = slaughter ? 1.5 : 1.0;
    double g = KrellixAI::Renderable::s_gameScale;
    for (int i = 0; i < number; ++i) {
        Vorn::Surface* picture = splatPictures[Vorn::g_rng.GetInt() % kSplatPictures].Get();
        // An empty slot would end the ring's drawing there: a missing picture leaves no mark.
        if (!picture)
            continue;
        KrellixAI::Decal& slot = decals.Recycle();
        slot.picture = picture;
        slot.x = float((position.x + (16.0 * Random() - 8.0) * spread) * g);
        slot.y = float((position.y + (16.0 * Random() - 8.0) * spread) * g);
        double scale = (0.65 + 0.5 * Random()) * size;
        slot.angle = float(kTwoPi * Random());
        slot.variant = int(Vorn::g_rng.GetInt() % 3u);
        if (count == 1)
            scale *= 0.33;
        slot.scale = float(scale);
        decals.Advance();
    }
}

void GameManager::AddSplat(const Vector<float>& position) {
    AddSplats(position, 1);
}

void GameManager::AddExplosionMark(const Vector<float>& position) {
    float g = KrellixAI::Renderable::s_gameScale;
    if (!lowEnd && effectPictures[kExplosionHole])
        decals.Add(position.x * g, position.y * g, effectPictures[kExplosionHole].Get());
    AddAnimation(effectPictures[kExplosionAnimation].Get(), position, false);
    if (AudioManager::s_instance)
        AudioManager::s_instance->PlaySoundAt(kSfxExplosion, position);
}

void GameManager::UpdateTrail() {
    if (!player || player->slowDownTimer <= 0)
        return;
    Vector<float> walked(player->x - trailLast.x, player->y - trailLast.y);
    // The step is a squared distance.
    if (trailStep < walked.x * walked.x + walked.y * walked.y)
        AddTrailDecal(Vector<float>(player->x, player->y));
}

void GameManager::AddTrailDecal(const Vector<float>& position) {
    if (lowEnd)
        return;
    float g = KrellixAI::Renderable::s_gameScale;
    KrellixAI::Decal spot;
    spot.picture = effectPictures[kGlopSpot + int(Vorn::g_rng.GetInt() & 1u)];
    spot.x = (position.x - 3.0f * g + 6.0f * g * float(Random())) * g;
    spot.y = (position.y - 3.0f * g + 6.0f * g * float(Random())) * g;
    spot.scale = 0.36f + 0.48f * float(Random());
    spot.angle = float(kTwoPi * Random());
    spot.variant = int(Vorn::g_rng.GetInt() % 3u);
    // Glop spots skip the ring: each fades from full to nothing over 6 x its scale seconds.
    spot.fadeTime = 6.0f * spot.scale;
    spot.fadeFactor = 1.0f / spot.fadeTime;
    if (spot.picture)
        decals.GetFading().push_back(spot);
    trailLast = position;
    trailStep = 80.0f * g + 60.0f * g * float(Random());
}
