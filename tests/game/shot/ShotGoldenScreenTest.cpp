// Every kind drawn headless on real GLES2 and compared with a golden picture: plain shots stretched along their
// flight, a rocket over its glow, a spinning flame, a saw blade, the three spiral balls, a grenade over its
// shadow, an armed mine, a falling hound shell, railgun helix and tracer trails, a bolt of electricity and the
// aim laser.

#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/GoldenImage.h"

#include "engine/base/RNG.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "game/level/GameManager.h"
#include "game/world/RenderableManager.h"
#include "game/shot/GrenadeShot.h"
#include "game/shot/HoundShot.h"
#include "game/shot/Mine.h"
#include "game/shot/ShotManager.h"

#include <cmath>

using namespace KrellixAI;

using namespace VornTest;
using KrellixAI::ShotManager;
using KrellixAI::ShotType;

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 160;

// A w x h image of one colour, its alpha a soft diamond: the shape and turn of each draw shows.
Vorn::SmartPtr<Vorn::Surface> Image(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    // Alpha is full in the middle and falls to zero where dx + dy reaches 0.5. In an 8 x 8 image,
    // pixel (3, 3) has dx = dy = 0.0625, so a = 0.75, and 1.5 times that is capped to 255. Pixel
    // (1, 3) has a = 0.25 and gets 95; the corners come out negative and are held at 0.
    Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(w, h, Vorn::PF_RGBA8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The half added to x and y measures from pixel centres, which keeps the diamond
            // symmetrical.
            float dx = std::fabs((x + 0.5f) / w - 0.5f), dy = std::fabs((y + 0.5f) / h - 0.5f);
            float a = std::max(0.0f, 1.0f - 2.0f * (dx + dy));
            uint8_t* p = pixels->data + (y * w + x) * 4;
            // Stored blue, green, red, alpha. The top rows are lighter, so which way an image points shows.
            p[0] = b;
            // Capped before the cast: 250 + 80 = 330 would wrap to 74 in a byte and make the light
            // rows dark.
            p[1] = uint8_t(std::min(255, g + (y < h / 3 ? 80 : 0)));
            p[2] = uint8_t(std::min(255, r + (y < h / 3 ? 80 : 0)));
            p[3] = uint8_t(255 * std::min(1.0f, a * 1.5f));
        }
    }
    return new Vorn::Surface(pixels.Get());
}

// The pivot is the middle in whole pixels, (3, 9) for a 6 x 18 image, so a sprite turns about its
// centre.
Vorn::SmartPtr<KrellixAI::GfxAsset> Sprite(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Vorn::SmartPtr<KrellixAI::GfxAsset> sprite = new KrellixAI::GfxAsset("golden.png.pivot");
    sprite->image = Image(w, h, r, g, b);
    sprite->pivot = Vector<float>(float(w / 2), float(h / 2));
    return sprite;
}

class ShotGoldenScreenTest : public GraphicsTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which makes the context in this size.
        contextWidth = kWidth;
        contextHeight = kHeight;
        GraphicsTest::SetUp();
    }
};

TEST_F(ShotGoldenScreenTest, EveryKind) {
    if (IsSkipped())
        return;
    // Seeded before anything is fired, so every run draws the same random numbers. One more or one
    // fewer random draw ahead of the bolt, or a change in the order of shots, can alter the
    // picture.
    Vorn::g_rng.Seed(5);
    // A static, so a value set by an earlier test in the same process would otherwise carry over.
    KrellixAI::Renderable::s_gameScale = 1.0f;
    Vorn::SmartPtr<GameManager> game = new GameManager();
    game->state.lua = new Vorn::Lua();
    KrellixAI::RenderableManager drawList;
    game->state.renderables = &drawList;
    {
        // The inner block lets the shot manager go while the game and the draw list it works with
        // still exist.
        Vorn::SmartPtr<ShotManager> shots = new ShotManager(game->state.lua);
        shots->SetLevel(game.Get());
        // Indexed by the shot kind, so a kind added to the count needs a row here too, or the loop
        // below reads past the table.
        const uint8_t colours[15][3] = {{250, 220, 60}, {250, 150, 40}, {250, 150, 40}, {240, 240, 120},
                                        {80, 160, 255}, {200, 200, 200}, {255, 110, 20}, {0, 0, 0},
                                        {60, 255, 255}, {0, 0, 0},     {255, 80, 255}, {120, 220, 60},
                                        {90, 120, 90},  {0, 0, 0},     {200, 60, 60}};
        // Plain and boosted shots share one sprite. The long 6 x 18 shape shows stretch and
        // direction; the spiral balls get a square one.
        for (int kind = 0; kind < KrellixAI::kShotTypeCount; ++kind)
            shots->sprites[kind] = shots->boostedSprites[kind] =
                Sprite(kind == ShotType::Spiral ? 8 : 6, kind == ShotType::Spiral ? 8 : 18, colours[kind][0],
                       colours[kind][1], colours[kind][2]);
        // The blue part is 60, 120 or 180 for each group of three images, so the picture shows
        // which group was drawn.
        for (int i = 0; i < 9; ++i)
            shots->sawImages[i] = Image(16, 16, 180, 180, uint8_t(60 + 60 * (i / 3)));
        shots->mineImages[0] = Sprite(12, 12, 255, 40, 40);
        shots->mineImages[1] = Sprite(12, 12, 90, 90, 90);
        shots->rocketGlow = Image(8, 8, 255, 140, 40);
        shots->grenadeShadow = Image(24, 24, 0, 0, 0);
        for (int i = 0; i < 4; ++i)
            shots->electricityImages[i] = Image(8, 8, 120, 160, 255);
        shots->laserBody = Image(4, 32, 255, 0, 0);
        shots->laserTip = Image(4, 12, 255, 80, 80);

        // Fires one kind and moves its shots to a fixed place, as AddShot may start them
        // elsewhere. It walks back from the end and stops at the first shot of another kind, since
        // one call can add several. This relies on each kind being fired only once. The three
        // spiral balls have consecutive indices, so i % 3 spreads them 0, 8 and 16 units down. The
        // last shot added is returned.
        auto fire = [&](int kind, float x, float y, Vector<float> d) {
            shots->AddShot(nullptr, Vector<float>(x, y), d, 4, 1, 0, kind, 100, 1, false, false);
            for (std::size_t i = shots->GetShots().size(); i-- > 0;) {
                KrellixAI::Shot* shot = shots->GetShots()[i];
                if (shot->kind != kind)
                    break;
                shot->SetPosition(Vector<float>(x, y + (kind == ShotType::Spiral ? 8.0f * float(i % 3) : 0)));
            }
            return shots->GetShots().back();
        };
        // Gives the diagonal directions length 1, as 0.5 + 0.5 = 1.
        const float s = std::sqrt(0.5f);
        fire(ShotType::Bullet, 16, 30, Vector<float>(1, 0));
        fire(ShotType::Shell, 46, 30, Vector<float>(s, s));
        fire(ShotType::Minigun, 76, 30, Vector<float>(0, 1));
        fire(ShotType::Plasma, 106, 30, Vector<float>(0, -1));
        fire(ShotType::Rocket, 140, 30, Vector<float>(-1, 0));
        fire(ShotType::Flamer, 176, 30, Vector<float>(1, 0));
        fire(ShotType::Railgun, 210, 30, Vector<float>(s, -s));
        fire(ShotType::FishGlop, 240, 30, Vector<float>(0, 1));
        fire(ShotType::Saw, 20, 80, Vector<float>(1, 0));
        fire(ShotType::Spiral, 52, 72, Vector<float>(1, 0));
        // The casts hold because each of these kinds is made as its own class; the pointers are
        // kept to set the state by hand after the update.
        auto* grenade = static_cast<KrellixAI::GrenadeShot*>(fire(ShotType::Grenade, 92, 90, Vector<float>(1, 0)));
        auto* mine = static_cast<KrellixAI::Mine*>(fire(ShotType::Mine, 132, 80, Vector<float>(1, 0)));
        auto* hound = static_cast<KrellixAI::HoundShot*>(fire(ShotType::HoundShot, 172, 90, Vector<float>(1, 0)));
        // Runs before the fields below are set, because an update afterwards would move them on
        // from the chosen values.
        shots->Update(0.05f);   // shots part-grown; the flame turned a little
        grenade->height = 20;
        grenade->angle = 0.6f;
        mine->state = KrellixAI::Mine::Armed;
        mine->stateTimer = 0.95f;   // mid-blink
        hound->fallTime = 1.45f;     // 15 units above its place
        // Trails and bolt are added after the only update, so they are drawn fresh, with no time
        // passed.
        shots->AddShotTrail(ShotType::Railgun, Vector<float>(10, 130), Vector<float>(110, 130), false);
        shots->AddShotTrail(ShotType::Bullet, Vector<float>(10, 150), Vector<float>(110, 145), false);
        shots->AddShotTrail(ShotType::Bullet, Vector<float>(10, 155), Vector<float>(110, 150), true);
        shots->AddShot(nullptr, Vector<float>(130, 130), Vector<float>(1, 0), 0, 1, 0, ShotType::Electricity, 1, 1,
                       false, false);

        // Drawn into a surface of its own. The background is not quite black, so the grenade's
        // black shadow still shows against it.
        Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(kWidth, kHeight, Vorn::PF_RGBA8888);
        target->Clear(Vorn::Color{24, 24, 40, 255});
        int camera[2] = {0, 0};
        // The order matters: the manager's Render puts entries such as the bolt's arcs in the draw
        // list, which must be drawn after that. The laser comes last and lies on top.
        shots->Render(target, camera);
        drawList.Render(target, camera);
        shots->RenderLaser(target, camera, Vector<float>(236, 60), Vector<float>(0, 1), 70);
        std::vector<uint8_t> pixels =
            ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), kWidth, kHeight);
        ExpectGolden("shot_kinds", pixels, kWidth, kHeight);
    }
    // The list is a local and goes before the game does, so the game must not keep a pointer to
    // it.
    game->state.renderables = nullptr;
}

} // namespace
