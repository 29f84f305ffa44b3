#include "game/trigger/TriggerManager.h"

#include "game/scene/collisions/DebugDraw.h"

TriggerManager::TriggerManager(Vorn::Lua* luaState) : lua(luaState), testCircle(0.0f, 0.0f, kTestRadius) {
    RegisterLua();
}

TriggerManager::~TriggerManager() = default;

TriggerCircle* TriggerManager::AddCircle(const Vorn::NarrowString& name, float x, float y, float radius) {
    return static_cast<TriggerCircle*>(triggers.Append(std::make_unique<TriggerCircle>(name, x, y, radius)));
}

TriggerRectangle* TriggerManager::AddRectangle(const Vorn::NarrowString& name, float x, float y,
                                               const Vector<float>& edge, float width) {
    return static_cast<TriggerRectangle*>(
        triggers.Append(std::make_unique<TriggerRectangle>(name, x, y, edge, width)));
}

void TriggerManager::Remove(Trigger* trigger) {
    triggers.Remove(trigger);
}

void TriggerManager::Test(const Vector<float>& playerPosition) {
    testCircle.centre = playerPosition;
    // Hold the host: a trigger function may drop the last other reference to it.
    Vorn::SmartPtr<Vorn::Lua> host = lua;
    triggers.Walk([&](Trigger* trigger) { return trigger->Test(host, testCircle); });
}

void TriggerManager::Render(Vorn::Surface* target, const int* camera, float scale) const {
    if (!target)
        return;
    Scene::SetDebugView(camera[0], camera[1], scale);
    triggers.ForEach([&](const Trigger* trigger) { trigger->DebugDraw(target, camera, scale); });
}
