#pragma once
// KrellixAI::MapData: what a level's map file says, read into plain values and checked, before anything of the
// world is touched. The game manager's loader parses the file into one of these and then applies it to the level
// (GameManager::LoadMap); the parser needs no GL, no managers and no script, so it can be fuzzed on its own.
//
// The map file (XML; element, attribute and layer names match exactly):
//   root (any tag)  "width", "height" ("%i", 1 to kLargestSide)
//   Layer "background"  Image: "asset", "x", "y" ("%i")
//   Layer "static"      Image: "asset", "x", "y" ("%i"), optional "id" ("geiser" adds a steam emitter)
//   Layer "colliders"   Obstacle: "type" circle ("x", "y", "r") or rectangle ("x", "y", "ex", "ey", "p"),
//                       optional "id" ("ground": walked over, shot across); other types add nothing
//   Layer "triggers"    Obstacle: as colliders, with "id" (the script function the trigger calls) required
//   Layer "spawn"       Obstacle: "id", "x", "y", "r"
// Other layers are skipped. Decimal numbers are read by the engine's decimal parser.
//
// Every number is checked before it is kept: integers must parse, decimals must be finite, and all of them lie
// within kCoordinateLimit of the origin, so that the loader's own arithmetic (a geyser's offset, positions times
// the game scale) stays far inside int and float range. An element whose value is missing or outside that range
// is skipped, with a line in `skipped`; a file without a usable size is refused as a whole.
//
// Any thread; a MapData is a value, used by one thread at a time.

#include "engine/base/NarrowString.h"
#include "engine/graphics/surface/Vector.h"

#include <cstddef>
#include <vector>

namespace Vorn {
class Xml;
class XmlIt;
}

namespace KrellixAI {

struct MapData {
    // A picture of the background or static layer; (x, y) its top-left corner in world units.
    struct Picture {
        Vorn::NarrowString asset;   // as the file names it (statics are substituted when applied)
        int x = 0, y = 0;
        bool geyser = false;        // a static picture with the id "geiser"
    };
    // A collider or trigger shape.
    struct Area {
        bool circle = true;         // else a rectangle from (x, y) along edge, width wide to its side
        float x = 0, y = 0;
        float radius = 0;           // circles: 0 or more
        Vector<float> edge;         // rectangles: not (0, 0)
        float width = 0;            // rectangles
        Vorn::NarrowString id;      // triggers: the function to call (never empty); colliders: may be empty
        bool ground = false;        // colliders: the id is exactly "ground"
    };
    struct SpawnPoint {
        Vorn::NarrowString id;
        float x = 0, y = 0, r = 0;
    };

    enum class Refusal {
        None,         // parsed; skipped elements are listed in `skipped`
        NotXml,       // no document, or one without a root element
        NoSize,       // the root lacks a width or a height from 1 to kLargestSide
    };

    static constexpr int kLargestSide = 32768;
    // Largest magnitude of any position, radius, edge or width, in world units: 32 times the largest map side,
    // room for anything a map may place beyond its edges.
    static constexpr int kCoordinateLimit = 1 << 20;

    // Reads a parsed document (null counts as not XML). Layers are read in document order, their elements in
    // order; `out` is cleared first.
    static Refusal Parse(const Vorn::Xml* document, MapData& out);
    // Reads size bytes of map text (they need no terminating zero).
    static Refusal Parse(const char* text, std::size_t size, MapData& out);

    int width = 0, height = 0;
    std::vector<Picture> backgroundImages;
    std::vector<Picture> staticImages;
    std::vector<Area> colliders;
    std::vector<Area> triggers;
    std::vector<SpawnPoint> spawnPoints;
    // One line per element left out, in document order: "a <Obstacle> in layer "colliders" lacks r".
    std::vector<Vorn::NarrowString> skipped;
};

} // namespace KrellixAI
