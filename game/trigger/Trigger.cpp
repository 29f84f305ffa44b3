/*
 * Decides whether the tested area touches a trigger and runs its Lua function. Test leads to Fire,
 * which for circles and rectangles leads to CallFunction; the boolean handed back through all
 * three means "keep this trigger". A script fault sets the disabled flag and still answers true,
 * so Test then stops short of Fire.
 */
#include "game/trigger/Trigger.h"

#include "engine/base/Console.h"
#include "engine/system/Lua.h"
#include "game/scene/collisions/DebugDraw.h"

namespace KrellixAI {

Trigger::Trigger(const Vorn::NarrowString& functionName, float x, float y, int triggerKind)
    : PlacedShape(x, y, triggerKind), name(functionName) {}

Trigger::~Trigger() = default;

void Trigger::DebugDraw(Vorn::Surface* target, const int*, float) const {
    area->DebugDraw(Scene::DebugColour(255, 255, 64), target);
}

bool Trigger::Fire(Vorn::Lua*) {
    return false;
}

bool Trigger::Test(Vorn::Lua* lua, const Scene::BoundingArea& tested) {
    if (disabled || !area->Intersects(tested))
        return true;
    return Fire(lua);
}

bool Trigger::CallFunction(Vorn::Lua* lua) {
    // Without a usable Lua state the trigger is kept and not disabled.
    if (!lua || !lua->IsValid())
        return true;
    // A broken script would otherwise be retried, and reported, at every frame of contact.
    if (!lua->IsFunction(name.c_str())) {
        Vorn::ConsolePrint("Trigger \"%s\": no Lua function of that name; trigger disabled", name.c_str());
        disabled = true;
        return true;
    }
    lua_State* L = lua->state;
    // The trigger is the single argument that Call is told to expect.
    Push(L, this);
    // A call refused once the state's runs have ended is not a fault of this trigger's (the end is said once).
    const bool refused = lua->HaveRunsEnded();
    if (const char* error = lua->Call(name.c_str(), 1, 1)) {
        // The flag was read before the call, so a failure in a call that itself ends the runs is
        // still printed.
        if (!refused)
            Vorn::ConsolePrint("Trigger \"%s\" failed; trigger disabled: %s", name.c_str(), error);
        lua_pop(L, 1);
        disabled = true;
        return true;
    }
    // Lua counts only nil and false as false, so a function that returns 0 keeps its trigger.
    bool keep = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return keep;
}

TriggerCircle::TriggerCircle(const Vorn::NarrowString& functionName, float x, float y, float r)
    : Trigger(functionName, x, y, Circle) {
    SetCircle(r);
}

TriggerRectangle::TriggerRectangle(const Vorn::NarrowString& functionName, float x, float y,
                                   const Vector<float>& edgeVector, float rectangleWidth)
    : Trigger(functionName, x, y, Rectangle) {
    SetRectangle(edgeVector, rectangleWidth);
}

} // namespace KrellixAI
