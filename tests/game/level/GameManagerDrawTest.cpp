// The game manager's drawing on real GLES2 (headless): the nuke's falling bomb and flash, enemy health bars that
// only the perk shows, and the decal ring drawn from slot 0 up to its first empty slot.
#include "tests/engine/graphics/surface/SurfaceTestSupport.h"

#include "engine/system/Registry.h"
#include "game/level/GameManager.h"
#include "game/world/RenderableManager.h"
#include "game/entity/EntityManager.h"

using namespace KrellixAI;

using KrellixAI::Entity;
using namespace VornTest;

// Draws a game manager into a small target surface and checks single pixels of the result. The
// fixture builds the manager with only statistics and a render list, at game scale 1, so that
// world units and pixels agree. Draw paints the world, then the overlay, then flushes the batcher,
// and the pixels are read after that flush; tests of one layer call its drawing themselves and
// flush the same way.
class GameManagerDraw : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // A skip in the base set-up returns from that function alone, so this one has to stop by
        // itself before it builds anything.
        if (IsSkipped())
            return;
        KrellixAI::Renderable::s_gameScale = 1.0f;
        game = new GameManager();
        game->state.stats = new KrellixAI::Stats();
        drawList = new KrellixAI::RenderableManager();
        game->state.renderables = drawList.Get();
    }
    void TearDown() override {
        // The manager goes before the render list its state refers to, and both go before the base
        // fixture is torn down.
        game = nullptr;
        drawList = nullptr;
        SurfaceTest::TearDown();
    }
    void Draw() {
        game->Render(target.Get());
        game->RenderOverlay(target.Get());
        Vorn::g_batcher->Flush();
    }

    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<KrellixAI::RenderableManager> drawList;
};

TEST_F(GameManagerDraw, NukeBombFallsOntoItsTargetThenTheFlashFades) {
    game->state.effectPictures[EffectPicture::NukeBomb] = Plain(4, 4, {255, 0, 0, 255});
    game->effects.nuke.phase = 1;
    game->effects.nuke.position = Vector<float>(16, 16);
    game->effects.nuke.time = 0;
    Draw();
    // Rows 4 apart cannot miss a picture 4 pixels high, and column 15 lies within the bomb's width
    // of 14 to 18 around x 16.
    for (int y = 0; y < kSize; y += 4)
        EXPECT_EQ(At(15, y)[0], 0) << "2000 units above: unseen at " << y;

    game->effects.nuke.time = 3;
    Draw();
    EXPECT_EQ(At(15, 14)[0], 255) << "its bottom edge on the target";
    EXPECT_EQ(At(15, 16)[0], 0);

    game->effects.nuke.phase = 2;
    game->effects.nuke.time = 0;
    Draw();
    EXPECT_EQ(At(2, 30), (std::vector<uint8_t>{255, 255, 255, 255})) << "white and opaque at first";
    // Drawing adds to what the target holds, so the white of the first flash has to be wiped
    // before its absence can be tested.
    target->Clear(Vorn::Color{0, 0, 0, 255});
    game->effects.nuke.time = 6;
    Draw();
    EXPECT_EQ(At(2, 30)[0], 0) << "gone after 6 s";
}

TEST_F(GameManagerDraw, HealthBarsOnlyWithTheMonsterVisionPerkAndNeverForThePlayer) {
    Vorn::g_registry = new Vorn::Registry();
    game->state.lua = new Vorn::Lua();
    Vorn::SmartPtr<KrellixAI::EntityManager> entities = new KrellixAI::EntityManager(game->state.lua, game.Get());
    game->state.entityManager = entities.Get();
    KrellixAI::EntityTypeData row;
    row.hitPoints = 10;
    for (int type = 0; type < Entity::kTypeCount; ++type)
        entities->SetEntityData(type, row);
    entities->AddEntity(8, 40, Entity::OctopusSimple);   // its bar spans y 5 to 9
    Entity* player = entities->AddEntity(24, 40, Entity::Player);
    // Full hit points by hand, so that a missing bar comes from being the player and not from
    // having no health to show.
    player->maxHitPoints = player->hitPoints = 10;

    game->RenderOverlay(target.Get());
    Vorn::g_batcher->Flush();
    EXPECT_EQ(At(8, 7)[0], 0) << "no perk, no bar";

    game->state.stats->ApplyPerk(25);   // monster vision
    game->RenderOverlay(target.Get());
    Vorn::g_batcher->Flush();
    EXPECT_GT(At(8, 7)[0], 0) << "the red fill";
    EXPECT_EQ(At(24, 7)[0], 0) << "the player has none";
    game->state.entityManager = nullptr;
    entities = nullptr;
    Vorn::g_registry = nullptr;
}

TEST_F(GameManagerDraw, DecalRingDrawsUpToItsFirstEmptySlot) {
    Vorn::SmartPtr<Vorn::Surface> green = Plain(4, 4, {0, 255, 0, 255});
    game->AddDecal(Vector<float>(8, 8), green.Get());
    game->AddDecal(Vector<float>(24, 24), green.Get());
    const int camera[2] = {0, 0};
    game->effects.RenderDecals(target.Get(), camera);
    Vorn::g_batcher->Flush();
    EXPECT_EQ(At(8, 8)[1], 255);
    EXPECT_EQ(At(24, 24)[1], 255);

    target->Clear(Vorn::Color{0, 0, 0, 255});
    game->state.decals = KrellixAI::DecalRing();
    // The cursor now stands at slot 1, which the next decal fills. Drawing begins at slot 0, finds
    // it empty and ends there.
    game->state.decals.Advance();   // slot 0 left empty
    game->AddDecal(Vector<float>(24, 24), green.Get());
    game->effects.RenderDecals(target.Get(), camera);
    Vorn::g_batcher->Flush();
    EXPECT_EQ(At(24, 24)[1], 0) << "a ring whose slot 0 is empty draws nothing";
}
