// Obstacle queries against Box2D's dynamic AABB tree (b2DynamicTree, exact shape tests on its candidates) and a
// plain scan of the obstacles' boxes, at 20, 200 and 1,000 obstacles in a sparse field (4,000 x 4,000) and a dense
// one (2,000 x 2,000): circle queries as the blocked test and the obstacle avoidance ask them (radius 10 and 40),
// segment traces as shots and lines of sight ask them (length 24 and 300), and building the index over the same
// obstacles. Each benchmark runs its contenders in turns within the same run (Interleaved.h) and first checks
// that they give the same answers. The field "far" is the sparse one plus an obstacle far off the map.
// Also the root's growth: insertions along an outward spiral, each outside everything before it.
// Counters: <contender>_med and _min in ns per query (per obstacle for the builds and the growth), and the ratios
// to Box2D; the growth also counts the root's growths and the entries placed again.
#include "bench/BenchRun.h"
#include "bench/Interleaved.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/scene/space/QuadTreeNode.h"

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace KrellixAI;

namespace {

using Side = Scene::CollisionObject<Scene::BoundingArea>;

const int kQueries = 512;
enum Field { kSparse = 0, kDense = 1, kFar = 2 };

float FieldSide(int field) { return field == kDense ? 2000.0f : 4000.0f; }

// The obstacles of a field, made the same way for the manager and for the stand-alone builds.
struct ObstacleSpec {
    bool circle;
    Vector<float> at, edge;
    float size;
};

std::vector<ObstacleSpec> MakeField(int count, int field) {
    std::mt19937 rng(12345u + unsigned(count) * 7u + unsigned(field));
    const float side = FieldSide(field);
    std::uniform_real_distribution<float> place(0, side), size(10, 60), angle(0, 6.2831853f);
    std::vector<ObstacleSpec> specs;
    for (int i = 0; i < count; ++i) {
        ObstacleSpec spec{i % 2 == 1, Vector<float>(place(rng), place(rng)), Vector<float>(), 0};
        if (spec.circle) {
            spec.size = size(rng) * 0.5f;
        } else {
            float a = angle(rng), length = size(rng);
            spec.edge = Vector<float>(std::cos(a), std::sin(a)) * length;
            spec.size = size(rng);
        }
        specs.push_back(spec);
    }
    if (field == kFar)
        specs.push_back(ObstacleSpec{true, Vector<float>(4.29e9f, 0), Vector<float>(), 5});
    return specs;
}

std::unique_ptr<Obstacle> MakeObstacle(const ObstacleSpec& spec) {
    if (spec.circle)
        return std::make_unique<ObstacleCircle>(spec.at.x, spec.at.y, spec.size, false);
    return std::make_unique<ObstacleRectangle>(spec.at.x, spec.at.y, spec.edge, spec.size, false);
}

b2AABB BoxOf(const Scene::BoundingArea& area) {
    Vector<float> min, max;
    Scene::GetBoundingRect(area, min, max);
    b2AABB box;
    box.lowerBound.Set(min.x, min.y);
    box.upperBound.Set(max.x, max.y);
    return box;
}

// Box2D's tree over the obstacles' boxes; its candidates get the same exact tests as the manager's.
struct Box2DIndex {
    b2DynamicTree tree;
    const Scene::BoundingArea* probe = nullptr;
    const Scene::Segment2* segment = nullptr;
    std::vector<Side*> found;

    explicit Box2DIndex(const std::vector<Obstacle*>& obstacles) {
        for (Obstacle* obstacle : obstacles)
            tree.CreateProxy(BoxOf(*obstacle->GetShape()), static_cast<Side*>(obstacle));
    }
    Side* Object(int32 proxy) const { return static_cast<Side*>(tree.GetUserData(proxy)); }
    bool QueryCallback(int32 proxy) {
        Side* side = Object(proxy);
        if (probe->Intersects(*side->GetArea()))
            found.push_back(side);
        return true;
    }
    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        Side* side = Object(proxy);
        if (segment->Intersect(*side->GetArea(), nullptr))
            found.push_back(side);
        return input.maxFraction;   // keep going: every hit is wanted
    }
    const std::vector<Side*>& Circle(const Scene::Circle& circle) {
        found.clear();
        probe = &circle;
        tree.Query(this, BoxOf(circle));
        return found;
    }
    const std::vector<Side*>& Trace(const Scene::Segment2& line) {
        found.clear();
        segment = &line;
        b2RayCastInput input;
        input.p1.Set(line.origin.x, line.origin.y);
        Vector<float> end = line.origin + line.direction * line.length;
        input.p2.Set(end.x, end.y);
        input.maxFraction = 1.0f;
        tree.RayCast(this, input);
        return found;
    }
};

// The plain scan: every obstacle's box in one array, the exact test where the boxes meet.
struct ScanIndex {
    struct Item {
        Vector<float> min, max;
        Obstacle* obstacle;
    };
    std::vector<Item> items;
    std::vector<Side*> found;

    explicit ScanIndex(const std::vector<Obstacle*>& obstacles) {
        for (Obstacle* obstacle : obstacles) {
            Item item{{}, {}, obstacle};
            Scene::GetBoundingRect(*obstacle->GetShape(), item.min, item.max);
            items.push_back(item);
        }
    }
    template <class Exact>
    const std::vector<Side*>& Scan(const Vector<float>& min, const Vector<float>& max, Exact&& exact) {
        found.clear();
        for (const Item& item : items) {
            if (item.min.x > max.x || item.max.x < min.x || item.min.y > max.y || item.max.y < min.y)
                continue;
            if (exact(*item.obstacle->GetShape()))
                found.push_back(item.obstacle);
        }
        return found;
    }
    const std::vector<Side*>& Circle(const Scene::Circle& circle) {
        Vector<float> min, max;
        Scene::GetBoundingRect(circle, min, max);
        return Scan(min, max, [&](const Scene::BoundingArea& area) { return circle.Intersects(area); });
    }
    const std::vector<Side*>& Trace(const Scene::Segment2& line) {
        Vector<float> end = line.origin + line.direction * line.length;
        Vector<float> min(std::min(line.origin.x, end.x), std::min(line.origin.y, end.y));
        Vector<float> max(std::max(line.origin.x, end.x), std::max(line.origin.y, end.y));
        return Scan(min, max, [&](const Scene::BoundingArea& area) { return line.Intersect(area, nullptr); });
    }
};

// A field held by the obstacle manager, the same obstacles in Box2D's tree and in the scan, and the queries.
struct QueryField {
    Vorn::SmartPtr<ObstacleManager> manager;
    std::vector<Obstacle*> obstacles;
    std::unique_ptr<Box2DIndex> box2d;
    std::unique_ptr<ScanIndex> scan;
    std::vector<Scene::Circle> circles;
    std::vector<Scene::Segment2> segments;

    QueryField(int count, int field) : manager(new ObstacleManager(nullptr)) {
        for (const ObstacleSpec& spec : MakeField(count, field)) {
            obstacles.push_back(spec.circle ? static_cast<Obstacle*>(manager->AddCircle(spec.at.x, spec.at.y, spec.size, false))
                                            : manager->AddRectangle(spec.at.x, spec.at.y, spec.edge, spec.size, false));
        }
        box2d = std::make_unique<Box2DIndex>(obstacles);
        scan = std::make_unique<ScanIndex>(obstacles);
        const float side = FieldSide(field);
        std::mt19937 rng(777);
        std::uniform_real_distribution<float> place(-50, side + 50), angle(0, 6.2831853f);
        for (int i = 0; i < kQueries; ++i) {
            circles.emplace_back(Vector<float>(place(rng), place(rng)), i % 2 ? 40.0f : 10.0f);
            float a = angle(rng);
            segments.emplace_back(Vector<float>(place(rng), place(rng)), Vector<float>(std::cos(a), std::sin(a)),
                                  i % 2 ? 300.0f : 24.0f);
        }
    }

    static bool Same(std::vector<Side*> a, std::vector<Side*> b) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }

    // Whether the three agree on every query; counts what they found.
    bool Agree(long* hits) {
        *hits = 0;
        for (int i = 0; i < kQueries; ++i) {
            std::vector<Side*> ours = manager->QueryCircle(circles[i].centre, circles[i].radius)->results;
            if (!Same(ours, box2d->Circle(circles[i])) || !Same(ours, scan->Circle(circles[i])))
                return false;
            *hits += long(ours.size());
            const Scene::Segment2& s = segments[i];
            ours = manager->RayTrace(s.origin, s.direction, s.length, false)->hits;
            if (!Same(ours, box2d->Trace(s)) || !Same(ours, scan->Trace(s)))
                return false;
            *hits += long(ours.size());
        }
        return true;
    }
};

void Prepare(benchmark::State& state, QueryField& field) {
    long hits = 0;
    if (!field.Agree(&hits))
        state.SkipWithError("the contenders disagree");
    state.counters["found"] = double(hits);
}

void CircleQuery(benchmark::State& state) {
    QueryField field(int(state.range(0)), int(state.range(1)));
    Prepare(state, field);
    VornBench::Interleaved timing({"quad", "box2d", "scan"}, 1);
    std::size_t found = 0;
    for (auto _ : state) {
        timing.Round([&](std::size_t contender) {
            for (const Scene::Circle& circle : field.circles) {
                if (contender == 0)
                    found += field.manager->QueryCircle(circle.centre, circle.radius)->results.size();
                else if (contender == 1)
                    found += field.box2d->Circle(circle).size();
                else
                    found += field.scan->Circle(circle).size();
            }
        });
    }
    benchmark::DoNotOptimize(found);
    timing.Report(state, kQueries);
}

void RayTrace(benchmark::State& state) {
    QueryField field(int(state.range(0)), int(state.range(1)));
    Prepare(state, field);
    VornBench::Interleaved timing({"quad", "box2d", "scan"}, 1);
    std::size_t found = 0;
    for (auto _ : state) {
        timing.Round([&](std::size_t contender) {
            for (const Scene::Segment2& s : field.segments) {
                if (contender == 0)
                    found += field.manager->RayTrace(s.origin, s.direction, s.length, false)->hits.size();
                else if (contender == 1)
                    found += field.box2d->Trace(s).size();
                else
                    found += field.scan->Trace(s).size();
            }
        });
    }
    benchmark::DoNotOptimize(found);
    timing.Report(state, kQueries);
}

// Adds an object to a tree as its owner does.
void AddToTree(Scene::QuadTreeNode& tree, Scene::SceneObject<Scene::BoundingArea>* object) {
    if (!tree.InsertRoot(object))
        tree.Insert(new Scene::QuadTreeNode::Entry{object, nullptr});
}

// Building the index over a field's obstacles (made beforehand) and answering one query with it, so that work
// an index defers to its first query is counted; the index is destroyed within the measure.
void Build(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<Obstacle>> owned;
    std::vector<Obstacle*> obstacles;
    for (const ObstacleSpec& spec : MakeField(count, int(state.range(1)))) {
        owned.push_back(MakeObstacle(spec));
        obstacles.push_back(owned.back().get());
    }
    const Scene::Circle probe(Vector<float>(1000, 1000), 40);
    const int repeats = std::max(1, 8000 / count);
    VornBench::Interleaved timing({"quad", "box2d"}, 1);
    std::size_t found = 0;
    for (auto _ : state) {
        timing.Round([&](std::size_t contender) {
            for (int r = 0; r < repeats; ++r) {
                if (contender == 0) {
                    Scene::QuadTreeNode tree(1, ObstacleManager::kReach);
                    for (Obstacle* obstacle : obstacles)
                        AddToTree(tree, obstacle);
                    Scene::ObjectCollisionQuery query;
                    query.area = &probe;
                    Scene::QuadTreeNode::Traverse(&tree, Scene::QuadTreeNode::CollisionCallback, &query);
                    found += query.results.size();
                } else {
                    Box2DIndex index(obstacles);
                    found += index.Circle(probe).size();
                }
            }
        });
    }
    benchmark::DoNotOptimize(found);
    timing.Report(state, double(repeats) * count);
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

// Insertions along an outward spiral: each lies outside the root and grows it. Box2D's proxies in the same order
// beside it. A few rounds only: at 100,000 each takes a while.
void SpiralGrowth(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<Dot>> dots;
    for (int i = 0; i < count; ++i) {
        float angle = 0.1f * float(i), radius = 5.0f + 0.5f * float(i);
        dots.push_back(std::make_unique<Dot>(Vector<float>(radius * std::cos(angle), radius * std::sin(angle))));
    }
    VornBench::Interleaved timing({"quad", "box2d"}, 1);
    int grown = 0;
    uint64_t reinserted = 0;
    for (auto _ : state) {
        timing.Round([&](std::size_t contender) {
            if (contender == 0) {
                Scene::QuadTreeNode tree(1);
                grown = 0;
                for (const auto& dot : dots) {
                    if (tree.InsertRoot(dot.get()))
                        ++grown;
                    else
                        tree.Insert(new Scene::QuadTreeNode::Entry{dot.get(), nullptr});
                }
                reinserted = tree.GetReinsertions();
            } else {
                b2DynamicTree tree;
                for (const auto& dot : dots)
                    tree.CreateProxy(BoxOf(dot->circle), dot.get());
            }
        });
    }
    state.counters["root_growths"] = grown;
    state.counters["reinsertions"] = double(reinserted);
    timing.Report(state, count);
}

void GridArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"obstacles", "field"});
    for (int field : {kSparse, kDense})
        for (int count : {20, 200, 1000})
            b->Args({count, field});
    b->Args({1000, kFar});
}

} // namespace

BENCHMARK(CircleQuery)->Apply(GridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(RayTrace)->Apply(GridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(Build)->Apply(GridArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpiralGrowth)
    ->ArgName("insertions")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(VornBench::SmokeOr(5, 1));
