#pragma once
// PickupManager: the items lying on the map (weapons, health, boosts, cash, magic orbs). Only what the kill
// accounting calls exists yet: AddPickup, which takes ownership of the value cell (engine allocator) and, until
// pickups exist, frees it and makes nothing. Main thread only.

#include "engine/base/Memory.h"
#include "engine/base/RefCounter.h"

class Pickup;
namespace Vorn {
class Surface;
}

class PickupManager : public Vorn::RefCounter {
public:
    enum PickupType {
        Cash = 13,
        MagicOrb = 14,
    };

    // A pickup of type at (x, y) living lifetime seconds; value is null or one int that the pickup owns.
    virtual Pickup* AddPickup(float x, float y, int type, float lifetime, int* value) {
        Vorn::Free(value);
        return nullptr;
    }
    // One frame of the pickups, and their drawing (camera: the map's, in screen pixels); nothing yet.
    virtual void Update(float dt) {}
    virtual void Render(Vorn::Surface* target, const int* camera) {}
};
