// The loading screen while a level loads, frame by frame on real GLES2: every frame until the level's first one
// shows the loading screen, and the textures that were not made yet (images loaded at the start, never drawn) are
// made on those frames, a few a frame, rather than all at once in the level's first frame. Before a cut-scene the
// loading screen's own pictures are made as the cut-scene starts, not in the frame that leaves it.

#include "engine/application/AssetDict.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/job/GameplayJob.h"
#include "game/job/TextureUploads.h"
#include "game/menu/Loading.h"
#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/AssetTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

constexpr int kWidth = 256, kHeight = 160;
// The plates' colour: the loading screen is what shows it.
constexpr VornTest::Rgba kPlate{40, 160, 60, 255};

class LoadingFrames : public VornTest::GraphicsTest {
protected:
    void SetUp() override {
        contextWidth = kWidth;
        contextHeight = kHeight;
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        ShellTest::MountTestFolders();
        ShellTest::RemoveSaves();
        const std::string& folder = SystemTest::UseTestFolders().app;
        std::filesystem::create_directories(folder + "plate");
        std::filesystem::create_directories(folder + "test");
        std::filesystem::remove(folder + "menu/autoaim.lua");
        for (const char* plate : {"plate/loading.png", "plate/loading_2.png", "plate/loading_3.png"})
            ASSERT_TRUE(VornTest::WritePng(folder + plate, 16, 16, 4, [](int, int) { return kPlate; }));
        SystemTest::WriteHostFile(folder + "GameLogic.lua", "function Tick() end\n");
        SystemTest::WriteHostFile(folder + "maps/level.xml", "<map width=\"800\" height=\"600\"/>");
        SystemTest::WriteHostFile(folder + "maps/level.lua", "EntityManager:Add(400, 300, EntityType.Player)");
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetInt("/internal/storylevel", 2);
        Vorn::g_assetDict = new Vorn::AssetDict();
        app = KrellixAI::KrellixAIApplication::Create();
        app->SetDisplaySize(kWidth, kHeight);
        // Images of the start, held by the dictionary and never drawn yet, as the atlases are: each makes a
        // texture of a frame's budget.
        for (int i = 0; i < 4; ++i) {
            const std::string name = "test/picture" + std::to_string(i) + ".png";
            ASSERT_TRUE(VornTest::WritePng(folder + name, 1024, 1024, 4, [i](int x, int y) {
                return VornTest::Rgba{uint8_t(x), uint8_t(y), uint8_t(i * 60), 255};
            }));
            Vorn::SmartPtr<Vorn::Surface> picture = Vorn::g_assetDict->Get<Vorn::Surface>(name + "@linear");
            ASSERT_TRUE(picture);
            Vorn::g_assetDict->Hold(name + "@linear", picture);
            pictures.push_back(picture);
        }
    }
    void TearDown() override {
        pictures.clear();
        app = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
        GraphicsTest::TearDown();
    }

    int PicturesMade() const {
        int made = 0;
        for (const auto& picture : pictures)
            made += static_cast<Vorn::PixelDataGL*>(picture->GetPixelData())->uploaded;
        return made;
    }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures;
};

TEST_F(LoadingFrames, EveryFrameUntilTheLevelsFirstShowsTheLoadingScreenWhileTheTexturesAreMade) {
    ASSERT_EQ(Vorn::BytesPerPixel(Vorn::PF_RGBA8888) * 1024ll * 1024, TextureUploads::kBytesPerFrame);
    app->SwitchJob(new GameplayJob(app->GetServices(), "maps/level.xml"));
    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(kWidth, kHeight, Vorn::PF_RGBA8888);
    struct Frame {
        bool loadingScreen;
        int made;
    };
    std::vector<Frame> frames;
    GameplayJob* job = nullptr;
    for (int frame = 0; frame < 20000 && !(job && job->IsLoaded()); ++frame) {
        app->Update(0.016f);
        job = dynamic_cast<GameplayJob*>(app->GetCurrentJob());
        ASSERT_NE(job, nullptr);
        if (job->IsLoaded())
            break;
        target->Clear(Vorn::Color{0, 0, 0, 255});
        job->Render(target);
        std::vector<uint8_t> pixel =
            VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), kWidth, kHeight);
        const uint8_t* centre = &pixel[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        frames.push_back({centre[0] == kPlate.r && centre[1] == kPlate.g && centre[2] == kPlate.b, PicturesMade()});
    }
    ASSERT_TRUE(job && job->IsLoaded());
    ASSERT_FALSE(frames.empty());

    // Each frame of the load drew the loading screen.
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i].loadingScreen) << "frame " << i;
    // All four textures were made before the level's first frame, one a frame, on four frames of the loading
    // screen (the load spans those frames at least).
    EXPECT_EQ(PicturesMade(), 4);
    std::vector<int> madeOn;
    int before = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_LE(frames[i].made - before, 1) << "frame " << i;
        if (frames[i].made > before)
            madeOn.push_back(int(i));
        before = frames[i].made;
    }
    EXPECT_EQ(madeOn.size(), 4u);
}

// Story level 1 opens with its cut-scene (a movie this folder lacks, so it ends at once). The update that starts
// it has made the loading screen's plate already: the first frame of the loading screen, the one after the
// cut-scene, has no texture of its own to make.
TEST_F(LoadingFrames, TheLoadingScreensPicturesAreMadeAsTheCutSceneStarts) {
    Vorn::g_registry->SetInt("/internal/storylevel", 1);
    app->SwitchJob(new GameplayJob(app->GetServices(), "maps/level.xml"));
    app->Update(0.016f);
    auto* job = dynamic_cast<GameplayJob*>(app->GetCurrentJob());
    ASSERT_NE(job, nullptr);
    Loading* screen = job->GetLoadingScreen();
    ASSERT_NE(screen, nullptr);
    Vorn::SmartPtr<Vorn::Surface> plate =
        Vorn::g_assetDict->Get<Vorn::Surface>(Loading::kPlates[screen->GetPlateIndex()]);
    ASSERT_TRUE(plate);
    auto* texture = static_cast<Vorn::PixelDataGL*>(plate->GetPixelData());
    ASSERT_EQ(texture->kind, Vorn::PixelData::KIND_TEXTURE);
    EXPECT_TRUE(texture->uploaded) << "the plate waits for the loading screen's first frame";
    EXPECT_EQ(PicturesMade(), 0) << "only the loading screen's own pictures are made then";
}

} // namespace
