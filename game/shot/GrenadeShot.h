#pragma once
// KrellixAI::GrenadeShot: a thrown grenade. Over the ground it moves like any shot; the class adds its height
// in an arc, bounces that halve its speed, the spin of its image and its explosion when it comes to rest (the
// processing explodes it on a wall or a monster while it is low). A landing in a ground obstacle (a pit) ends it
// silently. The shot manager draws its shadow from the height. Main thread only.

#include "game/effects/ExplosionManager.h"
#include "game/shot/Shot.h"

namespace KrellixAI {

class GrenadeShot : public Shot {
public:
    static constexpr float kStartHeight = 32.0f;
    static constexpr float kStep = 1.0f / 60.0f;
    static const ExplosionParams kExplosion;

    // Draws the climb from g_rng (after the caller's draw for the spin).
    GrenadeShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                float damage, float push, GfxAsset* sprite, int kind, int life, float spinRate);

    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    void Update(float dt) override;
    // Crater, animation and sound, then the blast; once only.
    void Explode();
    bool HasExploded() const { return exploded; }

    float spinRate;
    float angle = 0;
    float height = kStartHeight;
    float climb;
    float stepTimer = 0;

private:
    void Step();

    bool exploded = false;
};

} // namespace KrellixAI
