#pragma once
// The effect pictures: the level's pictures and animations of impacts, floor marks, the player's death, the nuke,
// the health effect, the stun stars, the teleport and the shields, named by EffectPicture, each with its asset name
// in kEffectPictureNames beside it. The level loads them by these names and holds them in this order
// (LevelState::effectPictures); the effects here and the level's passes reach them by name, never by a number.
// A monster's death pictures are its type's (named in its row, MonsterKinds.h); DeathPictures holds one type's.
// Constant data; any thread.

#include "engine/base/SmartPtr.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

// Values as EffectPicture::Teleport. Where the code picks one of a run at random or by a level (sparks, blood,
// glop spots, health particles, shields), the run is consecutive.
struct EffectPicture {
    enum : int {
        GlopSpot1, GlopSpot2,              // the glop trail's spots
        ExplosionHole,                     // an explosion's floor mark
        Explosion,
        Spark1, Spark2,                    // bullet impacts
        Blood1, Blood2, Blood3, Blood4,    // blood impacts
        PlasmaImpact,
        GlopImpact,
        ElectricImpact,
        PlayerDeath,
        PlayerCorpse,
        WhiteCorpse,                       // the corpse's white copy, its alpha driven by the death flash
        Shadow,
        HeatNoise,                         // kept, not drawn
        LaunchFlash,
        NukeShadow,
        NukeBomb,
        HealthAnimation,
        HealthGlow,
        HealthParticle1, HealthParticle2, HealthParticle3,
        StunStars,
        Teleport,
        Shield1, Shield2, Shield3, Shield4,   // the shield of upgrade level 0 to 3
        Count
    };
};

struct EffectPictureName {
    int picture;
    const char* name;
};

inline constexpr EffectPictureName kEffectPictureNames[EffectPicture::Count] = {
    {EffectPicture::GlopSpot1, "gfx/glop_spot_01.png@linear"},
    {EffectPicture::GlopSpot2, "gfx/glop_spot_02.png@linear"},
    {EffectPicture::ExplosionHole, "gfx/exp_hole.png@linear"},
    {EffectPicture::Explosion, "gfx/impact/explosion.ani"},
    {EffectPicture::Spark1, "gfx/impact/bullet1_exp.ani"},
    {EffectPicture::Spark2, "gfx/impact/bullet2_exp.ani"},
    {EffectPicture::Blood1, "gfx/impact/blood1.ani"},
    {EffectPicture::Blood2, "gfx/impact/blood2.ani"},
    {EffectPicture::Blood3, "gfx/impact/blood3.ani"},
    {EffectPicture::Blood4, "gfx/impact/blood4.ani"},
    {EffectPicture::PlasmaImpact, "gfx/impact/plasma_exp.ani"},
    {EffectPicture::GlopImpact, "gfx/impact/fish_hit.ani"},
    {EffectPicture::ElectricImpact, "gfx/impact/dualizer_exp.ani"},
    {EffectPicture::PlayerDeath, "gfx/player/Death_045.ani"},
    {EffectPicture::PlayerCorpse, "gfx/player/Death_045_012.ani"},
    {EffectPicture::WhiteCorpse, "gfx/player/Death_045_012_white.ani"},
    {EffectPicture::Shadow, "gfx/shadow.png@linear"},
    {EffectPicture::HeatNoise, "gfx/heat/noise.png@linear"},
    {EffectPicture::LaunchFlash, "gfx/fx/nuke_exp.ani@linear"},
    {EffectPicture::NukeShadow, "gfx/fx/nuke_shadow.png@linear"},
    {EffectPicture::NukeBomb, "gfx/fx/nuke.png@linear"},
    {EffectPicture::HealthAnimation, "gfx/items/fx/health.ani"},
    {EffectPicture::HealthGlow, "gfx/items/fx/health_glow.png@linear"},
    {EffectPicture::HealthParticle1, "gfx/items/fx/health_particle_01.png@linear"},
    {EffectPicture::HealthParticle2, "gfx/items/fx/health_particle_02.png@linear"},
    {EffectPicture::HealthParticle3, "gfx/items/fx/health_particle_03.png@linear"},
    {EffectPicture::StunStars, "gfx/fx/sq_stars.ani"},
    {EffectPicture::Teleport, "gfx/teleport/teleport.ani"},
    {EffectPicture::Shield1, "gfx/fx/shield_r.ani"},
    {EffectPicture::Shield2, "gfx/fx/shield_y.ani"},
    {EffectPicture::Shield3, "gfx/fx/shield_g.ani"},
    {EffectPicture::Shield4, "gfx/fx/shield_b.ani"},
};

// The asset name of an effect picture; null for a value out of range.
constexpr const char* EffectPictureNameOf(int picture) {
    return picture >= 0 && picture < EffectPicture::Count ? kEffectPictureNames[picture].name : nullptr;
}

namespace EffectPictureCheck {
// Each row names its own picture, so the table reads by value.
constexpr bool RowsInOrder() {
    for (int picture = 0; picture < EffectPicture::Count; ++picture)
        if (kEffectPictureNames[picture].picture != picture || !kEffectPictureNames[picture].name)
            return false;
    return true;
}
static_assert(RowsInOrder(), "one row per effect picture, in the enumeration's order");
} // namespace EffectPictureCheck

// The death pictures of one monster type: its single death, its deaths by facing (by 8-direction index) and its
// second death (null for a type without one).
struct DeathPictures {
    static constexpr int kFacings = 8;
    Vorn::SmartPtr<Vorn::Surface> single;
    Vorn::SmartPtr<Vorn::Surface> byFacing[kFacings];
    Vorn::SmartPtr<Vorn::Surface> second;
};

} // namespace KrellixAI
