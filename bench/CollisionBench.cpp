// Obstacle queries of a level per frame: 300 moving entities each asking one circle query (the blocked test) or
// one segment trace (line of sight), over 50, 200 and 1,000 obstacles. The obstacle manager's quad tree against
// a brute-force scan and against Box2D's dynamic AABB tree (exact shape tests on its candidates), and the quad tree
// with one obstacle far off the map. Also the cost of growing the quad tree's root: 10,000 insertions spread over
// an area that keeps growing.
#include "game/obstacle/ObstacleManager.h"
#include "game/scene/space/QuadTreeNode.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

const int kEntities = 300;
const float kMapSize = 2000.0f;
const float kEntityRadius = 10.0f;
const float kSightLength = 300.0f;

struct Entity {
    Vector<float> position;
    Vector<float> velocity;
};

// A level's obstacles and entities, the same for every contender.
struct Level {
    Vorn::SmartPtr<ObstacleManager> manager;
    std::vector<const Scene::BoundingArea*> shapes;
    std::vector<Entity> entities;

    explicit Level(int obstacles) : manager(new ObstacleManager(nullptr)) {
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> place(0, kMapSize), size(10, 60), unit(-1, 1);
        for (int i = 0; i < obstacles; ++i) {
            Obstacle* added = (i % 2) ? static_cast<Obstacle*>(manager->AddCircle(place(rng), place(rng), size(rng) * 0.5f, false))
                                      : manager->AddRectangle(place(rng), place(rng), Vector<float>(unit(rng), unit(rng)) * size(rng), size(rng), false);
            shapes.push_back(added->GetShape());
        }
        for (int i = 0; i < kEntities; ++i)
            entities.push_back(Entity{Vector<float>(place(rng), place(rng)), Vector<float>(unit(rng), unit(rng)) * 3.0f});
    }

    // One fixed step of movement, bouncing at the map's edges.
    void Move() {
        for (Entity& e : entities) {
            e.position += e.velocity;
            if (e.position.x < 0 || e.position.x > kMapSize)
                e.velocity.x = -e.velocity.x;
            if (e.position.y < 0 || e.position.y > kMapSize)
                e.velocity.y = -e.velocity.y;
        }
    }

    Vector<float> SightDirection(int i) const {
        const Entity& target = entities[(i + 1) % entities.size()];
        Vector<float> d = target.position - entities[i].position;
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        return length > 0 ? d / length : Vector<float>(1, 0);
    }
};

b2AABB BoxOf(const Scene::BoundingArea& area) {
    Vector<float> min, max;
    Scene::GetBoundingRect(area, min, max);
    b2AABB box;
    box.lowerBound.Set(min.x, min.y);
    box.upperBound.Set(max.x, max.y);
    return box;
}

// Box2D's tree over the same shapes; candidates get the same exact tests as the quad tree's.
struct Box2DIndex {
    b2DynamicTree tree;
    const std::vector<const Scene::BoundingArea*>* shapes;
    const Scene::BoundingArea* probe = nullptr;
    const Scene::Segment2* segment = nullptr;
    int found = 0;

    explicit Box2DIndex(const std::vector<const Scene::BoundingArea*>& all) : shapes(&all) {
        for (std::size_t i = 0; i < all.size(); ++i)
            tree.CreateProxy(BoxOf(*all[i]), reinterpret_cast<void*>(i));
    }
    const Scene::BoundingArea& Shape(int32 proxy) const {
        return *(*shapes)[reinterpret_cast<std::size_t>(tree.GetUserData(proxy))];
    }
    bool QueryCallback(int32 proxy) {
        if (probe->Intersects(Shape(proxy)))
            ++found;
        return true;
    }
    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        if (segment->Intersect(Shape(proxy), nullptr))
            ++found;
        return input.maxFraction;   // keep going: every hit is wanted
    }
};

void CircleQuadTree(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.Move();
        std::size_t found = 0;
        for (const Entity& e : level.entities)
            found += level.manager->QueryCircle(e.position, kEntityRadius)->results.size();
        benchmark::DoNotOptimize(found);
    }
}

// The same queries once the level also holds one obstacle far off the map (a damaged map or script): kept out of
// the tree's bounds, it must cost the others next to nothing.
void CircleQuadTreeFarObstacle(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    level.manager->AddCircle(4.29e9f, 0, 5, false);
    for (auto _ : state) {
        level.Move();
        std::size_t found = 0;
        for (const Entity& e : level.entities)
            found += level.manager->QueryCircle(e.position, kEntityRadius)->results.size();
        benchmark::DoNotOptimize(found);
    }
}

void CircleBruteForce(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    Scene::Circle probe(0, 0, kEntityRadius);
    for (auto _ : state) {
        level.Move();
        std::size_t found = 0;
        for (const Entity& e : level.entities) {
            probe.centre = e.position;
            for (const Scene::BoundingArea* shape : level.shapes)
                found += probe.Intersects(*shape);
        }
        benchmark::DoNotOptimize(found);
    }
}

void CircleBox2D(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    Box2DIndex index(level.shapes);
    Scene::Circle probe(0, 0, kEntityRadius);
    index.probe = &probe;
    for (auto _ : state) {
        level.Move();
        index.found = 0;
        for (const Entity& e : level.entities) {
            probe.centre = e.position;
            index.tree.Query(&index, BoxOf(probe));
        }
        benchmark::DoNotOptimize(index.found);
    }
}

void RayQuadTree(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.Move();
        std::size_t found = 0;
        for (int i = 0; i < kEntities; ++i)
            found += level.manager->RayTrace(level.entities[i].position, level.SightDirection(i), kSightLength, false)->hits.size();
        benchmark::DoNotOptimize(found);
    }
}

void RayBruteForce(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.Move();
        std::size_t found = 0;
        for (int i = 0; i < kEntities; ++i) {
            Scene::Segment2 segment(level.entities[i].position, level.SightDirection(i), kSightLength);
            for (const Scene::BoundingArea* shape : level.shapes)
                found += segment.Intersect(*shape, nullptr);
        }
        benchmark::DoNotOptimize(found);
    }
}

void RayBox2D(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    Box2DIndex index(level.shapes);
    for (auto _ : state) {
        level.Move();
        index.found = 0;
        for (int i = 0; i < kEntities; ++i) {
            Scene::Segment2 segment(level.entities[i].position, level.SightDirection(i), kSightLength);
            index.segment = &segment;
            b2RayCastInput input;
            input.p1.Set(segment.origin.x, segment.origin.y);
            Vector<float> end = segment.origin + segment.direction * kSightLength;
            input.p2.Set(end.x, end.y);
            input.maxFraction = 1.0f;
            index.tree.RayCast(&index, input);
        }
        benchmark::DoNotOptimize(index.found);
    }
}

// A scene object for the growth measurement.
class Dot : public Scene::SceneObject<Scene::BoundingArea> {
public:
    explicit Dot(Vector<float> at) : circle(at, 2) {}
    const Scene::BoundingArea* GetArea() const override { return &circle; }
    Scene::CollisionObject<Scene::BoundingArea>* GetCollisionObject() override { return this; }
    Scene::RenderObject<Scene::BoundingArea>* GetRenderObject() override { return nullptr; }
    Scene::Circle circle;
};

// 10,000 insertions along an outward spiral: nearly every one lies outside the root, grows it and refills the
// whole tree. With "inside" the same objects arrive largest radius first, so the root grows only a few times.
void RootGrowth(benchmark::State& state) {
    const int count = 10000;
    std::vector<std::unique_ptr<Dot>> dots;
    for (int i = 0; i < count; ++i) {
        float angle = 0.1f * static_cast<float>(i), radius = 5.0f + 0.5f * static_cast<float>(i);
        dots.push_back(std::make_unique<Dot>(Vector<float>(radius * std::cos(angle), radius * std::sin(angle))));
    }
    bool outward = state.range(0) == 1;
    for (auto _ : state) {
        Scene::QuadTreeNode tree(1);
        int grown = 0;
        for (int i = 0; i < count; ++i) {
            Dot* dot = dots[outward ? i : count - 1 - i].get();
            if (tree.InsertRoot(dot))
                ++grown;
            else
                tree.Insert(new Scene::QuadTreeNode::Entry{dot, nullptr});
        }
        state.counters["root_growths"] = grown;
    }
}

} // namespace

BENCHMARK(CircleQuadTree)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CircleQuadTreeFarObstacle)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CircleBruteForce)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CircleBox2D)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayQuadTree)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayBruteForce)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayBox2D)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RootGrowth)->ArgName("outward")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
