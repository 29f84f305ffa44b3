/*
 * Keeps the level's triggers in one list and runs them against the player. Both Add functions pass
 * through Store, which refuses a shape that is not finite before it reaches the list. Test moves
 * one reused circle to the player and walks the list with it, and each trigger's answer decides
 * whether it stays.
 */
#include "game/trigger/TriggerManager.h"

#include "engine/base/Console.h"

#include "game/scene/collisions/DebugDraw.h"

#include <cmath>

namespace KrellixAI {

TriggerManager::TriggerManager(Vorn::Lua* luaState) : lua(luaState), testCircle(0.0f, 0.0f, kTestRadius) {
    RegisterLua();
}

TriggerManager::~TriggerManager() = default;

template <class T>
T* TriggerManager::Store(std::unique_ptr<T> trigger) {
    const Vector<float> p = trigger->GetPosition();
    // Position and area are checked separately, so a finite centre with an infinite radius is
    // refused too. The refused trigger is freed on return.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !Scene::HasFiniteBounds(*trigger->GetArea())) {
        Vorn::ConsolePrint("TriggerManager: the trigger \"%s\" at (%g, %g) has a shape that is not finite; not added",
                           trigger->GetName().c_str(), double(p.x), double(p.y));
        return nullptr;
    }
    return static_cast<T*>(triggers.Append(std::move(trigger)));
}

TriggerCircle* TriggerManager::AddCircle(const Vorn::NarrowString& name, float x, float y, float radius) {
    return Store(std::make_unique<TriggerCircle>(name, x, y, radius));
}

TriggerRectangle* TriggerManager::AddRectangle(const Vorn::NarrowString& name, float x, float y,
                                               const Vector<float>& edge, float width) {
    return Store(std::make_unique<TriggerRectangle>(name, x, y, edge, width));
}

void TriggerManager::Remove(Trigger* trigger) {
    triggers.Remove(trigger);
}

void TriggerManager::Test(const Vector<float>& playerPosition) {
    // Only the centre moves; the radius stays 10, so a circle trigger of radius 30 is touched from
    // 39 away.
    testCircle.centre = playerPosition;
    // Hold the host: a trigger function may drop the last other reference to it.
    Vorn::SmartPtr<Vorn::Lua> host = lua;
    triggers.Walk([&](Trigger* trigger) { return trigger->Test(host, testCircle); });
}

void TriggerManager::Render(Vorn::Surface* target, const int* camera, float scale) const {
    if (!target)
        return;
    // Must come before the drawing, because Trigger::DebugDraw ignores the camera and scale it is
    // given.
    Scene::SetDebugView(camera[0], camera[1], scale);
    triggers.ForEach([&](const Trigger* trigger) { trigger->DebugDraw(target, camera, scale); });
}

} // namespace KrellixAI
