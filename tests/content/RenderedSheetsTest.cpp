// Contact sheets of the packed art drawn by the engine, headless on real GLES2, from the normal art set mounted
// over data.pak with its start-up atlases and pivot table, as the game draws them: one sheet per monster family
// and the player (each frame set facing down, the first frame in every direction, the deaths frame by frame), one
// for effects (every effect animation frame by frame, then decals, gibs, shots, pickups and glows placed by their
// pivots) and one for the map objects (every frame of each iso set, base and elements). The rows follow the order
// of the name list. And a corner of a map of each world: its tiles, ground marks and objects, with the player and
// monsters passing behind and in front of the objects.

#include "tests/content/ContentNames.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/GoldenImage.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/world/GfxAsset.h"
#include "game/world/IsoSet.h"
#include "game/world/IsoSetAnim.h"
#include "game/world/Map.h"
#include "game/world/RenderableManager.h"

#include "engine/system/Lua.h"

#include <functional>

using namespace KrellixAI;
using ContentTest::Entry;

namespace {

constexpr int kCell = 64;
constexpr int kColumns = 12;

// Draws one picture centred on a cell's middle (cx, cy).
using Cell = std::function<void(Vorn::Surface* target, float cx, float cy)>;
using Row = std::vector<Cell>;

// Every step-th of n items, so that a row holds at most kColumns.
int Step(int n) { return (n + kColumns - 1) / kColumns; }

// The part of a name that says which monster family (or the player) it belongs to: "gfx/tentacler2/..." ->
// "tentacler"; empty for names outside gfx/<family>/.
std::string FamilyOf(const std::string& name) {
    static const char* const kFamilies[] = {"player", "tentacler", "squeezer", "fish", "floater", "hound"};
    for (const char* family : kFamilies) {
        const std::string prefix = std::string("gfx/") + family;
        if (name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) != std::string::npos)
            return family;
    }
    return "";
}

Cell Pivoted(const std::string& name) {
    return [name](Vorn::Surface* target, float cx, float cy) {
        Vorn::SmartPtr<GfxAsset> asset = GfxAsset::Get(name.c_str());
        ASSERT_TRUE(asset && asset->image) << name;
        asset->Blit(target, cx, cy);
    };
}

Cell Centred(Vorn::Surface* image) {
    Vorn::SmartPtr<Vorn::Surface> held = image;
    return [held](Vorn::Surface* target, float cx, float cy) {
        target->Blit(cx - float(held->clip.w) / 2, cy - float(held->clip.h) / 2, held, held->clip);
    };
}

// The frames of an engine animation: placed by their offsets when they have them, else centred.
Row AnimationRow(const std::string& name) {
    Vorn::SmartPtr<Vorn::Surface> surface = Vorn::g_assetDict->Get<Vorn::Surface>(name.c_str());
    auto* animation = dynamic_cast<Vorn::AnimatedSurface*>(surface.Get());
    EXPECT_NE(animation, nullptr) << name;
    Row row;
    if (!animation)
        return row;
    const int n = animation->GetFrameCount();
    for (int i = 0; i < n; i += Step(n)) {
        const Vorn::AnimatedSurface::Frame frame = animation->frames[size_t(i)];
        if (frame.x == 0 && frame.y == 0) {
            row.push_back(Centred(frame.surface));
            continue;
        }
        row.push_back([frame](Vorn::Surface* target, float cx, float cy) {
            target->Blit(cx + float(frame.x), cy + float(frame.y), frame.surface, frame.surface->clip);
        });
    }
    return row;
}

// Every frame of one iso set (one frame of an animated one: all of them), base under elements, from the cell's
// top-left corner as a map places it.
Row IsoRow(const std::vector<Vorn::SmartPtr<IsoSet>>& sets) {
    Row row;
    for (const Vorn::SmartPtr<IsoSet>& set : sets) {
        EXPECT_TRUE(set->IsLoaded());
        row.push_back([set](Vorn::Surface* target, float cx, float cy) {
            const int camera[2] = {int(kCell / 2 - cx), int(kCell / 2 - cy)};
            set->Render(target, Vector<float>(set->scaledPosition.x - float(camera[0]),
                                              set->scaledPosition.y - float(camera[1])));
            for (const auto& element : set->elements)
                element->Render(target, camera, 1.0f);
        });
    }
    return row;
}

// Rows of pictures, kColumns to a row.
void Wrap(const std::vector<std::string>& names, std::vector<Row>& rows) {
    for (size_t i = 0; i < names.size(); i += kColumns) {
        Row row;
        for (size_t k = i; k < names.size() && k < i + kColumns; ++k) {
            const std::string& name = names[k];
            if (name.find(".pivot") != std::string::npos) {
                row.push_back(Pivoted(name));
                continue;
            }
            Vorn::SmartPtr<Vorn::Surface> image = Vorn::g_assetDict->Get<Vorn::Surface>(name.c_str());
            EXPECT_TRUE(image) << name;
            if (image)
                row.push_back(Centred(image));
        }
        rows.push_back(row);
    }
}

class RenderedSheets : public VornTest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(ContentTest::MountArtSet(0));
        Vorn::g_assetDict = new Vorn::AssetDict;
        GfxAsset::ClearPivots();
        entries = ContentTest::ReadNames();
        for (const Entry& e : entries) {
            if (e.kind == "atlas" && e.args.at(0).find('0') != std::string::npos) {
                ASSERT_TRUE(Vorn::g_assetDict->LoadAtlas(e.name.c_str())) << e.name;
            }
        }
        ASSERT_TRUE(GfxAsset::LoadPivotDb("pivot.db"));
    }
    void TearDown() override {
        GfxAsset::ClearPivots();
        Vorn::g_assetDict = nullptr;
        Vorn::VfsShutdown();
        GraphicsTest::TearDown();
    }

    // Draws the rows on a dark floor and compares them with the golden "rendered_<name>".
    void Expect(const std::string& name, const std::vector<Row>& rows) {
        ASSERT_FALSE(rows.empty()) << name;
        const int w = kColumns * kCell, h = int(rows.size()) * kCell;
        Vorn::SmartPtr<Vorn::Surface> sheet = new Vorn::Surface(w, h, Vorn::PF_RGBA8888);
        sheet->FillRectangle(0, 0, float(w), float(h), Vorn::Color{46, 44, 50, 255}); // opaque, unlike Clear
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                rows[r][c](sheet, float(c) * kCell + kCell / 2.0f, float(r) * kCell + kCell / 2.0f);
        std::vector<uint8_t> pixels =
            VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(sheet->GetPixelData()), w, h);
        VornTest::ExpectGolden("rendered_" + name, pixels, w, h);
    }

    // The pixels of a surface the engine drew.
    static std::vector<uint8_t> Pixels(Vorn::Surface* s) {
        return VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(s->GetPixelData()), s->width, s->height);
    }

    std::vector<Entry> entries;
};

TEST_F(RenderedSheets, EveryFamilyWalksAttacksAndDies) {
    for (const char* family : {"player", "tentacler", "squeezer", "fish", "floater", "hound"}) {
        SCOPED_TRACE(family);
        std::vector<Row> rows;
        for (const Entry& e : entries) {
            if (FamilyOf(e.name) != family)
                continue;
            if (e.kind == "dirset") {
                const std::vector<std::string> directions = ContentTest::Directions(std::stoi(e.args.at(0)));
                const int frames = std::stoi(e.args.at(1));
                Row facingDown;
                for (int k = 1; k <= frames; k += Step(frames))
                    facingDown.push_back(Pivoted(ContentTest::FrameName(e.name, directions[0], k)));
                rows.push_back(facingDown);
                if (directions.size() > 1) {
                    Row turning;
                    const int n = int(directions.size());
                    for (int d = 0; d < n; d += Step(n))
                        turning.push_back(Pivoted(ContentTest::FrameName(e.name, directions[size_t(d)], 1)));
                    rows.push_back(turning);
                }
            } else if (e.kind == "anim" && (e.name.find("_000") != std::string::npos || FamilyOf(e.name) == "player")) {
                rows.push_back(AnimationRow(e.name));
            }
        }
        Expect(family, rows);
    }
}

TEST_F(RenderedSheets, Effects) {
    std::vector<Row> rows;
    std::vector<std::string> decals, gibs, shots, pickups, glows;
    for (const Entry& e : entries) {
        const std::string& n = e.name;
        if (!FamilyOf(n).empty() || n.rfind("gfx/", 0) != 0 || n.rfind("gfx/hud/", 0) == 0)
            continue;
        if (e.kind == "anim")
            rows.push_back(AnimationRow(n));
        else if (n.rfind("gfx/splat", 0) == 0 || n.rfind("gfx/glop", 0) == 0 || n.rfind("gfx/exp_hole", 0) == 0)
            decals.push_back(n);
        else if (n.rfind("gfx/fx/gib", 0) == 0)
            gibs.push_back(n);
        else if (e.kind == "pivot" && n.rfind("gfx/projectiles/", 0) == 0 && n.find(".ani") == std::string::npos)
            shots.push_back(n);
        else if (e.kind == "pivot" && n.rfind("gfx/items/pickup", 0) == 0)
            pickups.push_back(n);
        else if (e.kind == "pivot" && n.rfind("gfx/items/glow/", 0) == 0)
            glows.push_back(n);
    }
    for (const std::vector<std::string>* group : {&decals, &gibs, &shots, &pickups, &glows})
        Wrap(*group, rows);
    Expect("effects", rows);
}

TEST_F(RenderedSheets, MapObjects) {
    std::vector<Row> rows;
    const Vector<float> corner(2.0f, 2.0f);
    for (const Entry& e : entries) {
        if (e.kind == "isoanim") {
            Vorn::SmartPtr<IsoSetAnim> animation = new IsoSetAnim(e.name.c_str(), corner, 1.0f);
            rows.push_back(IsoRow(animation->frames));
        } else if (e.kind == "isoset") {
            rows.push_back(IsoRow({new IsoSet(IsoSet::SetFileOf(e.name.c_str()), corner, 1.0f)}));
        }
    }
    std::vector<std::string> marks;
    for (const Entry& e : entries)
        if (e.kind == "image" && e.name.rfind("gfx/assets/", 0) == 0)
            marks.push_back(e.name);
    Wrap(marks, rows);
    Expect("objects", rows);
}

// A frame of the player or a monster standing at its world point, sorted by it.
class Actor : public Renderable {
public:
    Actor(const std::string& frame, float px, float py) : asset(GfxAsset::Get(frame.c_str())) {
        x = px;
        y = py;
    }
    void Render(Vorn::Surface* target, const int* camera, float scale) override {
        asset->Blit(target, x * scale - float(camera[0]), y * scale - float(camera[1]));
    }
    Vorn::SmartPtr<GfxAsset> asset;
};

// True when a map's static picture of that name is an iso set or an animated one (not a plain picture).
bool IsSet(const std::string& name) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "ani") == 0)
        return Vorn::SmartPtr<IsoSetAnim>(new IsoSetAnim(name.c_str(), Vector<float>(), 1.0f))->IsLoaded();
    return Vorn::SmartPtr<Vorn::File>(Vorn::OpenFile(IsoSet::SetFileOf(name.c_str()).c_str())) != nullptr;
}

struct Placed {
    const char* name;
    int x, y;
};

struct World {
    Map::MapType type;
    const char* golden;
    std::vector<Placed> marks, objects; // marks: background pictures; objects: the static layer
    std::vector<Placed> actors;         // frame set bases, standing at (x, y)
};

TEST_F(RenderedSheets, AMapOfEachWorld) {
    // Each world's own objects. Actors at x 60, 150 and 246 stand above the foot line of the object at their x
    // (behind it: the object covers them) and those at 100 and 200 below one (in front).
    const World worlds[] = {
        {Map::Mars, "scene_mars", {{"crater_01.png", 20, 120}, {"geiser_vent.png", 250, 160}},
         {{"rock_02.png", 36, 60}, {"tree_01.png", 140, 20}, {"meteor_new_01.png", 90, 110},
          {"silo_01.png", 226, 40}, {"bulldozer.ani", 190, 130}, {"rock_03.png", 10, 170}},
         {{"gfx/tentacler/Enemy1_Walk", 60, 80}, {"gfx/tentacler2/Enemy1_Attack", 150, 52},
          {"gfx/player/Walk", 100, 150}, {"gfx/tentacler3/Enemy1_Walk", 246, 82}, {"gfx/tentacler/Enemy1_Walk", 200, 178}}},
        {Map::Moon, "scene_moon", {{"moon_crater_01.png", 150, 120}},
         {{"moon_rock_01.png", 40, 62}, {"technical_D.ani", 130, 24}, {"fighter.ani", 200, 40},
          {"cristal_01d.ani", 90, 120}, {"moon_rock_02.png", 260, 150}},
         {{"gfx/fish/Enemy3_Walk", 60, 84}, {"gfx/fish2/Enemy3_Throw", 150, 50}, {"gfx/player/Walk", 100, 170},
          {"gfx/floater/Enemy4_Walk", 230, 70}, {"gfx/fish/Enemy3_Rage", 200, 120}}},
        {Map::Spaceship, "scene_ship", {{"oil_stain_01.png", 60, 150}},
         {{"ventilator.ani", 40, 40}, {"monitior_01.png", 130, 20}, {"engine.ani", 200, 30}, {"cage_01.png", 250, 110},
          {"crate_01.png", 80, 120}, {"barrel_01.png", 110, 124}, {"technical_B.png", 170, 130}},
         {{"gfx/squeezer/Enemy2_Wheelie", 60, 66}, {"gfx/squeezer2/Enemy2_Bite", 150, 44}, {"gfx/player/Walk", 100, 170},
          {"gfx/floater2/Enemy5_Walk", 266, 136}, {"gfx/squeezer/Enemy2_Bounce", 200, 178}}},
        {Map::Ice, "scene_ice", {{"ice_crack_01.png", 150, 150}},
         {{"ice_block_01.png", 40, 50}, {"ice_light.ani", 140, 10}, {"cristal_02a.ani", 200, 40},
          {"fridge.ani", 250, 110}, {"tree.ani", 80, 120}, {"ice_block_02.png", 10, 150}},
         {{"gfx/hound/Enemy6_Walk", 60, 70}, {"gfx/hound2/Enemy7_Shot", 150, 40}, {"gfx/player/Walk", 100, 178},
          {"gfx/hound/Enemy6_Attack", 266, 140}, {"gfx/hound2/Enemy7_Walk", 200, 100}}},
    };
    constexpr int kWidth = 320, kHeight = 200;
    for (const World& world : worlds) {
        SCOPED_TRACE(world.golden);
        Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua;
        lua->OpenLibs(Vorn::Lua::kLibBase);
        Vorn::SmartPtr<RenderableManager> list = new RenderableManager;
        Vorn::SmartPtr<Map> map = new Map(lua);
        map->SetDrawList(list);
        map->SetViewSize(kWidth, kHeight);
        map->SetMapSize(kWidth, kHeight);
        map->SetType(world.type);
        for (const Placed& m : world.marks)
            map->AddBackgroundImage(std::string("gfx/assets/") + m.name + "@linear", m.x, m.y);
        for (const Placed& o : world.objects) {
            EXPECT_TRUE(IsSet(o.name)) << o.name;
            map->AddStaticObject(o.name, o.x, o.y);
        }
        map->MoveCamera(kWidth / 2, kHeight / 2);
        std::vector<std::unique_ptr<Actor>> actors;
        for (const Placed& a : world.actors)
            actors.push_back(std::make_unique<Actor>(ContentTest::FrameName(a.name, "000", 1), float(a.x), float(a.y)));

        Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(kWidth, kHeight, Vorn::PF_RGBA8888);
        screen->FillRectangle(0, 0, kWidth, kHeight, Vorn::Color{0, 0, 0, 255});
        map->Update(0.3f); // animated objects one frame on
        map->Render(screen);
        for (auto& actor : actors)
            list->Add(actor.get());
        list->Render(screen, map->camera);
        VornTest::ExpectGolden(world.golden, Pixels(screen), kWidth, kHeight);
    }
}

} // namespace
