#pragma once
// Scene::RayHit and Scene::RayHitList: the intersection records of a ray or segment with a shape. The caller
// makes the list, sets its mode and reads the records after the call; the intersection operations only append,
// in parameter order (entry first). Main thread only.

#include "engine/graphics/surface/Vector.h"

#include <vector>

namespace KrellixAI::Scene {

struct RayHit {
    Vector<float> point;
    Vector<float> normal;   // (0, 0) when no normal was asked for or none is defined
};

struct RayHitList {
    static constexpr unsigned kNormals = 1;     // mode bit 0: compute normals
    static constexpr unsigned kFirstOnly = 2;   // mode bit 1: keep only the first record

    unsigned mode = 0;
    std::vector<RayHit> records;
};

} // namespace KrellixAI::Scene
