// The Lua classes "Trigger", "TriggerCircle" and "TriggerRectangle".
#include "game/trigger/Trigger.h"

namespace KrellixAI {

const char Trigger::className[] = "Trigger";
const char TriggerCircle::className[] = "TriggerCircle";
const char TriggerRectangle::className[] = "TriggerRectangle";

// The null pair marks the end of each table, so new methods go above it. GetPos and GetType are
// listed again in the tables of the two shapes.
const Vorn::Lunar<Trigger>::MethodEntry Trigger::methods[] = {
    {"GetPos", &Trigger::GetPos},
    {"GetType", &Trigger::GetType},
    {nullptr, nullptr},
};

const Vorn::Lunar<TriggerCircle>::MethodEntry TriggerCircle::methods[] = {
    {"GetPos", &TriggerCircle::GetPos},
    {"GetType", &TriggerCircle::GetType},
    {"GetRadius", &TriggerCircle::GetRadius},
    {nullptr, nullptr},
};

const Vorn::Lunar<TriggerRectangle>::MethodEntry TriggerRectangle::methods[] = {
    {"GetPos", &TriggerRectangle::GetPos},
    {"GetType", &TriggerRectangle::GetType},
    {"GetEdge", &TriggerRectangle::GetEdge},
    {"GetPerpendicular", &TriggerRectangle::GetPerpendicular},
    {nullptr, nullptr},
};

// The handle's class follows the trigger's kind, so that a circle offers GetRadius and a rectangle
// GetEdge. Null arrives here too, when Add's trigger was refused.
void Trigger::Push(lua_State* L, Trigger* trigger) {
    Scene::PushPlaced<Trigger, TriggerCircle, TriggerRectangle>(L, trigger);
}

} // namespace KrellixAI
