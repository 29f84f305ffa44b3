// Map files from arbitrary bytes, read into plain data as the level loader reads them before it touches the
// world: a file is refused or parsed, and whatever is kept holds only values the loader may compute with (the
// sizes it allows, finite coordinates within the limit, shapes with an area).

#include "game/world/MapData.h"

#include "engine/base/Console.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace KrellixAI;

namespace {

using KrellixAI::MapData;

void Expect(bool holds) {
    if (!holds)
        std::abort();
}

void ExpectSane(double value) {
    Expect(std::isfinite(value) && std::fabs(value) <= double(MapData::kCoordinateLimit));
}

void ExpectArea(const MapData::Area& area, bool trigger) {
    ExpectSane(area.x);
    ExpectSane(area.y);
    if (area.circle) {
        ExpectSane(area.radius);
        Expect(area.radius >= 0.0f);
    } else {
        ExpectSane(area.edge.x);
        ExpectSane(area.edge.y);
        ExpectSane(area.width);
        Expect(area.edge.x != 0.0f || area.edge.y != 0.0f);
    }
    Expect(!trigger || !area.id.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    MapData map;
    if (MapData::Parse(reinterpret_cast<const char*>(data), size, map) != MapData::Refusal::None) {
        Expect(map.width == 0 && map.backgroundImages.empty() && map.staticImages.empty() && map.colliders.empty() &&
               map.triggers.empty() && map.spawnPoints.empty());
        return 0;
    }
    Expect(map.width >= 1 && map.width <= MapData::kLargestSide && map.height >= 1 &&
           map.height <= MapData::kLargestSide);
    for (const auto* pictures : {&map.backgroundImages, &map.staticImages}) {
        for (const MapData::Picture& picture : *pictures) {
            Expect(!picture.asset.empty());
            ExpectSane(picture.x);
            ExpectSane(picture.y);
        }
    }
    for (const MapData::Area& area : map.colliders)
        ExpectArea(area, false);
    for (const MapData::Area& area : map.triggers)
        ExpectArea(area, true);
    for (const MapData::SpawnPoint& point : map.spawnPoints) {
        Expect(!point.id.empty());
        ExpectSane(point.x);
        ExpectSane(point.y);
        ExpectSane(point.r);
    }
    return 0;
}
