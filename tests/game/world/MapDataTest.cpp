// The map file read into plain data: every layer and value, the elements left out for a missing or unreasonable
// number (each with its line), the files refused as a whole, every map the game ships, and the loader that applies
// the data to a world without ever computing with a value it has not checked.

#include "tests/game/world/WorldTestSupport.h"

#include "game/level/GameManager.h"
#include "game/world/MapData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace KrellixAI;

using KrellixAI::MapData;

namespace {

MapData::Refusal Parse(const std::string& text, MapData& data) { return MapData::Parse(text.data(), text.size(), data); }

// A map of the given layers, 1000 x 700.
std::string MapOf(const std::string& layers) { return "<map width=\"1000\" height=\"700\">" + layers + "</map>"; }

// Puts the skipped lines into one text, so a failed check shows the reasons and not just their
// number.
std::string Joined(const std::vector<Vorn::NarrowString>& lines) {
    std::string all;
    for (const Vorn::NarrowString& line : lines)
        all += line + "\n";
    return all;
}

TEST(MapData, ReadsEveryLayerInFileOrder) {
    // The map holds the five layers the reader knows, background twice, and one it does not know.
    // The two Image elements in static and the ids in colliders differ in case on purpose.
    MapData data;
    ASSERT_EQ(Parse(MapOf(R"(
        <Layer name="static">
          <Image asset="vent.png" x="300" y="-310" id="geiser"/>
          <Image asset="tree.png" x="0x10" y="010" id="Geiser"/>
        </Layer>
        <Layer name="background"><Image asset="floor.png" x="-1048576" y="1048576"/></Layer>
        <Layer name="colliders">
          <Obstacle type="circle" x="200.5" y="-200.25" r="0"/>
          <Obstacle type="rectangle" x="400" y="100" ex="0" ey="-1" p="-20" id="ground"/>
          <Obstacle type="circle" x="1" y="1" r="1" id="Ground"/>
          <Obstacle type="polygon" x="1" y="1" r="5"/>
        </Layer>
        <Layer name="triggers"><Obstacle type="rectangle" x="10" y="10" ex="0" ey="50" p="10" id="OnGate"/></Layer>
        <Layer name="decorations"><Image asset="lost.png" x="1" y="1"/></Layer>
        <Layer name="spawn"><Obstacle id="north" x="500" y="20" r="15" type="circle"/></Layer>
        <Layer name="background"><Image asset="second.png" x="2" y="3"/></Layer>)"),
                    data),
              MapData::Refusal::None);
    EXPECT_EQ(data.width, 1000);
    EXPECT_EQ(data.height, 700);
    // The unknown layer and the polygon leave no line here. Lines are for elements that are known
    // but cannot be used.
    EXPECT_TRUE(data.skipped.empty()) << Joined(data.skipped);

    ASSERT_EQ(data.staticImages.size(), 2u);
    EXPECT_EQ(data.staticImages[0].asset, "vent.png");
    EXPECT_EQ(data.staticImages[0].y, -310);
    EXPECT_TRUE(data.staticImages[0].geyser);
    // Both notations are in the second picture: 0x10 is 16, and 010 is octal 8.
    EXPECT_EQ(data.staticImages[1].x, 16) << "integers read as by %i";
    EXPECT_EQ(data.staticImages[1].y, 8);
    EXPECT_FALSE(data.staticImages[1].geyser) << "the id's case counts";
    ASSERT_EQ(data.backgroundImages.size(), 2u) << "both background layers, the unknown layer skipped";
    // kCoordinateLimit is 1048576. The next test goes one further, to -1048577, and that element
    // is left out.
    EXPECT_EQ(data.backgroundImages[0].x, -MapData::kCoordinateLimit) << "the limits themselves are taken";
    EXPECT_EQ(data.backgroundImages[1].asset, "second.png");

    ASSERT_EQ(data.colliders.size(), 3u) << "a polygon adds nothing";
    EXPECT_TRUE(data.colliders[0].circle);
    EXPECT_EQ(data.colliders[0].y, -200.25f);
    // A radius of 0 is kept; it takes a negative one to lose the circle.
    EXPECT_EQ(data.colliders[0].radius, 0.0f);
    EXPECT_FALSE(data.colliders[1].circle);
    EXPECT_EQ(data.colliders[1].edge, Vector<float>(0, -1));
    // The width comes from p and may be negative, unlike a circle's radius.
    EXPECT_EQ(data.colliders[1].width, -20.0f);
    // The flag comes from the id "ground" in exactly this spelling, so the circle with the id
    // "Ground" below does not get it.
    EXPECT_TRUE(data.colliders[1].ground);
    EXPECT_FALSE(data.colliders[2].ground);
    ASSERT_EQ(data.triggers.size(), 1u);
    EXPECT_EQ(data.triggers[0].id, "OnGate");
    ASSERT_EQ(data.spawnPoints.size(), 1u);
    EXPECT_EQ(data.spawnPoints[0].id, "north");
    EXPECT_EQ(data.spawnPoints[0].r, 15.0f);
}

// One element per case, in the layer it belongs to; it is left out with the line that says why.
TEST(MapData, AnElementWithAMissingOrUnreasonableNumberIsLeftOutWithItsReason) {
    // The wording depends on how far the number got. 2147483647 still fits an int, so it is read
    // and then found out of range, while 99999999999 does not fit and counts as no number: "lacks
    // x". The obstacles' numbers are floats, so 4000000000 can be read and is out of range. The
    // radius -3000000.5 breaks both rules and is reported for its range, so that check comes
    // before the one for negative values.
    const struct {
        const char* layer;
        std::string element;
        const char* says;
    } cases[] = {
        {"static", R"(<Image asset="vent.png" x="2147483647" y="0" id="geiser"/>)", "has x out of range"},
        {"static", R"(<Image asset="vent.png" x="0" y="-1048577"/>)", "has y out of range"},
        {"background", R"(<Image asset="a.png" x="99999999999" y="0"/>)", "lacks x"},
        {"background", R"(<Image asset="a.png" x="5"/>)", "lacks y"},
        {"background", R"(<Image asset="" x="5" y="5"/>)", "lacks asset"},
        {"colliders", R"(<Obstacle type="circle" x="4000000000" y="1" r="1"/>)", "has x out of range"},
        {"colliders", R"(<Obstacle type="circle" x="1" y="1" r="-3000000.5"/>)", "has r out of range"},
        {"colliders", R"(<Obstacle type="circle" x="1" y="1" r="-1"/>)", "lacks r (negative)"},
        {"colliders", R"(<Obstacle type="circle" x="1" y="1"/>)", "lacks r"},
        {"colliders", R"(<Obstacle type="rectangle" x="1" y="1" ex="0" ey="0" p="3"/>)", "no edge"},
        {"colliders", R"(<Obstacle type="rectangle" x="1" y="1" ex="2000000" ey="0" p="3"/>)", "has ex out of range"},
        {"triggers", R"(<Obstacle type="rectangle" x="1" y="1" ex="1" ey="0" p="-1048577" id="On"/>)",
         "has p out of range"},
        {"triggers", R"(<Obstacle type="circle" x="1" y="1" r="4"/>)", "lacks id"},
        {"spawn", R"(<Obstacle id="north" x="1" y="1" r="5000000"/>)", "has r out of range"},
        {"spawn", R"(<Obstacle id="north" x="1" y="1"/>)", "lacks r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        MapData data;
        ASSERT_EQ(Parse(MapOf(std::string("<Layer name=\"") + c.layer + "\">" + c.element + "</Layer>"), data),
                  MapData::Refusal::None);
        // Looks at all five lists and not just the element's own, so an element that lands in a
        // wrong layer is caught too.
        EXPECT_TRUE(data.backgroundImages.empty() && data.staticImages.empty() && data.colliders.empty() &&
                    data.triggers.empty() && data.spawnPoints.empty());
        ASSERT_EQ(data.skipped.size(), 1u) << Joined(data.skipped);
        EXPECT_NE(data.skipped[0].find(c.says), std::string::npos) << data.skipped[0];
        // The line has to name the layer as well, since the same kind of element occurs in several
        // of them.
        EXPECT_NE(data.skipped[0].find(std::string("in layer \"") + c.layer + "\""), std::string::npos);
    }
}

TEST(MapData, AFileWithoutAUsableSizeIsRefusedAsAWhole) {
    // A sound spawn point, put into most of the refused files. If one were still found afterwards,
    // part of a refused file would have been kept.
    const std::string spawn = "<Layer name=\"spawn\"><Obstacle id=\"a\" x=\"1\" y=\"1\" r=\"1\"/></Layer>";
    const struct {
        std::string text;
        MapData::Refusal refusal;
    } cases[] = {
        {"", MapData::Refusal::NotXml},
        {"<map width=\"100\" height=\"100\">" + spawn, MapData::Refusal::NotXml},
        {"just words", MapData::Refusal::NotXml},
        {"<map height=\"100\">" + spawn + "</map>", MapData::Refusal::NoSize},
        {"<map width=\"100\" height=\"0\">" + spawn + "</map>", MapData::Refusal::NoSize},
        {"<map width=\"-5\" height=\"100\">" + spawn + "</map>", MapData::Refusal::NoSize},
        {"<map width=\"32769\" height=\"100\">" + spawn + "</map>", MapData::Refusal::NoSize},
        {"<map width=\"2147483648\" height=\"100\">" + spawn + "</map>", MapData::Refusal::NoSize},
    };
    // The unclosed map has a good size and is still NotXml. 32769 is one above the largest width,
    // and 2147483648 no longer fits an int; both end as NoSize, like a missing, zero or negative
    // size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MapData data;
        EXPECT_EQ(Parse(c.text, data), c.refusal);
        EXPECT_EQ(data.width, 0);
        EXPECT_TRUE(data.spawnPoints.empty());
    }
    MapData largest;
    // The largest width is itself allowed, a map needs no layers, and the name of the root element
    // does not matter: here it is m.
    EXPECT_EQ(Parse("<m width=\"32768\" height=\"1\"/>", largest), MapData::Refusal::None);
    // A null pointer with length 0 is an empty text, refused like the "" above.
    EXPECT_EQ(MapData::Parse(nullptr, 0, largest), MapData::Refusal::NotXml);
}

// The maps of the game keep every element they have.
TEST(MapData, EveryMapOfTheGameParsesWholly) {
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONTENT_DATA_DIR) + "maps")) {
        if (entry.path().extension() != ".xml")
            continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        MapData data;
        ASSERT_EQ(Parse(text, data), MapData::Refusal::None);
        EXPECT_TRUE(data.skipped.empty()) << Joined(data.skipped);
        // The elements are counted by a plain text search, independent of the parser. The space in
        // "<Image " and "<Obstacle " keeps out longer names that begin alike.
        std::size_t images = 0, obstacles = 0;
        for (std::size_t at = text.find("<Image "); at != std::string::npos; at = text.find("<Image ", at + 1))
            ++images;
        for (std::size_t at = text.find("<Obstacle "); at != std::string::npos; at = text.find("<Obstacle ", at + 1))
            ++obstacles;
        // Equal sums mean that nothing was dropped, not even without a line. This also holds the
        // maps to the known layers and shapes: a picture in an unknown layer, a polygon or an
        // element inside an XML comment would be counted in the text but not in the data.
        EXPECT_EQ(data.backgroundImages.size() + data.staticImages.size(), images);
        EXPECT_EQ(data.colliders.size() + data.triggers.size() + data.spawnPoints.size(), obstacles);
        EXPECT_FALSE(data.spawnPoints.empty());
        ++maps;
    }
    // With a wrong or nearly empty folder the loop would check little or nothing and still pass;
    // the number of maps guards against that.
    EXPECT_GE(maps, 60);
}

// A bare world that notes where the geysers would steam.
class GeyserWorld : public GameManager {
public:
    // Loading a map calls this once for each geyser picture it keeps, so the list shows both how
    // many were kept and where the steam was placed.
    void AddGeyserEmitter(float x, float y) override { geysers.push_back(Vector<float>(x, y)); }
    std::vector<Vector<float>> geysers;
};

// The geyser's steam sits at an offset from its picture: a picture at the edge of int range is left out with a
// console line, and never offset into an overflow.
TEST(MapLoading, AGeyserPictureFarOutsideTheWorldIsLeftOutBeforeItsSteamIsPlaced) {
    WorldTest::WorldFiles files;
    // Two pictures beyond the coordinate limit, one in x and one in y, then one inside it. The
    // good one comes last, so it also shows that loading goes on after the others are left out.
    files.Write("maps/far.xml", MapOf(R"(<Layer name="static">
        <Image asset="geiser_vent.png" x="2147483647" y="0" id="geiser"/>
        <Image asset="geiser_vent.png" x="100" y="2147483600" id="geiser"/>
        <Image asset="geiser_vent.png" x="786" y="293" id="geiser"/></Layer>)"));
    Vorn::SmartPtr<GeyserWorld> world = new GeyserWorld;
    VornTest::ConsoleCapture console;
    ASSERT_TRUE(world->LoadMap("maps/far.xml"));
    ASSERT_EQ(world->geysers.size(), 1u) << console.All();
    // The steam sits 14 to the right of the picture's position and 7 below: 786 + 14 = 800 and 293
    // + 7 = 300. Adding 14 to the first picture's 2147483647 would overflow an int, which is
    // undefined in C++, so the range has to be checked before the offset is added.
    EXPECT_EQ(world->geysers[0], Vector<float>(800, 300));
    int lines = 0;
    // Adds 1 for a line that has both parts of the message, the map with its layer and the reason,
    // so other console output does not count. One line is expected for each of the two far
    // pictures.
    for (const std::string& line : console.lines)
        lines += line.find("GameManager: map maps/far.xml: a <Image> in layer \"static\" has") != std::string::npos &&
                 line.find("out of range; skipped") != std::string::npos;
    EXPECT_EQ(lines, 2) << console.All();
}

} // namespace
