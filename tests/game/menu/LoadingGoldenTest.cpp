// The loading screen as the player sees it, drawn with the game's own plates, logo, dots and font on real GLES2
// and compared with a golden picture: plate, logo, a hint, the dots and the prompt halfway through their blink.

#include "engine/application/AssetDict.h"
#include "engine/base/RNG.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "engine/vfs/HostFolderMount.h"
#include "engine/vfs/Vfs.h"
#include "game/shell/KrellixAIApplication.h"
#include "game/menu/Loading.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

namespace {

class LoadingGolden : public VornTest::GraphicsTest {
protected:
    void SetUp() override {
        contextWidth = 1024;
        contextHeight = 600;
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        ShellTest::MountTestFolders();
        Vorn::Mount(new Vorn::HostFolderMount(MENU_CONTENT_DIR));
        Vorn::Mount(new Vorn::HostFolderMount(MENU_GENERATED_DIR));
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_assetDict = new Vorn::AssetDict();
        app = KrellixAI::KrellixAIApplication::Create();
        app->SetDisplaySize(1024, 600);
    }
    void TearDown() override {
        app = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
        GraphicsTest::TearDown();
    }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
};

TEST_F(LoadingGolden, ALaterLoadingScreenWithItsHintAndBlinkingPrompt) {
    Vorn::g_rng.Seed(5);
    Vorn::g_registry->SetBool("/internal/firstloading", false);
    Vorn::SmartPtr<Loading> loading = new Loading(0, app->GetServices());
    loading->SetLoaded(true);
    loading->SetDotPhase(4, 0.5f);
    loading->Update(0);
    ASSERT_EQ(loading->GetDotPhase(), 4);

    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(1024, 600, Vorn::PF_RGBA8888);
    target->Clear(Vorn::Color{0, 0, 0, 255});
    loading->Render(target);
    std::vector<uint8_t> pixels =
        VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), 1024, 600);
    VornTest::ExpectGolden("loading_screen", pixels, 1024, 600);
}

// The plate fills the screen's height and is the background's width at that scale (the background of the screen's
// class, scaled by the screen's height over the background's): on the screens of the three art sets and 1024 x 768
// it reaches the right edge or runs past it; 1024 x 600, whose background is 1280 x 800, shows it 960 wide, black
// beside it. The bottom row is the plate's all along it.
TEST_F(LoadingGolden, ThePlateFillsTheHeightAndIsTheBackgroundsWidthAtThatScale) {
    struct Case {
        int w, h;
        int plateWidth;   // where the plate ends, at most the screen's width
    };
    for (Case c : {Case{480, 320, 480}, Case{800, 480, 800}, Case{1024, 600, 960}, Case{1280, 800, 1280},
                   Case{1024, 768, 1024}}) {
        app->SetDisplaySize(c.w, c.h);
        for (unsigned seed = 0; seed < 3; ++seed) {
            Vorn::g_rng.Seed(seed);
            Vorn::g_registry->SetBool("/internal/firstloading", true);   // no hint across the screen
            Vorn::SmartPtr<Loading> loading = new Loading(0, app->GetServices());
            Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(c.w, c.h, Vorn::PF_RGBA8888);
            target->Clear(Vorn::Color{0, 0, 0, 255});
            loading->Render(target);
            std::vector<uint8_t> pixels =
                VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), c.w, c.h);
            auto black = [&](int x, int y) {
                const uint8_t* p = &pixels[(std::size_t(y) * std::size_t(c.w) + std::size_t(x)) * 4];
                return p[0] + p[1] + p[2] < 6;
            };
            int plateMissing = 0, beside = 0;
            for (int y = 0; y < c.h; y += 7) {
                plateMissing += black(c.plateWidth - 1, y);
                for (int x = c.plateWidth; x < c.w; x += 5)
                    beside += !black(x, y);
            }
            for (int x = 0; x < c.plateWidth; x += 7)
                plateMissing += black(x, c.h - 1);
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", plate " +
                         std::to_string(loading->GetPlateIndex()));
            EXPECT_EQ(plateMissing, 0) << "the plate ends before x " << c.plateWidth << " or the bottom";
            EXPECT_EQ(beside, 0) << "drawn right of x " << c.plateWidth;
        }
    }
}

} // namespace
