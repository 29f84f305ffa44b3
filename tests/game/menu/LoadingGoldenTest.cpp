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

// Whatever the screen's shape, the plate reaches every edge: no black band beside it or under it (the screens
// of the three art sets, and 1024 x 600, whose background is 1280 x 800).
TEST_F(LoadingGolden, ThePlateCoversEveryScreen) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{480, 320}, Size{800, 480}, Size{1024, 600}, Size{1280, 800}, Size{1024, 768}}) {
        app->SetDisplaySize(size.w, size.h);
        for (unsigned seed = 0; seed < 3; ++seed) {
            Vorn::g_rng.Seed(seed);
            Vorn::SmartPtr<Loading> loading = new Loading(0, app->GetServices());
            Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(size.w, size.h, Vorn::PF_RGBA8888);
            target->Clear(Vorn::Color{0, 0, 0, 255});
            loading->Render(target);
            std::vector<uint8_t> pixels =
                VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), size.w, size.h);
            auto black = [&](int x, int y) {
                const uint8_t* p = &pixels[(std::size_t(y) * std::size_t(size.w) + std::size_t(x)) * 4];
                return p[0] + p[1] + p[2] < 6;
            };
            int blackEdge = 0;
            for (int y = 0; y < size.h; y += 7)
                blackEdge += black(size.w - 1, y);
            for (int x = 0; x < size.w; x += 7)
                blackEdge += black(x, size.h - 1);
            EXPECT_EQ(blackEdge, 0) << size.w << "x" << size.h << ", plate " << loading->GetPlateIndex();
        }
    }
}

} // namespace
