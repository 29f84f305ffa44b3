// The root's deferred layout against the nodes laid out at every change: a tree laid out after each insertion
// re-lays its nodes at every growth, as it always did, while its twin only logs until a query or a reader of the
// nodes comes. Both must answer every query alike, in the same order, and end with the same nodes and lists.
#include "game/scene/collisions/OBB2.h"
#include "game/scene/collisions/Segment2.h"
#include "game/scene/space/QuadTreeNode.h"
#include "tests/game/scene/GeometryOracle.h"
#include "tests/game/scene/QuadTreeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace KrellixAI::Scene;

namespace {

using SceneTest::AddTo;
using SceneTest::Found;
using SceneTest::Thing;

// The nodes in walk order, each with its place, exact bounds and its list, objects named by their order of coming.
std::string Describe(const QuadTreeNode& tree, const std::map<const void*, int>& names) {
    std::string text;
    auto walk = [&](auto&& self, const QuadTreeNode* node, int index) -> void {
        char line[160];
        std::snprintf(line, sizeof line, "%*s[%d] d%u %a %a %a %a:", int(node->depth), "", index, node->depth,
                      double(node->bounds.centre.x), double(node->bounds.centre.y), double(node->bounds.halfSize.x),
                      double(node->bounds.halfSize.y));
        text += line;
        for (const QuadTreeNode::Entry* entry = node->entries; entry; entry = entry->next)
            text += " " + std::to_string(names.at(entry->object));
        text += "\n";
        for (int i = 3; i >= 0; --i) {
            if (node->children[i])
                self(self, node->children[i], i);
        }
    };
    walk(walk, &tree, 0);
    text += "outliers:";
    for (const QuadTreeNode::Entry* entry = tree.GetOutliers(); entry; entry = entry->next)
        text += " " + std::to_string(names.at(entry->object));
    return text;
}

// Two trees given the same objects; `laid` is laid out after every change.
class Twins {
public:
    explicit Twins(float reach) : lazy(1, reach), laid(1, reach) {}

    void Add(std::unique_ptr<BoundingArea> shape) {
        things.push_back(std::make_unique<Thing>(std::move(shape)));
        names[things.back().get()] = int(things.size()) - 1;
        AddTo(lazy, things.back().get());
        AddTo(laid, things.back().get());
        laid.LayOut();
    }

    // Both trees answer alike and in the same order; false (with a failure) at the first difference.
    bool AgreeOn(const BoundingArea& probe, const Ray2& line, const std::string& where) {
        const Found a = SceneTest::AreaQuery(lazy, probe), b = SceneTest::AreaQuery(laid, probe);
        EXPECT_EQ(a, b) << where << ": area query";
        const ObjectRayTraceQuery c = SceneTest::TraceQuery(lazy, line, true);
        const ObjectRayTraceQuery d = SceneTest::TraceQuery(laid, line, true);
        EXPECT_EQ(c.hits, d.hits) << where << ": trace";
        EXPECT_EQ(c.records.size(), d.records.size()) << where << ": trace records";
        return a == b && c.hits == d.hits;
    }

    void CheckSameNodes(const std::string& where) {
        lazy.LayOut();
        EXPECT_EQ(Describe(lazy, names), Describe(laid, names)) << where;
        EXPECT_EQ(lazy.GetNodeCount(), laid.GetNodeCount()) << where;
    }

    // Takes every entry out of both trees and puts them back in the order they came out.
    void GatherAndRefill() {
        for (QuadTreeNode* tree : {&lazy, &laid}) {
            QuadTreeNode::Entry* chain = nullptr;
            tree->GatherEntries(&chain);
            while (chain) {
                QuadTreeNode::Entry* next = chain->next;
                tree->Insert(chain);
                chain = next;
            }
        }
    }

    QuadTreeNode lazy, laid;
    std::vector<std::unique_ptr<Thing>> things;
    std::map<const void*, int> names;
};

std::unique_ptr<BoundingArea> RandomShape(Oracle::Generator& gen, Vector<float> at, float size) {
    switch (gen.rng() % 3) {
    case 0: return std::make_unique<AARect>(at, Vector<float>(gen.Uniform(0.1f, size), gen.Uniform(0.1f, size)));
    case 1: return std::make_unique<Circle>(at, gen.Uniform(0.1f, size));
    default: {
        auto box = std::make_unique<OBB2>();
        box->centre = at;
        box->baseHalfSize = Vector<float>(gen.Uniform(0.1f, size), gen.Uniform(0.1f, size));
        box->SetRotation(gen.Uniform(0, 6.2831853f));
        return box;
    }
    }
}

bool RandomProbe(Oracle::Generator& gen, Twins& twins, float range, const std::string& where) {
    std::unique_ptr<BoundingArea> probe = RandomShape(gen, gen.Point(range * 1.1f), range * 0.3f);
    const float angle = gen.Uniform(0, 6.2831853f);
    const Segment2 line(gen.Point(range * 1.1f), Vector<float>(std::cos(angle), std::sin(angle)),
                        gen.Uniform(1, range * 2));
    return twins.AgreeOn(*probe, line, where);
}

} // namespace

TEST(QuadTreeLayout, DeferredLayoutAnswersAndLaysOutAsTheTreeLaidAtEveryChange) {
    struct Field {
        const char* name;
        int count;
        float range;       // the field's half side at the start
        float spread;      // the field grows by this factor with each object, so objects outside grow the root
        float size;        // largest half size of an object
        int sharedSpot;    // every n-th object on one spot (many in one deepest list), 0 for none
        int noArea;        // every n-th object has no area (kept in the root's list), 0 for none
        int far;           // every n-th object lies beyond the reach, 0 for none
    };
    const Field scenes[] = {
        {"a map's few obstacles", 20, 600, 1.0f, 40, 0, 0, 0},
        {"growing outward past the exact growth", 60, 20, 1.08f, 5, 0, 0, 0},
        {"many on one spot", 40, 300, 1.0f, 10, 2, 0, 0},
        {"without areas and beyond the reach", 30, 400, 1.02f, 30, 0, 7, 9},
        {"too many to scan whole", 150, 800, 1.0f, 30, 0, 0, 0},
        {"large objects crossing the centre lines", 30, 100, 1.01f, 120, 0, 0, 0},
        // Bounds that stay empty grow again with every object: more growths than the log keeps.
        {"none with an area", 90, 100, 1.0f, 10, 0, 1, 0},
    };
    for (const Field& scene : scenes) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            Oracle::Generator gen(seed * 7919u);
            Twins twins(5000.0f);
            const bool queryBetween = seed % 2 == 0;
            float range = scene.range;
            bool agreed = true;
            for (int i = 0; i < scene.count && agreed; ++i) {
                range *= scene.spread;
                const std::string where = std::string(scene.name) + ", seed " + std::to_string(seed) + ", object " +
                                          std::to_string(i);
                if (scene.noArea && i % scene.noArea == scene.noArea - 1)
                    twins.Add(nullptr);
                else if (scene.far && i % scene.far == scene.far - 1)
                    twins.Add(std::make_unique<Circle>(gen.Point(1.0e5f), 3.0f));
                else if (scene.sharedSpot && i % scene.sharedSpot == 0)
                    twins.Add(std::make_unique<Circle>(Vector<float>(range * 0.31f, -range * 0.17f), 0.0f));
                else
                    twins.Add(RandomShape(gen, gen.Point(range), scene.size));
                // Half the runs ask between insertions, so a query after every few changes reads the log.
                if (queryBetween && gen.rng() % 3 == 0)
                    agreed = RandomProbe(gen, twins, range, where);
            }
            const std::string where = std::string(scene.name) + ", seed " + std::to_string(seed);
            for (int q = 0; q < 40 && agreed; ++q)
                agreed = RandomProbe(gen, twins, range, where + ", final query " + std::to_string(q));
            twins.CheckSameNodes(where);
            twins.GatherAndRefill();
            twins.CheckSameNodes(where + ", gathered and refilled");
            for (int q = 0; q < 10 && agreed; ++q)
                agreed = RandomProbe(gen, twins, range, where + ", refilled, query " + std::to_string(q));
        }
    }
}

namespace {

// A number attribute of one element's text; 0 when it has none.
float Attribute(const std::string& element, const std::string& name) {
    const std::size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? 0.0f : std::stof(element.substr(at + name.size() + 3));
}

// The colliders of a shipped map as the level adds them: circles, and rectangles swept along an edge.
std::vector<std::unique_ptr<BoundingArea>> MapColliders(const std::string& path, Vector<float>* size) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    const std::size_t map = xml.find("<map ");
    *size = map == std::string::npos ? Vector<float>(0, 0)
                                     : Vector<float>(Attribute(xml.substr(map, xml.find('>', map) - map), "width"),
                                                     Attribute(xml.substr(map, xml.find('>', map) - map), "height"));
    std::vector<std::unique_ptr<BoundingArea>> shapes;
    const std::size_t layer = xml.find("name=\"colliders\"");
    if (layer == std::string::npos)
        return shapes;
    const std::size_t layerEnd = xml.find("</Layer>", layer);
    for (std::size_t at = xml.find("<Obstacle ", layer); at < layerEnd; at = xml.find("<Obstacle ", at + 1)) {
        const std::string element = xml.substr(at, xml.find('>', at) - at);
        const Vector<float> place(Attribute(element, "x"), Attribute(element, "y"));
        if (element.find("type=\"circle\"") != std::string::npos) {
            shapes.push_back(std::make_unique<Circle>(place, Attribute(element, "r")));
        } else if (element.find("type=\"rectangle\"") != std::string::npos) {
            auto box = std::make_unique<OBB2>();
            box->SetSpan(place, Vector<float>(Attribute(element, "ex"), Attribute(element, "ey")), Attribute(element, "p"));
            shapes.push_back(std::move(box));
        }
    }
    return shapes;
}

} // namespace

TEST(QuadTreeLayout, ShippedMapsGiveTheSameAnswersInTheSameOrder) {
    int maps = 0;
    for (const auto& file : std::filesystem::directory_iterator(SCENE_MAPS_DIR)) {
        if (file.path().extension() != ".xml")
            continue;
        Vector<float> size;
        std::vector<std::unique_ptr<BoundingArea>> shapes = MapColliders(file.path().string(), &size);
        if (shapes.empty())
            continue;
        ++maps;
        Twins twins(65536.0f);
        for (auto& shape : shapes)
            twins.Add(std::move(shape));
        Oracle::Generator gen{unsigned(maps)};
        const float range = std::max(size.x, size.y) * 0.5f;
        const std::string where = file.path().filename().string();
        bool agreed = true;
        for (int q = 0; q < 200 && agreed; ++q) {
            // Around the map's middle, as entities, shots and lines of sight ask.
            const Vector<float> at = size * 0.5f + gen.Point(range);
            const Circle probe(at, q % 2 ? 40.0f : 10.0f);
            const float angle = gen.Uniform(0, 6.2831853f);
            const Segment2 line(size * 0.5f + gen.Point(range), Vector<float>(std::cos(angle), std::sin(angle)),
                                q % 2 ? 300.0f : 24.0f);
            agreed = twins.AgreeOn(probe, line, where + ", query " + std::to_string(q));
        }
        twins.CheckSameNodes(where);
    }
    EXPECT_GT(maps, 0) << "no map with colliders in " << SCENE_MAPS_DIR;
}
