#pragma once
// Scene::PlacedShape: a circle or an oriented rectangle laid on a map, the geometry that the level's obstacles and
// triggers share. A circle is given by its centre and radius; a rectangle from its start corner P along the edge
// vector E and across by the width towards the perpendicular N = width x (-E.y, E.x) / |E|, covering P + a E + b N
// for a, b in [0, 1] (N is (0, 0) for a zero edge). It owns the collision area made for its kind (a circle for
// Circle, an oriented box for any other kind) and answers the Lua getters that every class of placed shape binds:
// "GetPos" (x, y), "GetType" (the kind), "GetRadius" (a circle's), "GetEdge" (E.x, E.y, |E|) and
// "GetPerpendicular" (N.x, N.y, width). PushPlaced hands one to Lua under the class of its kind. Main thread only;
// built on the loading thread before play.

#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lunar.h"
#include "game/scene/collisions/BoundingArea.h"

#include <memory>

namespace KrellixAI::Scene {

class PlacedShape {
public:
    enum Kind {
        Circle = 0,
        Rectangle = 1,
    };

    Vector<float> GetPosition() const { return position; }
    int GetType() const { return kind; }
    const BoundingArea* GetShape() const { return area.get(); }
    float GetRadius() const { return radius; }
    Vector<float> GetEdgeVector() const { return edge; }
    Vector<float> GetPerpendicularVector() const { return perpendicular; }
    float GetEdgeLength() const { return edgeLength; }
    float GetWidth() const { return width; }

    // Lua getters (see above).
    int GetPos(lua_State* L);
    int GetType(lua_State* L);
    int GetRadius(lua_State* L);
    int GetEdge(lua_State* L);
    int GetPerpendicular(lua_State* L);

protected:
    // The area of the kind, at (x, y); a circle's radius and a rectangle's span are set by the derived class.
    PlacedShape(float x, float y, int kind);
    // Virtual, and the first base of the classes that bind the getters, so that it sits at their start: a method
    // table entry then calls a getter without moving the object's address (the sanitizer's type check of a call
    // through such an entry reads the moved address as the derived object).
    virtual ~PlacedShape();
    PlacedShape(const PlacedShape&) = delete;
    PlacedShape& operator=(const PlacedShape&) = delete;

    void SetCircle(float r);
    void SetRectangle(const Vector<float>& edgeVector, float rectangleWidth);

    Vector<float> position;   // a circle's centre, a rectangle's start corner
    int kind;
    std::unique_ptr<BoundingArea> area;

private:
    float radius = 0;
    Vector<float> edge;
    Vector<float> perpendicular;
    float edgeLength = 0;
    float width = 0;
};

// Pushes a placed object (borrowed) under the Lua class of its kind: CircleClass for a circle, RectangleClass for a
// rectangle, Base for any other kind and for null.
template <class Base, class CircleClass, class RectangleClass>
void PushPlaced(lua_State* L, Base* placed) {
    if (placed && placed->GetType() == PlacedShape::Circle)
        Vorn::Lunar<CircleClass>::Push(L, static_cast<CircleClass*>(placed));
    else if (placed && placed->GetType() == PlacedShape::Rectangle)
        Vorn::Lunar<RectangleClass>::Push(L, static_cast<RectangleClass*>(placed));
    else
        Vorn::Lunar<Base>::Push(L, placed);
}

} // namespace KrellixAI::Scene
