#pragma once
// Pickup: an item lying on the map (a weapon, health, a weapon boost, cash) until the player takes it or it times
// out. It pops in with its group's appear animation while its picture grows from 0.01, glows and bobs, and
// shrinks over its last quarter second. The value cell (one int from Vorn::Malloc, or null) is the cash amount;
// the pickup owns it. PickupOrb: a magic orb, drawn with the shared orb animation, fading over its last quarter
// second. Both are borrowed by scripts; their userdata go dead with them. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/system/Lunar.h"
#include "game/world/Renderable.h"
#include "game/pickup/PickupArt.h"
#include "game/pickup/PickupType.h"

namespace KrellixAI {

class Pickup : public KrellixAI::Renderable, public Vorn::LunarObject, public PickupKinds {
public:
    // appear: the group's shared appear animation, or null (then the picture starts at full size).
    Pickup(float px, float py, int pickupType, float life, int* valueCell, Vorn::AnimatedSurface* appear,
           const PickupArt* sharedArt);
    ~Pickup() override;
    Pickup(const Pickup&) = delete;
    Pickup& operator=(const Pickup&) = delete;

    // Appear animation, scale and lifetime for a frame; false once the lifetime is 0 or less.
    bool Update(float dt);
    void Render(Vorn::Surface* target, const int* camera, float gameScale) override;

    // Lua methods.
    int GetPos(lua_State* L);
    int SetPos(lua_State* L);
    int GetType(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<Pickup>::MethodEntry methods[];

    int type;
    float lifetime;
    int* value;
    Vorn::SmartPtr<Vorn::AnimatedSurface> appearAnimation;
    int frameIndex = 0;
    float frameTime = 0;
    float scale;
    const PickupArt* art;
};

class PickupOrb : public Pickup {
public:
    PickupOrb(float px, float py, float life, int* valueCell, const PickupArt* sharedArt)
        : Pickup(px, py, MagicOrb, life, valueCell, nullptr, sharedArt) {}
    void Render(Vorn::Surface* target, const int* camera, float gameScale) override;
};

} // namespace KrellixAI
