#pragma once
// ObstacleManager: owns the static colliders of a level, keeps them in insertion order and in a quad tree, and
// answers which obstacles overlap a circle (QueryCircle) and which a segment crosses, optionally with the
// crossing points (RayTrace).
//
// Each query returns a lease on a result record of the manager: it stays valid, and is not reused by later
// queries, until the lease is dropped, so callers may query again while walking earlier results. Results list
// the obstacles' collision sides in quad-tree order; Obstacle::FromCollision turns them back.
//
// Lua: registers "Obstacle", "ObstacleCircle", "ObstacleRectangle", "ObstacleIterator" and "ObstacleManager",
// sets the global "ObstacleManager" to this manager (borrowed) and builds the table "ObstacleType". The script's
// Add answers nil for an obstacle that is not finite.
// Built on the gameplay job's loading thread; every later call on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/core/LiveList.h"
#include "game/core/QueryPool.h"
#include "game/obstacle/Obstacle.h"
#include "game/scene/collisions/Circle.h"
#include "game/scene/collisions/Segment2.h"
#include "game/scene/space/QuadTreeNode.h"

#include <vector>

namespace KrellixAI {

class ObstacleIterator;

class ObstacleManager : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    // A circle query's record: the results and the circle they were asked for.
    struct CircleQuery : Scene::ObjectCollisionQuery {
        Scene::Circle circle;
    };
    // A ray trace's record: hits, records and the segment they were traced along.
    struct TraceQuery : Scene::ObjectRayTraceQuery {
        Scene::Segment2 segment;
    };
    using CircleResult = QueryLease<CircleQuery>;
    using TraceResult = QueryLease<TraceQuery>;

    // Up to this many obstacles the queries scan boxes in the tree's order, groups of four and then their
    // members: at a map's usual few dozen, and a few hundred, that costs less than any walk of cells.
    static constexpr std::size_t kScanLimit = 256;

    // How far from the origin the tree's bounds may grow: twice the largest map side, so every place an entity, a
    // shot or the aim line can reach lies well inside. An obstacle beyond it is still found by every query,
    // tested one by one, and leaves the tree's cells as fine as the map needs.
    static constexpr float kReach = 65536.0f;

    explicit ObstacleManager(Vorn::Lua* lua);
    ~ObstacleManager() override;

    // A new obstacle; null, with a console line, when its position or shape is not finite (NaN, an infinity, or
    // an edge so long that its length overflows).
    ObstacleCircle* AddCircle(float x, float y, float radius, bool ground);
    Obstacle* AddRectangle(float x, float y, const Vector<float>& edge, float width, bool ground);

    // The obstacles whose area intersects the circle.
    CircleResult QueryCircle(const Vector<float>& point, float radius);
    // The obstacles the segment from origin along the unit direction over length crosses; with wantRecords, one
    // record list per hit with every crossing point (mode 0: no normals).
    TraceResult RayTrace(const Vector<float>& origin, const Vector<float>& direction, float length, bool wantRecords);

    // Debug drawing: every obstacle (camera in screen pixels, scale the game scale), and the tree with the last
    // queries (through the scene's current debug view).
    void Render(Vorn::Surface* surface, const int* camera, float scale) const;
    void DebugDraw(Vorn::Surface* surface) const;

    const LiveList<Obstacle>& GetObstacles() const { return obstacles; }
    const Scene::QuadTreeNode& GetTree() const { return tree; }

    // Lua methods.
    int Add(lua_State* L);
    int GetIterator(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<ObstacleManager>::MethodEntry methods[];

private:
    template <class T>
    T* Store(std::unique_ptr<T> obstacle);
    void RegisterLua();
    // The scan's arrays, made again from the tree's order after a change; false above kScanLimit (then the
    // scan holds nothing until the obstacles change).
    bool ScanReady();
    template <class Exact>
    void Scan(const Vector<float>& min, const Vector<float>& max, Exact&& exact) const;

    LiveList<Obstacle> obstacles;
    Scene::QuadTreeNode tree;
    // The small-map scan: the boxes in groups of four (four min x, four min y, four max x, four max y; the last
    // group's lanes past the end are masked off) and each obstacle's shape and collision side, in the order the
    // tree's queries report them.
    struct ScanItem {
        const Scene::BoundingArea* shape;
        Scene::CollisionObject<Scene::BoundingArea>* side;
    };
    std::vector<float> scanBoxes;
    std::vector<float> scanGroupBoxes;   // the box around each group's four, in groups of four the same way
    std::vector<ScanItem> scanItems;
    bool scanValid = false;
    QueryPool<CircleQuery> circleQueries;
    QueryPool<TraceQuery> traceQueries;
    const CircleQuery* lastCircleQuery = nullptr;
    const TraceQuery* lastTraceQuery = nullptr;
    Vorn::SmartPtr<Vorn::Lua> lua;
};

// A Lua-side cursor over the obstacles (owned by Lua). GetNext gives the obstacle under it and moves on; nothing
// at the end, and nothing once the manager is gone.
class ObstacleIterator : public Vorn::LunarObject {
public:
    explicit ObstacleIterator(LiveList<Obstacle>* list) : cursor(list) {}

    int GetNext(lua_State* L);

    static const char className[];
    static const Vorn::Lunar<ObstacleIterator>::MethodEntry methods[];

private:
    LiveList<Obstacle>::Cursor cursor;
};

} // namespace KrellixAI
