#pragma once
// TriggerManager: owns the triggers of a level, tests them against the player once per frame, draws them for
// debugging and exposes them to the game script.
//
// Test takes the player's position (the game manager calls it only when there is a player) and walks the
// triggers in insertion order with a circle of the entity radius around it. A trigger function may add triggers
// (they are tested in the same pass) or cause removals: a trigger that leaves the list is only marked during the
// walk and freed after it, so its Lua handles then raise an error instead of reaching freed memory.
//
// Lua: registers "Trigger", "TriggerCircle", "TriggerRectangle", "TriggerIterator" and "TriggerManager", sets
// the global "TriggerManager" to this manager (borrowed) and builds the table "TriggerType". The script's Add
// answers nil for a trigger that is not finite.
// Built on the gameplay job's loading thread; Test, Render and every Lua call on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/core/LiveList.h"
#include "game/scene/collisions/Circle.h"
#include "game/trigger/Trigger.h"

namespace KrellixAI {

class TriggerManager : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    // The player's circle: the radius every entity is treated with.
    static constexpr float kTestRadius = 10.0f;

    explicit TriggerManager(Vorn::Lua* lua);
    ~TriggerManager() override;

    // A new trigger at the end of the list; null, with a console line, when its position or shape is not finite.
    TriggerCircle* AddCircle(const Vorn::NarrowString& name, float x, float y, float radius);
    TriggerRectangle* AddRectangle(const Vorn::NarrowString& name, float x, float y, const Vector<float>& edge,
                                   float width);
    // Takes a trigger out of the list and frees it (after the running test, when called from inside one).
    void Remove(Trigger* trigger);

    // Fires every trigger the player's circle touches; a trigger whose function answers false or nil leaves.
    void Test(const Vector<float>& playerPosition);
    // Draws every trigger's area; camera in screen pixels, scale the game scale.
    void Render(Vorn::Surface* target, const int* camera, float scale) const;

    const LiveList<Trigger>& GetTriggers() const { return triggers; }

    // Lua methods.
    int Add(lua_State* L);
    int GetIterator(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<TriggerManager>::MethodEntry methods[];

private:
    void RegisterLua();
    template <class T>
    T* Store(std::unique_ptr<T> trigger);

    LiveList<Trigger> triggers;
    Vorn::SmartPtr<Vorn::Lua> lua;
    Scene::Circle testCircle;
};

// A Lua-side cursor over the triggers (owned by Lua). GetNext gives the trigger under it and moves on; nothing
// at the end, and nothing once the manager is gone.
class TriggerIterator : public Vorn::LunarObject {
public:
    explicit TriggerIterator(LiveList<Trigger>* list) : cursor(list) {}

    int GetNext(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<TriggerIterator>::MethodEntry methods[];

private:
    LiveList<Trigger>::Cursor cursor;
};

} // namespace KrellixAI
