// Every effect drawn headless on real GLES2 and compared with a golden picture: two explosions at different ages,
// explosion puffs young and old, steam risen above its ground point, a gib in the air over its shadow, smoke,
// additive spiral sparks, a target marker, a floating cash text, and pickups: a weapon over its glow, a shrinking
// medkit, a popping-in boost on its appear frame and a fading orb.

#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/engine/graphics/text/PixelFont.h"
#include "tests/support/GoldenImage.h"

#include "engine/base/RNG.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"
#include "game/pickup/PickupManager.h"
#include "game/world/RenderableManager.h"
#include "game/particle/ExplosionParticle.h"
#include "game/particle/GeiserParticle.h"
#include "game/particle/GibParticle.h"
#include "game/particle/ParticleSystem.h"
#include "game/particle/SmokeParticle.h"
#include "game/particle/SpiralParticle.h"
#include "game/particle/TargetParticle.h"
#include "game/particle/TextParticle.h"
#include "game/core/ShotType.h"

#include <cmath>

using namespace KrellixAI;

using namespace VornTest;

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 192;

// A w x h picture of one colour whose alpha falls off from the centre (a disc, or a bar when w != h); a darker
// left half shows which way it is turned.
Vorn::SmartPtr<Vorn::Surface> Blob(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(w, h, Vorn::PF_RGBA8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            const float edge = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            const float shade = x < w / 2 ? 0.6f : 1.0f;
            uint8_t* p = pixels->data + (y * w + x) * 4;
            p[0] = uint8_t(b * shade);   // stored blue, green, red, alpha
            p[1] = uint8_t(g * shade);
            p[2] = uint8_t(r * shade);
            p[3] = uint8_t(255 * std::min(1.0f, edge * 2));
        }
    }
    return new Vorn::Surface(pixels.Get());
}

Vorn::SmartPtr<KrellixAI::GfxAsset> Asset(Vorn::Surface* image) {
    Vorn::SmartPtr<KrellixAI::GfxAsset> asset = new KrellixAI::GfxAsset("golden.png.pivot");
    asset->image = image;
    asset->pivot = Vector<float>(float(image->width / 2), float(image->height));   // stands on its point
    return asset;
}

Vorn::SmartPtr<Vorn::AnimatedSurface> Frames(std::initializer_list<Vorn::Surface*> surfaces) {
    std::vector<Vorn::AnimatedSurface::Frame> frames;
    for (Vorn::Surface* s : surfaces) {
        Vorn::AnimatedSurface::Frame frame;
        frame.surface = s;
        frame.time = 1.0f;
        frame.x = -s->width / 2;
        frame.y = -s->height / 2;
        frames.push_back(frame);
    }
    return new Vorn::AnimatedSurface(frames, true, nullptr);
}

class EffectsGoldenTest : public GraphicsTest {
protected:
    void SetUp() override {
        contextWidth = kWidth;
        contextHeight = kHeight;
        GraphicsTest::SetUp();
    }
};

TEST_F(EffectsGoldenTest, EveryEffect) {
    if (IsSkipped())
        return;
    Vorn::g_rng.Seed(32);
    KrellixAI::Renderable::s_gameScale = 1.0f;
    Vorn::SmartPtr<GameManager> game = new GameManager();
    game->state.lua = new Vorn::Lua();
    KrellixAI::RenderableManager drawList;
    game->state.renderables = &drawList;
    {
        Vorn::SmartPtr<ParticleSystem> particles = new ParticleSystem();
        game->state.particleSystem = particles.Get();
        Vorn::SmartPtr<ExplosionManager> explosions = new ExplosionManager(game->state.lua);
        explosions->SetLevel(game.Get());
        Vorn::SmartPtr<PickupManager> pickups = new PickupManager(game->state.lua);
        pickups->SetLevel(game.Get());

        // Explosions: one just made, one half way through its duration.
        explosions->AddExplosion(Vector<float>(110, 40), ExplosionParams{10, 0, 40, 1, 90, 0}, false,
                                 KrellixAI::ShotType::Mine);
        explosions->Update(0.5f);   // grown to 30, faded to alpha 32
        explosions->AddExplosion(Vector<float>(40, 40), ExplosionParams{20, 0, 0, 1, 90, 0}, false,
                                 KrellixAI::ShotType::Grenade);

        Vorn::SmartPtr<Vorn::Surface> fire = Blob(12, 12, 255, 160, 60);
        Vorn::SmartPtr<Vorn::Surface> steam = Blob(12, 12, 200, 220, 255);
        Vorn::SmartPtr<Vorn::Surface> gib = Blob(10, 6, 180, 30, 40);
        Vorn::SmartPtr<Vorn::Surface> shadow = Blob(24, 24, 0, 0, 0);
        Vorn::SmartPtr<Vorn::Surface> smoke = Blob(16, 10, 150, 150, 150);
        Vorn::SmartPtr<Vorn::Surface> flare = Blob(8, 8, 120, 60, 255);
        Vorn::SmartPtr<Vorn::Surface> ring = Blob(28, 28, 255, 40, 40);
        Vorn::SmartPtr<Vorn::Surface> lines = Blob(30, 4, 255, 255, 255);
        Vorn::SmartPtr<Vorn::Surface> arrow = Blob(6, 8, 255, 220, 0);

        auto young = new ExplosionParticle(170, 30, 0, 0, 192, fire.Get());
        auto old = new ExplosionParticle(210, 30, 0, 0, 192, fire.Get());
        old->alpha = 80;   // grown to about 3.2 times
        auto puff = new GeiserParticle(240, 80, 0, 0, 85, 128, steam.Get());
        for (int frame = 0; frame < 20; ++frame)
            puff->Update(1.0f / 60);   // about 26 units up, faded a little
        auto flying = new GibParticle(20, 110, 0, 0, 0, gib.Get(), shadow.Get());
        flying->height = 20;
        flying->angle = 0.8f;
        auto landed = new GibParticle(45, 110, 0, 0, 0, gib.Get(), shadow.Get());
        landed->height = 0;
        auto puffOfSmoke = new KrellixAI::SmokeParticle(75, 115, 0, 0, 256, smoke.Get());
        particles->AddParticle(young);
        particles->AddParticle(old);
        particles->AddParticle(puff);
        particles->AddParticle(flying);
        particles->AddParticle(landed);
        particles->AddParticle(puffOfSmoke);
        for (int i = 0; i < 4; ++i)
            particles->AddParticle(new SpiralParticle(100 + 6.0f * float(i), 100 + 3.0f * float(i), 0, 0, 1024,
                                                      flare.Get()));
        auto marker = new TargetParticle(150, 120, 0, 0, ring.Get(), lines.Get(), arrow.Get());
        marker->age = 0.5f;
        particles->AddParticle(marker);
        Vorn::SmartPtr<Vorn::FontEx> font = PixelFont(true, 255, 230, 80);
        Vorn::SmartPtr<Vorn::ScreenText> amount =
            new Vorn::ScreenText(font.Get(), Vorn::WideString(std::wstring(L"+ 25")));
        auto text = new TextParticle(210, 160, 40, amount.Get(), font.Get());
        text->Update(0.25f);   // 50 above its point, alpha 223
        particles->AddParticle(text);

        // Pickups, with their shared pictures.
        PickupArt& art = const_cast<PickupArt&>(pickups->GetArt());
        for (int type = 0; type < PickupManager::MagicOrb; ++type)
            art.pictures[type] = Asset(Blob(14, 14, uint8_t(60 + 12 * type), 200, uint8_t(255 - 12 * type)).Get());
        for (int i = 0; i < PickupArt::kGlowFrames; ++i) {
            art.weaponGlow[i] = Asset(Blob(24, 10, 255, 255, uint8_t(20 * i)).Get());
            art.itemGlow[i] = Asset(Blob(24, 10, 80, 255, uint8_t(20 * i)).Get());
        }
        Vorn::SmartPtr<Vorn::Surface> orbFrame = Blob(10, 10, 120, 255, 120);
        art.orb = Frames({orbFrame.Get()});
        Vorn::SmartPtr<Vorn::Surface> appearFrame = Blob(20, 20, 255, 255, 255);
        pickups->itemAppear = Frames({appearFrame.Get()});
        pickups->AddPickup(30, 170, PickupManager::Minigun, 10, nullptr);
        pickups->itemAppear = nullptr;
        Pickup* medkit = pickups->AddPickup(65, 170, PickupManager::Health, 10, nullptr);
        medkit->scale = 0.5f;   // shrinking in its last quarter second
        pickups->itemAppear = Frames({appearFrame.Get()});
        pickups->AddPickup(100, 170, PickupManager::WeaponBoost, 10, nullptr);   // still popping in
        Pickup* orb = pickups->AddPickup(130, 170, PickupManager::MagicOrb, 0.125f, nullptr);   // half faded
        pickups->GetPickups().ForEach([](Pickup* p) {
            if (p->type == PickupManager::Minigun)
                p->appearAnimation = nullptr;   // appeared: glow and picture
        });
        (void)orb;

        Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(kWidth, kHeight, Vorn::PF_RGBA8888);
        target->Clear(Vorn::Color{30, 34, 30, 255});
        target->FillRectangle(0, 0, kWidth, kHeight, Vorn::Color{30, 34, 30, 255});   // opaque ground
        int camera[2] = {0, 0};
        pickups->Render(target, camera);
        explosions->Render(target, camera);
        particles->Render(target, camera, &drawList);
        drawList.Render(target, camera);
        std::vector<uint8_t> pixels =
            ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), kWidth, kHeight);
        ExpectGolden("effects", pixels, kWidth, kHeight);
        game->state.particleSystem = nullptr;
    }
    game->state.renderables = nullptr;
}

} // namespace
