/*
 * Turns map XML into plain values, keeping only elements that pass their checks. The text overload
 * builds a document and hands it to the other Parse, which clears the result, checks the size and
 * sends each known layer to its reader. A reader fills a local value through ElementReader and
 * appends it only when every needed value was accepted, so a rejected element leaves nothing but
 * its line in skipped.
 */
#include "game/world/MapData.h"

#include "engine/base/SmartPtr.h"
#include "engine/system/Xml.h"

#include <cmath>
#include <cstring>

namespace KrellixAI {

namespace {

// An optional id: true when present, not empty and exactly the wanted one (case counts).
bool HasId(const Vorn::XmlIt& element, const char* wanted) {
    const char* id = element.GetAttribute("id");
    return id && std::strcmp(id, wanted) == 0;
}

// The limit itself is accepted on either side of zero: 1048576 passes and 1048577 does not. Ints
// convert to double exactly, so even the lowest int has a magnitude that can be compared.
bool Within(double value) { return std::isfinite(value) && std::fabs(value) <= double(MapData::kCoordinateLimit); }

// One element being read: each value it needs, the first one missing or out of range noted once, with the
// element left out.
class ElementReader {
public:
    // Holds references to the result and the element, so a reader must not outlive the loop pass
    // that made it.
    ElementReader(MapData& out, const char* layer, const Vorn::XmlIt& element)
        : out(out), layer(layer), element(element) {}

    bool Int(const char* name, int* value) {
        if (!element.GetAttribute(name, value))
            return Skip("lacks", name);
        // The value is already written when the range check fails, so callers must discard the
        // whole element on false.
        return Within(*value) || Skip("has", name, " out of range");
    }
    // Read as a double first, so that a value beyond float range is refused rather than converted.
    bool Float(const char* name, float* value) {
        const char* text = element.GetAttribute(name);
        if (!text || !*text)
            return Skip("lacks", name);
        double read = Vorn::StringToDouble(text, nullptr);
        if (!Within(read))
            return Skip("has", name, " out of range");
        *value = float(read);
        return true;
    }
    bool Text(const char* name, Vorn::NarrowString& value) {
        return (element.GetAttribute(name, value) && !value.empty()) || Skip("lacks", name);
    }
    // A circle's radius; a negative one would cover nothing.
    bool Circle(float* radius) {
        if (!Float("r", radius))
            return false;
        return *radius >= 0.0f || Skip("lacks", "r (negative)");
    }
    // A rectangle's edge vector and width; an edge of (0, 0) has no direction to measure the width from.
    bool Rectangle(Vector<float>* edge, float* width) {
        // The chain stops at the first bad attribute, so an element gets one line even if several
        // are wrong. The sign of p is not checked: zero and negative widths are kept.
        if (!Float("ex", &edge->x) || !Float("ey", &edge->y) || !Float("p", width))
            return false;
        return edge->x != 0.0f || edge->y != 0.0f || Skip("lacks", "ex, ey (no edge)");
    }

private:
    // The result is false in every case, which lets a check end in "|| Skip(...)" and both record
    // the reason and fail.
    bool Skip(const char* verb, const char* what, const char* after = "") {
        Vorn::NarrowString line = "a <";
        line += element.GetName();
        line += "> in layer \"";
        line += layer;
        line += "\" ";
        line += verb;
        line += " ";
        line += what;
        line += after;
        out.skipped.push_back(std::move(line));
        return false;
    }

    MapData& out;
    const char* layer;
    const Vorn::XmlIt& element;
};

void ReadPictures(const Vorn::XmlIt& layer, const char* layerName, std::vector<MapData::Picture>& into,
                  MapData& out) {
    for (Vorn::XmlIt image(layer, "Image"); image.IsValid(); image.Next()) {
        ElementReader read(out, layerName, image);
        MapData::Picture picture;
        if (!read.Text("asset", picture.asset) || !read.Int("x", &picture.x) || !read.Int("y", &picture.y))
            continue;
        // This reader serves both picture layers, so a background picture with that id gets the
        // flag too.
        picture.geyser = HasId(image, "geiser");
        into.push_back(std::move(picture));
    }
}

void ReadAreas(const Vorn::XmlIt& layer, bool triggers, MapData& out) {
    const char* layerName = triggers ? "triggers" : "colliders";
    for (Vorn::XmlIt element(layer, "Obstacle"); element.IsValid(); element.Next()) {
        const char* type = element.GetAttribute("type");
        bool circle = type && std::strcmp(type, "circle") == 0;
        // An absent type is treated like an unknown shape: the element is passed over without a
        // line in skipped.
        if (!circle && !(type && std::strcmp(type, "rectangle") == 0))
            continue;   // other shapes add nothing
        ElementReader read(out, layerName, element);
        MapData::Area area;
        area.circle = circle;
        // The id is read for triggers only. A collider's area.id stays empty, and its id shows
        // only in the ground flag.
        if (!read.Float("x", &area.x) || !read.Float("y", &area.y) || (triggers && !read.Text("id", area.id)))
            continue;
        if (circle ? !read.Circle(&area.radius) : !read.Rectangle(&area.edge, &area.width))
            continue;
        area.ground = !triggers && HasId(element, "ground");
        (triggers ? out.triggers : out.colliders).push_back(std::move(area));
    }
}

void ReadSpawnPoints(const Vorn::XmlIt& layer, MapData& out) {
    for (Vorn::XmlIt element(layer, "Obstacle"); element.IsValid(); element.Next()) {
        ElementReader read(out, "spawn", element);
        MapData::SpawnPoint point;
        // The radius is read with Float rather than Circle, so a negative r is accepted here.
        if (read.Text("id", point.id) && read.Float("x", &point.x) && read.Float("y", &point.y) &&
            read.Float("r", &point.r))
            out.spawnPoints.push_back(std::move(point));
    }
}

} // namespace

MapData::Refusal MapData::Parse(const Vorn::Xml* document, MapData& out) {
    // Clearing comes before the first return, so a refused file never leaves values of an earlier
    // parse behind.
    out = MapData();
    if (!document)
        return Refusal::NotXml;
    Vorn::XmlIt root = document->GetRoot();
    if (!root.IsValid())
        return Refusal::NotXml;
    if (!root.GetAttribute("width", &out.width) || !root.GetAttribute("height", &out.height) || out.width <= 0 ||
        out.height <= 0 || out.width > kLargestSide || out.height > kLargestSide) {
        // The width may already be stored when the height fails: with width 500 and height 0, both
        // go back to 0.
        out.width = out.height = 0;
        return Refusal::NoSize;
    }
    // Layers that share a name add to the same list, in document order.
    for (Vorn::XmlIt layer(root, "Layer"); layer.IsValid(); layer.Next()) {
        const char* name = layer.GetAttribute("name");
        if (!name)
            continue;
        if (std::strcmp(name, "background") == 0)
            ReadPictures(layer, "background", out.backgroundImages, out);
        else if (std::strcmp(name, "static") == 0)
            ReadPictures(layer, "static", out.staticImages, out);
        else if (std::strcmp(name, "colliders") == 0 || std::strcmp(name, "triggers") == 0)
            ReadAreas(layer, std::strcmp(name, "triggers") == 0, out);
        else if (std::strcmp(name, "spawn") == 0)
            ReadSpawnPoints(layer, out);
    }
    // Skipped elements do not count as a refusal, so a caller that cares must look at skipped as
    // well.
    return Refusal::None;
}

MapData::Refusal MapData::Parse(const char* text, std::size_t size, MapData& out) {
    Vorn::SmartPtr<Vorn::Xml> document =
        text ? Vorn::Xml::CreateFromString(Vorn::NarrowString(text, size)) : nullptr;
    // A null text arrives here as a null document and comes back as NotXml. The local pointer
    // keeps the document alive while it is read.
    return Parse(document.Get(), out);
}

} // namespace KrellixAI
