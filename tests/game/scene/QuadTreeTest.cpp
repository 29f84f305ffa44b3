#include "game/scene/collisions/Segment2.h"
#include "game/scene/space/QuadTreeNode.h"
#include "tests/game/scene/GeometryOracle.h"
#include "tests/game/scene/QuadTreeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

using namespace KrellixAI::Scene;

namespace {

using SceneTest::Thing;

class QuadTree : public ::testing::Test {
protected:
    KrellixAI::Scene::QuadTreeNode tree{1};
    std::vector<std::unique_ptr<Thing>> things;
    Oracle::Generator gen{2024};

    Thing* Add(std::unique_ptr<BoundingArea> shape) {
        things.push_back(std::make_unique<Thing>(std::move(shape)));
        Thing* thing = things.back().get();
        SceneTest::AddTo(tree, thing);
        return thing;
    }

    std::unique_ptr<BoundingArea> RandomShape(float range, float size) {
        switch (gen.rng() % 3) {
        case 0: return std::make_unique<AARect>(gen.Point(range), Vector<float>(gen.Uniform(0.1f, size), gen.Uniform(0.1f, size)));
        case 1: return std::make_unique<Circle>(gen.Point(range), gen.Uniform(0.1f, size));
        default: {
            auto box = std::make_unique<OBB2>();
            box->centre = gen.Point(range);
            box->baseHalfSize = Vector<float>(gen.Uniform(0.1f, size), gen.Uniform(0.1f, size));
            box->SetRotation(gen.Uniform(0, 6.2831853f));
            return box;
        }
        }
    }

    std::vector<CollisionObject<BoundingArea>*> Query(const BoundingArea& area) {
        return SceneTest::AreaQuery(tree, area);
    }

    std::vector<CollisionObject<BoundingArea>*> BruteQuery(const BoundingArea& area) {
        std::vector<CollisionObject<BoundingArea>*> found;
        for (auto& thing : things) {
            if (area.Intersects(*thing->area))
                found.push_back(thing.get());
        }
        return found;
    }

    ObjectRayTraceQuery Trace(const Ray2& ray, bool records) { return SceneTest::TraceQuery(tree, ray, records); }

    std::vector<CollisionObject<BoundingArea>*> BruteTrace(const Ray2& ray) {
        std::vector<CollisionObject<BoundingArea>*> found;
        for (auto& thing : things) {
            if (ray.Intersect(*thing->area, nullptr))
                found.push_back(thing.get());
        }
        return found;
    }

    static std::set<CollisionObject<BoundingArea>*> AsSet(const std::vector<CollisionObject<BoundingArea>*>& list) {
        std::set<CollisionObject<BoundingArea>*> set(list.begin(), list.end());
        EXPECT_EQ(set.size(), list.size()) << "an object was reported twice";
        return set;
    }

    // Each object sits in exactly one node, whose bounds hold its box while no quadrant of it does; depth <= 10.
    void CheckInvariants() {
        tree.LayOut();
        std::vector<const QuadTreeNode*> stack{&tree};
        std::multiset<const void*> seen;
        while (!stack.empty()) {
            const QuadTreeNode* node = stack.back();
            stack.pop_back();
            EXPECT_LE(node->depth, QuadTreeNode::kMaxDepth);
            for (const QuadTreeNode::Entry* entry = node->entries; entry; entry = entry->next) {
                seen.insert(entry->object);
                Vector<float> min, max;
                GetBoundingRect(*entry->object->GetCollisionObject()->GetArea(), min, max);
                // The bounds come from centre and half size, so a box that defined them may stick out by rounding.
                float slack = 1e-5f * (std::fabs(node->bounds.centre.x) + std::fabs(node->bounds.centre.y) +
                                       node->bounds.halfSize.x + node->bounds.halfSize.y);
                EXPECT_TRUE(min.x >= node->bounds.min.x - slack && min.y >= node->bounds.min.y - slack &&
                            max.x <= node->bounds.max.x + slack && max.y <= node->bounds.max.y + slack)
                    << "object outside its node at depth " << node->depth;
                if (node->depth < QuadTreeNode::kMaxDepth) {
                    Vector<float> h = node->bounds.halfSize * 0.5f;
                    for (int q = 0; q < 4; ++q) {
                        Vector<float> c = node->bounds.centre + Vector<float>((q & 1) ? h.x : -h.x, (q & 2) ? h.y : -h.y);
                        bool held = min.x >= c.x - h.x && max.x <= c.x + h.x && min.y >= c.y - h.y && max.y <= c.y + h.y;
                        EXPECT_FALSE(held) << "object could go deeper at depth " << node->depth;
                    }
                }
            }
            for (int i = 0; i < 4; ++i) {
                if (node->children[i]) {
                    EXPECT_EQ(node->children[i]->depth, node->depth + 1);
                    stack.push_back(node->children[i]);
                }
            }
        }
        EXPECT_EQ(seen.size(), things.size());
        for (auto& thing : things) {
            EXPECT_EQ(seen.count(thing.get()), 1u);
        }
        CheckNodesAreNeeded();
    }

    // Every node the tree keeps is reachable from the root and holds an entry in its subtree: a rebuild frees
    // the nodes its new layout leaves empty.
    void CheckNodesAreNeeded() {
        std::size_t reachable = 0;
        std::function<bool(const QuadTreeNode*)> occupied = [&](const QuadTreeNode* node) {
            ++reachable;
            bool any = node->entries != nullptr;
            for (const QuadTreeNode* child : node->children) {
                if (child && occupied(child))
                    any = true;
                else if (child)
                    ADD_FAILURE() << "an empty node at depth " << child->depth;
            }
            return any;
        };
        occupied(&tree);
        EXPECT_EQ(reachable, tree.GetNodeCount());
    }

    // The objects a shape overlaps in the order the tree's walk meets them: each node's list from its head, a
    // node before its children, children 3 down to 0, then the outliers newest first.
    std::vector<CollisionObject<BoundingArea>*> WalkOrder(const BoundingArea& area) {
        struct Walk {
            const BoundingArea* area;
            std::vector<CollisionObject<BoundingArea>*> found;
        } walk{&area, {}};
        auto visit = [](QuadTreeNode* node, void* data) {
            auto* w = static_cast<Walk*>(data);
            for (QuadTreeNode::Entry* e = node->entries; e; e = e->next) {
                if (w->area->Intersects(*e->object->GetCollisionObject()->GetArea()))
                    w->found.push_back(e->object->GetCollisionObject());
            }
            return false;
        };
        QuadTreeNode::Traverse(&tree, visit, &walk);
        for (const QuadTreeNode::Entry* e = tree.GetOutliers(); e; e = e->next) {
            if (area.Intersects(*e->object->GetCollisionObject()->GetArea()))
                walk.found.push_back(e->object->GetCollisionObject());
        }
        return walk.found;
    }

    void CompareQueriesWithBruteForce(int queries, float range) {
        for (int i = 0; i < queries; ++i) {
            std::unique_ptr<BoundingArea> area = RandomShape(range, range * 0.3f);
            EXPECT_EQ(AsSet(Query(*area)), AsSet(BruteQuery(*area))) << "query " << i << " kind " << area->kind;

            float angle = gen.Uniform(0, 6.2831853f);
            Segment2 segment(gen.Point(range * 1.2f), Vector<float>(std::cos(angle), std::sin(angle)), gen.Uniform(1, range * 2));
            Ray2 ray(segment.origin, segment.direction);
            for (const Ray2* line : {static_cast<const Ray2*>(&segment), static_cast<const Ray2*>(&ray)}) {
                ObjectRayTraceQuery plain = Trace(*line, false);
                EXPECT_EQ(AsSet(plain.hits), AsSet(BruteTrace(*line))) << "trace " << i << (line == &segment ? " segment " : " ray ") << line->origin.x << "," << line->origin.y << " d " << line->direction.x << "," << line->direction.y;
                ObjectRayTraceQuery recorded = Trace(*line, true);
                EXPECT_EQ(recorded.records.size(), recorded.hits.size());
                for (const RayHitList& list : recorded.records) {
                    EXPECT_FALSE(list.records.empty());
                }
            }
        }
    }
};

} // namespace

TEST_F(QuadTree, EmptyTreeFindsNothing) {
    Circle circle(0, 0, 100);
    EXPECT_TRUE(Query(circle).empty());
    EXPECT_TRUE(Trace(Ray2(Vector<float>(0, 0), Vector<float>(1, 0)), true).hits.empty());
}

TEST_F(QuadTree, FirstObjectDefinesTheRoot) {
    Thing* first = Add(std::make_unique<Circle>(5, 5, 2));
    tree.LayOut();
    EXPECT_EQ(tree.bounds.min, Vector<float>(3, 3));
    EXPECT_EQ(tree.bounds.max, Vector<float>(7, 7));
    ASSERT_NE(tree.entries, nullptr);
    EXPECT_EQ(tree.entries->object, first);
    EXPECT_EQ(tree.entries->next, nullptr);
    for (QuadTreeNode* child : tree.children) {
        EXPECT_EQ(child, nullptr);
    }
}

TEST_F(QuadTree, PointObjectSinksToTheDeepestLevelThroughChildZero) {
    Add(std::make_unique<Circle>(5, 5, 0));
    tree.LayOut();
    const QuadTreeNode* node = &tree;
    while (node->children[0]) {
        EXPECT_EQ(node->children[1], nullptr);
        node = node->children[0];
    }
    EXPECT_EQ(node->depth, QuadTreeNode::kMaxDepth);
    EXPECT_NE(node->entries, nullptr);
}

TEST_F(QuadTree, QuadrantsHoldTouchingBoxesAndNodesKeepCrossingOnes) {
    Add(std::make_unique<AARect>(0, 0, 8, 8));    // root from -8 to 8
    Thing* corner = Add(std::make_unique<AARect>(-6, -6, 2, 2));      // touches the outer edges of quadrant 0
    Thing* crossing = Add(std::make_unique<AARect>(0, 0, 1, 1));      // crosses the centre lines
    tree.LayOut();
    ASSERT_NE(tree.children[0], nullptr);
    bool inChild = false;
    for (auto* e = tree.children[0]->entries; e; e = e->next)
        inChild |= e->object == corner;
    for (const QuadTreeNode* n = tree.children[0]; n && !inChild; n = n->children[0])
        for (auto* e = n->entries; e; e = e->next)
            inChild |= e->object == corner;
    EXPECT_TRUE(inChild);
    bool inRoot = false;
    for (auto* e = tree.entries; e; e = e->next)
        inRoot |= e->object == crossing;
    EXPECT_TRUE(inRoot);
}

TEST_F(QuadTree, DeepestNodeSharesOneList) {
    for (int i = 0; i < 20; ++i)
        Add(std::make_unique<Circle>(1, 1, 0));
    Add(std::make_unique<Circle>(0, 0, 0));
    Add(std::make_unique<Circle>(4, 4, 0));
    CheckInvariants();
}

TEST_F(QuadTree, QueriesEqualBruteForceInRandomScenes) {
    for (int n : {1, 10, 100, 600}) {
        things.clear();
        tree.~QuadTreeNode();
        new (&tree) QuadTreeNode(1);
        for (int i = 0; i < n; ++i)
            Add(RandomShape(500, 30));
        CheckInvariants();
        CompareQueriesWithBruteForce(300, 500);
    }
}

TEST_F(QuadTree, GrowingTheRootKeepsEveryEarlierAnswer) {
    // Objects spread over a growing area, so most insertions grow the root and re-lay the tree.
    float range = 10;
    for (int i = 0; i < 400; ++i) {
        range *= 1.01f;
        Add(RandomShape(range, 5));
        if (i % 40 == 0) {
            CheckInvariants();
            CompareQueriesWithBruteForce(30, range);
        }
    }
    CheckInvariants();
    CompareQueriesWithBruteForce(300, range);
}

TEST_F(QuadTree, RelayoutDerivesEveryNodeFromTheRoot) {
    for (int i = 0; i < 200; ++i)
        Add(RandomShape(100, 3));
    tree.bounds.Set(Vector<float>(10, 20), Vector<float>(400, 200));
    tree.Relayout();
    std::vector<const QuadTreeNode*> stack{&tree};
    while (!stack.empty()) {
        const QuadTreeNode* node = stack.back();
        stack.pop_back();
        for (int q = 0; q < 4; ++q) {
            const QuadTreeNode* child = node->children[q];
            if (!child)
                continue;
            Vector<float> h = node->bounds.halfSize * 0.5f;
            EXPECT_EQ(child->bounds.halfSize, h);
            EXPECT_EQ(child->bounds.centre, node->bounds.centre + Vector<float>((q & 1) ? h.x : -h.x, (q & 2) ? h.y : -h.y));
            EXPECT_EQ(child->bounds.min, child->bounds.centre - h);
            stack.push_back(child);
        }
    }
}

TEST_F(QuadTree, GatherEntriesEmptiesTheTreeIntoOneChain) {
    for (int i = 0; i < 100; ++i)
        Add(RandomShape(100, 3));
    QuadTreeNode::Entry* chain = nullptr;
    QuadTreeNode::Entry* last = tree.GatherEntries(&chain);
    int count = 0;
    QuadTreeNode::Entry* walked = nullptr;
    for (QuadTreeNode::Entry* e = chain; e; e = e->next, ++count)
        walked = e;
    EXPECT_EQ(count, 100);
    EXPECT_EQ(last, walked);
    // Put them back so the tree frees them.
    while (chain) {
        QuadTreeNode::Entry* next = chain->next;
        tree.Insert(chain);
        chain = next;
    }
    CheckInvariants();
}

TEST_F(QuadTree, TouchingQueryFollowsThePairRules) {
    Thing* stored = Add(std::make_unique<Circle>(0, 0, 1));
    Add(std::make_unique<Circle>(50, 50, 1));
    EXPECT_TRUE(Query(Circle(2, 0, 1)).empty());                 // circles touching: no overlap
    EXPECT_EQ(Query(AARect(2, 0, 1, 1)).size(), 1u);           // rectangle touching a circle: overlap
    EXPECT_EQ(Query(AARect(2, 0, 1, 1)).front(), stored);
}

TEST_F(QuadTree, ObjectsBeyondTheReachOrNotFiniteLeaveTheBoundsAlone) {
    tree.~QuadTreeNode();
    new (&tree) QuadTreeNode(1, 1000.0f);
    for (int i = 0; i < 100; ++i)
        Add(RandomShape(500, 30));
    const Vector<float> min = tree.bounds.min, max = tree.bounds.max;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Thing* far = Add(std::make_unique<Circle>(4.29e9f, 0, 5));
    Add(std::make_unique<Circle>(0, 0, 1.0e6f));   // reaches past the reach, and over every other object
    CompareQueriesWithBruteForce(100, 500);
    EXPECT_EQ(Query(Circle(4.29e9f, 0, 10)), (std::vector<CollisionObject<BoundingArea>*>{far}));
    // Where the numbers are NaN or at the end of the float range the exact tests themselves give no sound answer,
    // so these join after the comparison: they must only leave the bounds alone.
    Add(std::make_unique<Circle>(nan, 0, 5));
    Add(std::make_unique<Circle>(FLT_MAX, FLT_MAX, 1));
    EXPECT_EQ(tree.bounds.min, min);
    EXPECT_EQ(tree.bounds.max, max);
    int outliers = 0;
    for (const QuadTreeNode::Entry* entry = tree.GetOutliers(); entry; entry = entry->next)
        ++outliers;
    EXPECT_EQ(outliers, 4);
    Segment2 toFar(Vector<float>(4.29e9f - 2000.0f, 0), Vector<float>(1, 0), 4000.0f);
    std::vector<CollisionObject<BoundingArea>*> hits = Trace(toFar, false).hits;
    EXPECT_NE(std::find(hits.begin(), hits.end(), far), hits.end());

    // A tree that has only the default reach keeps its bounds finite too.
    QuadTreeNode plain(1);
    Thing damaged(std::make_unique<Circle>(nan, nan, 5));
    Thing ordinary(std::make_unique<Circle>(10, 10, 5));
    for (Thing* thing : {&damaged, &ordinary}) {
        if (!plain.InsertRoot(thing))
            plain.Insert(new QuadTreeNode::Entry{thing, nullptr});
    }
    EXPECT_EQ(plain.bounds.min, Vector<float>(5, 5));
    EXPECT_EQ(plain.bounds.max, Vector<float>(15, 15));
}

TEST_F(QuadTree, GrowingWhileSmallFreesTheNodesTheNewLayoutLeavesEmpty) {
    // A cluster deep in the first layout, then an object far off: the regrown layout puts the cluster a few
    // levels higher, and the deep chain it left must not stay behind.
    for (int i = 0; i < 12; ++i)
        Add(std::make_unique<Circle>(100.0f + float(i), 100.0f, 0.25f));
    Add(std::make_unique<Circle>(0.0f, 0.0f, 0.5f));
    Add(std::make_unique<Circle>(5000.0f, 5000.0f, 1.0f));
    CheckInvariants();
    std::size_t nodes = tree.GetNodeCount();
    // A query leaves the tree as it is.
    Query(Circle(100, 100, 50));
    EXPECT_EQ(tree.GetNodeCount(), nodes);
}

TEST_F(QuadTree, GrowthWhileSmallReinsertsInTheOrderTheTreeWasWalked) {
    Thing* a = Add(std::make_unique<AARect>(0, 0, 10, 10));   // defines the root
    Thing* b = Add(std::make_unique<AARect>(0, 0, 5, 5));     // crosses the centre lines: the root's list, first
    EXPECT_EQ(Query(Circle(0, 0, 1)), (std::vector<CollisionObject<BoundingArea>*>{b, a}));
    // Growing gathers [b, a] and pushes each back at the head, then the newcomer: c, a, b.
    Thing* c = Add(std::make_unique<AARect>(0, 0, 20, 20));
    EXPECT_EQ(Query(Circle(0, 0, 1)), (std::vector<CollisionObject<BoundingArea>*>{c, a, b}));
}

TEST_F(QuadTree, QueriesReportInTheOrderOfTheWalk) {
    // Small trees are scanned whole, large ones walked by cells; both keep the walk's order.
    for (int n : {20, 200, 1000}) {
        things.clear();
        tree.~QuadTreeNode();
        new (&tree) QuadTreeNode(1, 1000.0f);
        for (int i = 0; i < n; ++i)
            Add(RandomShape(500, 30));
        Add(std::make_unique<Circle>(5000.0f, 0.0f, 5.0f));   // an outlier, reported last
        for (int i = 0; i < 100; ++i) {
            std::unique_ptr<BoundingArea> area = RandomShape(520, 120);
            EXPECT_EQ(Query(*area), WalkOrder(*area)) << n << " objects, query " << i;
        }
    }
}

TEST_F(QuadTree, GrowingAlongASpiralDoesNotReinsertEverything) {
    // Each object lies outside all before it, so each one grows the root. Re-inserting every stored entry on
    // each growth would place about count^2 / 2 entries again.
    const int count = 10000;
    for (int i = 0; i < count; ++i) {
        float angle = 0.1f * float(i), radius = 5.0f + 0.5f * float(i);
        Add(std::make_unique<Circle>(radius * std::cos(angle), radius * std::sin(angle), 2.0f));
    }
    EXPECT_LE(tree.GetReinsertions(), uint64_t(4 * count));
    CheckInvariants();
    // Circle queries only: at this scale the segment's exact test with a circle far behind its origin is not
    // sound, which the traces of the other scenes check within their range.
    for (int i = 0; i < 300; ++i) {
        Circle probe(gen.Point(5200), gen.Uniform(1, 400));
        EXPECT_EQ(Query(probe), WalkOrder(probe));
        EXPECT_EQ(AsSet(Query(probe)), AsSet(BruteQuery(probe)));
    }
}

TEST_F(QuadTree, DoublingKeepsTheOrderOfEarlierAnswers) {
    for (int i = 0; i < 300; ++i)
        Add(RandomShape(100, 5));
    std::vector<std::unique_ptr<BoundingArea>> areas;
    std::vector<std::vector<CollisionObject<BoundingArea>*>> before;
    for (int i = 0; i < 50; ++i) {
        areas.push_back(RandomShape(100, 40));
        before.push_back(Query(*areas.back()));
    }
    const uint64_t reinserted = tree.GetReinsertions();
    Add(std::make_unique<Circle>(3000.0f, -2000.0f, 1.0f));   // several doublings away
    EXPECT_EQ(tree.GetReinsertions(), reinserted) << "a doubling placed stored entries again";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_EQ(Query(*areas[i]), before[i]) << "query " << i;
    }
    CheckInvariants();
}
