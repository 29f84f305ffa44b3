/*
 * Binds a kind to its concrete collision area and keeps the measurements that Lua reads back. The
 * constructor creates and places the area, then SetCircle or SetRectangle gives it its size. The
 * getters push stored values and return how many they pushed, which tells Lua the number of
 * results.
 */
#include "game/scene/collisions/PlacedShape.h"

#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/OBB2.h"

#include <cmath>

namespace KrellixAI::Scene {

PlacedShape::PlacedShape(float x, float y, int placedKind) : position(x, y), kind(placedKind) {
    // Inside this class the plain name Circle is the enumerator, which is why SetCircle writes
    // Scene::Circle for the area class.
    area = BoundingArea::Create(kind == Circle ? AREA_CIRCLE : AREA_OBB2);
    area->SetPosition(position);
}

PlacedShape::~PlacedShape() = default;

void PlacedShape::SetCircle(float r) {
    radius = r;
    // The cast is unchecked, so this may be called only on an object constructed with the kind
    // Circle.
    static_cast<Scene::Circle*>(area.get())->SetRadius(r);
}

void PlacedShape::SetRectangle(const Vector<float>& edgeVector, float rectangleWidth) {
    edge = edgeVector;
    width = rectangleWidth;
    edgeLength = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    // The span starts at position, and the vector returned is kept for GetPerpendicular.
    perpendicular = static_cast<OBB2*>(area.get())->SetSpan(position, edge, width);
}

int PlacedShape::GetPos(lua_State* L) {
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int PlacedShape::GetType(lua_State* L) {
    lua_pushnumber(L, kind);
    return 1;
}

int PlacedShape::GetRadius(lua_State* L) {
    lua_pushnumber(L, radius);
    return 1;
}

int PlacedShape::GetEdge(lua_State* L) {
    lua_pushnumber(L, edge.x);
    lua_pushnumber(L, edge.y);
    lua_pushnumber(L, edgeLength);
    return 3;
}

int PlacedShape::GetPerpendicular(lua_State* L) {
    lua_pushnumber(L, perpendicular.x);
    lua_pushnumber(L, perpendicular.y);
    lua_pushnumber(L, width);
    return 3;
}

} // namespace KrellixAI::Scene
