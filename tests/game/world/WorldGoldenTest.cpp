// Golden screens of the world drawing, rendered headless on real GLES2: a map with tiles, a background image,
// decals, static objects (a plain image and an iso set whose elements sort against actors), spawn-point markers
// and the draw list; and the heat and heat-blur passes.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"
#include "tests/game/world/WorldTestSupport.h"

#include "game/effects/Heat.h"
#include "game/effects/HeatBlur.h"
#include "game/world/Map.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <cmath>

using namespace KrellixAI;
using namespace VornTest;

namespace {

// A filled square centred on its world point (an actor or a marker).
class Block : public Renderable {
public:
    Block(float px, float py, int half, Vorn::Color c) : size(half), colour(c) {
        x = px;
        y = py;
    }
    void Render(Vorn::Surface* target, const int* camera, float scale) override {
        // The camera is in scaled pixels, so the world point is scaled before the camera is
        // subtracted. The half size is not scaled, so a block covers the same number of pixels at
        // any scale.
        float sx = x * scale - float(camera[0]), sy = y * scale - float(camera[1]);
        target->FillRectangle(sx - float(size), sy - float(size), sx + float(size), sy + float(size), colour);
    }
    int size;
    Vorn::Color colour;
};

// Adds an asset dictionary to the surface fixture and fixes the size at 160 x 120, the size of the
// golden screens.
class WorldGolden : public SurfaceTest {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that it works with this size.
        contextWidth = 160;
        contextHeight = 120;
        SurfaceTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for again here.
        if (IsSkipped())
            return;
        Vorn::g_assetDict = new Vorn::AssetDict;
    }
    void TearDown() override {
        Vorn::g_assetDict = nullptr;
        SurfaceTest::TearDown();
    }
    // The cast is unchecked: pass only surfaces whose pixel data is a PixelDataGL, such as the
    // ones made here from a size and a format.
    std::vector<uint8_t> Frame(Vorn::Surface* s) {
        return ReadTarget(static_cast<Vorn::PixelDataGL*>(s->GetPixelData()), s->width, s->height);
    }
};

TEST_F(WorldGolden, MapWithStaticObjectsAndSpawnPoints) {
    WorldTest::WorldFiles files;
    // The top and left pixel lines of each tile are drawn at half brightness, which makes the tile
    // borders, and so the grid's offset, visible in the golden screen.
    auto tile = [&](const char* name, uint8_t r, uint8_t g, uint8_t b) {
        files.Png(name, 32, 32, 3, [=](int x, int y) {
            bool edge = x == 0 || y == 0;
            return edge ? Rgba{uint8_t(r / 2), uint8_t(g / 2), uint8_t(b / 2), 255} : Rgba{r, g, b, 255};
        });
    };
    tile("gfx/background_01.png", 150, 90, 60);
    tile("gfx/background_02.png", 170, 110, 70);
    tile("gfx/background_03.png", 120, 60, 50);
    // Stripes six pixels wide show a horizontal shift of the road.
    files.Png("gfx/assets/road.png", 60, 14, 3, [](int x, int) {
        return (x / 6) % 2 ? Rgba{90, 90, 95, 255} : Rgba{110, 110, 115, 255};
    });
    files.Png("gfx/assets/crate.png", 16, 16, 4, [](int x, int y) {
        bool border = x < 2 || y < 2 || x > 13 || y > 13;
        return border ? Rgba{80, 50, 20, 255} : Rgba{190, 140, 70, 255};
    });
    // A tower: the element image is its upper and lower half, the base a translucent shadow.
    files.Png("gfx/assets/isoset/tower_el.png", 24, 40, 4, [](int x, int y) {
        return y < 20 ? Rgba{200, 200, uint8_t(120 + x * 4), 255} : Rgba{140, 140, uint8_t(90 + x * 4), 255};
    });
    files.Png("gfx/assets/isoset/tower_base.png", 36, 12, 4, [](int, int) { return Rgba{0, 0, 0, 110}; });
    // The second and the last value of each element count half in its depth line: 0 and 60 give 0
    // + 30 for the upper element, 40 and 40 give 20 + 20 for the lower. With the tower at y 40
    // that makes 70 and 80.
    files.Write("gfx/assets/tower.isoset",
                WorldTest::IsoSetBytes("tower_el.png", "tower_base.png", -12, 70,
                                       {{0, 0, 48, 40, 60}, {0, 40, 48, 40, 40}}));

    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua;
    lua->OpenLibs(Vorn::Lua::kLibBase);
    Vorn::SmartPtr<RenderableManager> list = new RenderableManager;
    Vorn::SmartPtr<Map> map = new Map(lua);
    // The map and the actors share one list, which is what lets the tower's elements sort between
    // the blocks.
    map->SetDrawList(list);
    // The decal callback works in target pixels and subtracts the camera itself: the circle at
    // (60, 100) lands at (40, 80).
    map->SetDecalRenderer([](Vorn::Surface* t, const int* camera) {
        t->FillCircle(60.0f - float(camera[0]), 100.0f - float(camera[1]), 6, Vorn::Color{60, 20, 20, 255});
    });
    map->SetViewSize(160, 120);
    map->SetMapSize(300, 200);
    map->AddBackgroundImage("gfx/assets/road.png@linear", 30, 70);
    map->AddStaticObject("crate.png", 70, 50);
    map->AddStaticObject("tower.png", 110, 40);
    map->AddSpawnPoint("left", 45, 60, 8);
    map->AddSpawnPoint("right", 170, 110, 8);
    map->SetType(Map::Mars);
    // The view and map sizes must be set by now. 100 - 80 = 20 and 80 - 60 = 20 lie inside the
    // limits of 140 and 80, so no clamping takes part.
    map->MoveCamera(100, 80);
    ASSERT_EQ(map->camera[0], 20);
    ASSERT_EQ(map->camera[1], 20);

    // Actors behind the tower's upper depth line (y 40 + 0 + 30 = 70), so under both elements, and in front of
    // its lower one (y 40 + 20 + 20 = 80), so over both.
    Block behind(136, 66, 6, Vorn::Color{40, 90, 220, 255});
    Block inFront(100, 82, 8, Vorn::Color{220, 40, 40, 255});
    Block onCrate(76, 52, 3, Vorn::Color{40, 200, 60, 255});
    std::vector<std::unique_ptr<Block>> markers;
    for (const char* name : {"left", "right"}) {
        Map::SpawnPoint p;
        ASSERT_TRUE(map->GetSpawnData(name, &p));
        // A radius of 8 gives a half size of 4. The "left" marker at (45, 60) is centred on screen
        // at (25, 40).
        markers.push_back(std::make_unique<Block>(p.x, p.y, int(p.r / 2), Vorn::Color{250, 240, 60, 255}));
    }

    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(160, 120, Vorn::PF_RGBA8888);
    screen->Clear(Vorn::Color{0, 0, 0, 255});
    map->Update(0.016f);
    // The map is rendered before the list, so that what the list draws comes out on top of the
    // ground.
    map->Render(screen);
    // Queued before the block that lies behind it, so the right picture can only come from sorting
    // by y, not from the order of the calls.
    list->Add(&inFront);
    list->Add(&behind);
    list->Add(&onCrate);
    for (auto& m : markers)
        list->Add(m.get());
    // The list gets the map's own camera. With any other the actors would slide against the
    // ground.
    list->Render(screen, map->camera);
    ExpectGolden("world_map", Frame(screen), 160, 120);
}

// A checkerboard 64 x 64 and a heat map with a displacement that grows to the right and downward.
Vorn::SmartPtr<Vorn::Surface> Checker() {
    Vorn::SmartPtr<Vorn::MemPixelData> image = new Vorn::MemPixelData(64, 64, Vorn::PF_RGBA8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = image->GetData() + (y * 64 + x) * 4;
            // The parity of the column and row of 8-pixel squares gives the checker: pixel (0, 0)
            // is even and grey, pixel (8, 0) is odd and coloured.
            bool on = ((x / 8) + (y / 8)) % 2;
            p[0] = on ? 40 : 200;
            p[1] = on ? 160 : 200;
            p[2] = on ? 230 : 200;
            p[3] = 255;
        }
    return new Vorn::Surface(image.Get());
}

// Red and green carry the horizontal and vertical displacement around a middle of 128, and a flat
// map holds that middle everywhere.
Vorn::SmartPtr<Vorn::Surface> HeatMap(bool flat) {
    Vorn::SmartPtr<Vorn::MemPixelData> image = new Vorn::MemPixelData(64, 64, Vorn::PF_RGBA8888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = image->GetData() + (y * 64 + x) * 4;
            float dx = float(x) - 32.0f, dy = float(y) - 32.0f;
            float bump = std::exp(-(dx * dx + dy * dy) / 200.0f);
            // The sign times the absolute value is simply dx, so red rises to the right of the
            // centre and falls to the left. At dx 10, dy 0 the bump is about 0.607, and 127 *
            // 0.607 * 10 / 32 is about 24, giving 152. At dx -10 it is 103. The product stays
            // below 127 in size, so the cast to a byte cannot wrap.
            p[2] = flat ? 128 : uint8_t(128 + 127 * bump * (dx > 0 ? 1 : -1) * std::fabs(dx) / 32.0f); // red
            p[1] = flat ? 128 : uint8_t(128 + 127 * bump * std::sin(dy / 5.0f));                       // green
            p[0] = 0;
            p[3] = 255;
        }
    return new Vorn::Surface(image.Get());
}

TEST_F(WorldGolden, HeatAndHeatBlurPasses) {
    Vorn::SmartPtr<Vorn::Surface> source = Checker();
    Vorn::SmartPtr<Vorn::Surface> heatMap = HeatMap(false);
    Vorn::SmartPtr<Vorn::Surface> screen = new Vorn::Surface(160, 120, Vorn::PF_RGBA8888);
    screen->Clear(Vorn::Color{0, 0, 0, 255});

    Heat heat;
    heat.heatMap = heatMap;
    heat.Apply(source, screen, 4, 4, Vorn::Rect{0, 0, 64, 64});
    HeatBlur blur;
    blur.Apply(heatMap, screen, 84, 4, Vorn::Rect{0, 0, 64, 64});
    // A blurred map drives the next heat pass, as an owner would chain them.
    Vorn::SmartPtr<Vorn::Surface> blurred = new Vorn::Surface(64, 64, Vorn::PF_RGBA8888);
    // Drawn into a surface of its own, because the next pass needs the blurred map as a texture
    // and not as part of the screen.
    blur.Apply(heatMap, blurred, 0, 0, Vorn::Rect{0, 0, 64, 64});
    heat.heatMap = blurred;
    // Takes the inner 48 x 48 of the source, starting at (8, 8), and draws it at (48, 60), where
    // it overlaps the right-hand pass from row 60 on.
    heat.Apply(source, screen, 48, 60, Vorn::Rect{8, 8, 48, 48});
    std::vector<uint8_t> pixels = Frame(screen);
    ExpectGolden("world_heat", pixels, 160, 120);

    // The blur writes blue and alpha 1 everywhere it draws.
    for (int y = 4; y < 60; y += 9) // above the third pass
        for (int x = 84; x < 148; x += 9) {
            // Four bytes per pixel and 160 pixels per row. The sampled rows run from 4 to 58 and
            // the columns start at 84, where the blur was drawn.
            std::size_t at = std::size_t(y * 160 + x) * 4;
            // In the bytes read back, offset 2 is blue, while in the images filled by hand above
            // it is red.
            EXPECT_EQ(pixels[at + 2], 255) << x << "," << y;
            EXPECT_EQ(pixels[at + 3], 255) << x << "," << y;
        }
}

TEST_F(WorldGolden, NeutralHeatLeavesTheSourceInPlace) {
    Vorn::SmartPtr<Vorn::Surface> source = Checker();
    Vorn::SmartPtr<Vorn::Surface> flat = HeatMap(true);
    Vorn::SmartPtr<Vorn::Surface> viaHeat = new Vorn::Surface(64, 64, Vorn::PF_RGBA8888);
    Vorn::SmartPtr<Vorn::Surface> plain = new Vorn::Surface(64, 64, Vorn::PF_RGBA8888);
    Heat heat;
    heat.heatMap = flat;
    // A value of 128 decodes to 128 / 255 * 0.1 - 0.05, about 0.0002 of the texture. Across 64
    // pixels that is near a hundredth of a pixel, so the result must equal a plain blit.
    heat.Apply(source, viaHeat, 0, 0, Vorn::Rect{0, 0, 64, 64});
    plain->Blit(0, 0, source, Vorn::Rect{0, 0, 64, 64});
    EXPECT_EQ(Frame(viaHeat), Frame(plain));

    HeatBlur blur;
    Vorn::SmartPtr<Vorn::Surface> out = new Vorn::Surface(64, 64, Vorn::PF_RGBA8888);
    blur.Apply(flat, out, 0, 0, Vorn::Rect{0, 0, 64, 64});
    std::vector<uint8_t> blurred = Frame(out);
    // The middle is 127.5 in bytes and cannot be hit exactly, so a small tolerance is allowed for
    // rounding.
    EXPECT_NEAR(blurred[0], 128, 2) << "a neutral map stays neutral";
    EXPECT_NEAR(blurred[1], 128, 2);
    EXPECT_EQ(blurred[2], 255);

    Heat none; // no heat map: nothing drawn
    none.Apply(source, out, 0, 0, Vorn::Rect{0, 0, 64, 64});
}

// The distance is 1 / (2 * width), half a pixel of the source: 1 / 128 for a width of 64, whether
// the height is 8 or 512. Powers of two make the exact comparison sound.
TEST(HeatBlurDistance, DependsOnTheSourceWidthOnly) {
    Vorn::Surface wide, tall;
    wide.width = 64;
    wide.height = 8;
    tall.width = 64;
    tall.height = 512;
    EXPECT_EQ(HeatBlur::Distance(&wide), 1.0f / 128.0f);
    EXPECT_EQ(HeatBlur::Distance(&tall), 1.0f / 128.0f);
}

TEST(HeatSources, AreThePassesOwn) {
    Heat heat;
    HeatBlur blur;
    EXPECT_EQ(heat.shader.GetVertexSource(), Heat::VertexSource);
    // These constants map a channel from 0..1 to -0.05..0.05. The neutral maps above depend on
    // them, since another offset would move the resting point away from 128.
    EXPECT_NE(std::string(Heat::FragmentSource).find("texture2D( heat, vTex ).rg * 0.1 - 0.05"), std::string::npos);
    EXPECT_NE(std::string(HeatBlur::FragmentSource).find("to * 0.21 + 0.5"), std::string::npos);
    EXPECT_EQ(blur.shader.GetFragmentSource(), HeatBlur::FragmentSource);
}

} // namespace
