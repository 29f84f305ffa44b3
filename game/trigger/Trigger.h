#pragma once
// Trigger: a named area of the map. When the player's circle touches it, the global Lua function of the
// trigger's name is called with the trigger; true keeps it armed (called again at every contact), false, nil or
// nothing takes it out. A missing or failing function is reported once on the console and disables the trigger
// (it stays in the list but is never called again). Owned by the TriggerManager. Lua classes "Trigger",
// "TriggerCircle" and "TriggerRectangle" (borrowed: Lua never deletes one; a handle to a removed trigger raises
// an error). Main thread only; built on the loading thread before play.

#include "engine/base/NarrowString.h"
#include "engine/system/Lunar.h"
#include "game/scene/collisions/BoundingArea.h"
#include "game/scene/collisions/PlacedShape.h"

namespace Vorn {
class Lua;
class Surface;
}

namespace KrellixAI {

class Trigger : public Scene::PlacedShape, public Vorn::LunarObject {
public:
    // Beyond the placed shape's circle and rectangle: a kind the scripts may name, with a rectangle's area.
    enum Type {
        Custom = 2,
    };

    virtual ~Trigger();

    // Draws the area in the trigger colour through the scene's debug view; camera and scale are not used.
    virtual void DebugDraw(Vorn::Surface* target, const int* camera, float scale) const;
    // Calls the script; returns whether the trigger stays armed. The base calls nothing and answers false.
    virtual bool Fire(Vorn::Lua* lua);
    // Fires when the trigger's area intersects area; otherwise (and while disabled) stays armed.
    bool Test(Vorn::Lua* lua, const Scene::BoundingArea& area);

    static void Push(lua_State* L, Trigger* trigger);   // borrowed, under the class of its kind

    const Vorn::NarrowString& GetName() const { return name; }
    const Scene::BoundingArea* GetArea() const { return area.get(); }
    bool IsDisabled() const { return disabled; }

    static const char className[];
    static const Vorn::Lunar<Trigger>::MethodEntry methods[];

protected:
    Trigger(const Vorn::NarrowString& functionName, float x, float y, int triggerKind);
    // The call shared by the circle and the rectangle.
    bool CallFunction(Vorn::Lua* lua);

    Vorn::NarrowString name;
    bool disabled = false;
};

class TriggerCircle : public Trigger {
public:
    TriggerCircle(const Vorn::NarrowString& functionName, float x, float y, float r);

    bool Fire(Vorn::Lua* lua) override { return CallFunction(lua); }

    static const char className[];
    static const Vorn::Lunar<TriggerCircle>::MethodEntry methods[];
};

// The band swept by the edge from the start corner across the width (PlacedShape.h).
class TriggerRectangle : public Trigger {
public:
    TriggerRectangle(const Vorn::NarrowString& functionName, float x, float y, const Vector<float>& edgeVector,
                     float rectangleWidth);

    bool Fire(Vorn::Lua* lua) override { return CallFunction(lua); }

    static const char className[];
    static const Vorn::Lunar<TriggerRectangle>::MethodEntry methods[];
};

} // namespace KrellixAI
