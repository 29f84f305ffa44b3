// The loading screen while a level loads, frame by frame on real GLES2: every frame until the level's first one
// shows the loading screen; the textures of the start-up's images that nothing has drawn yet are made on those
// frames, a few a frame, while the level is built; and the frame that joins the built level already runs the
// level and asks the script its questions, whatever is still to be made. Before a cut-scene the loading screen's
// own pictures are made as the cut-scene starts, not in the frame that leaves it.

#include "engine/application/AssetDict.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/job/GameplayJob.h"
#include "game/job/TextureUploads.h"
#include "game/level/GameManager.h"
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
// Frames of the loading screen before the question opens the gate: more than there are textures to make.
constexpr int kQuestionFrames = 8;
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
        // The question holds the gate for a few frames of the loading screen, as a player's answer does.
        SystemTest::WriteHostFile(folder + "menu/autoaim.lua",
                                  "local frames = 0\n"
                                  "function Screen:Update(dt) frames = frames + 1 "
                                  "if frames == " + std::to_string(kQuestionFrames) + " then callback:Release() end end\n");
        for (const char* plate : {"plate/loading.png", "plate/loading_2.png", "plate/loading_3.png"})
            ASSERT_TRUE(VornTest::WritePng(folder + plate, 16, 16, 4, [](int, int) { return kPlate; }));
        SystemTest::WriteHostFile(folder + "GameLogic.lua",
                                  "ticks, questions = 0, 0\n"
                                  "function Tick() ticks = ticks + 1 end\n"
                                  "function CheckReload() questions = questions + 1 return 0 end\n");
        SystemTest::WriteHostFile(folder + "maps/level.xml", "<map width=\"800\" height=\"600\"/>");
        SystemTest::WriteHostFile(folder + "maps/level.lua", "EntityManager:Add(400, 300, EntityType.Player)");
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetInt("/internal/storylevel", 2);
        Vorn::g_assetDict = new Vorn::AssetDict();
        app = KrellixAI::KrellixAIApplication::Create();
        app->SetDisplaySize(kWidth, kHeight);
        // Images of the start, held by the dictionary and never drawn yet, as the atlases are: each makes a
        // texture of a frame's budget.
        for (int i = 0; i < 4; ++i)
            pictures.push_back(HoldPicture("test/picture" + std::to_string(i) + ".png", 1024, 1024));
    }

    // An image of the start: loaded, held by the dictionary, its texture not made.
    static Vorn::SmartPtr<Vorn::Surface> HoldPicture(const std::string& name, int width, int height) {
        const std::string& folder = SystemTest::UseTestFolders().app;
        EXPECT_TRUE(VornTest::WritePng(folder + name, width, height, 4, [](int x, int y) {
            return VornTest::Rgba{uint8_t(x), uint8_t(y), 90, 255};
        }));
        Vorn::SmartPtr<Vorn::Surface> picture = Vorn::g_assetDict->Get<Vorn::Surface>(name + "@linear");
        EXPECT_TRUE(picture);
        if (picture)
            Vorn::g_assetDict->Hold(name + "@linear", picture);
        return picture;
    }
    void TearDown() override {
        pictures.clear();
        app = nullptr;
        Vorn::g_assetDict = nullptr;
        Vorn::g_registry = nullptr;
        Vorn::VfsShutdown();
        GraphicsTest::TearDown();
    }

    // A global number of the level's script.
    static double ScriptNumber(GameplayJob* job, const char* name) {
        lua_State* L = job->GetGameManager()->GetLua()->GetState();
        lua_getglobal(L, name);
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    static bool Made(const Vorn::SmartPtr<Vorn::Surface>& picture) {
        return static_cast<Vorn::PixelDataGL*>(picture->GetPixelData())->uploaded;
    }
    int PicturesMade() const {
        int made = 0;
        for (const auto& picture : pictures)
            made += Made(picture);
        return made;
    }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pictures;
};

TEST_F(LoadingFrames, TheStartUpsTexturesAreMadeWhileTheLevelLoadsAndTheJoinsFrameRunsTheLevel) {
    ASSERT_EQ(Vorn::BytesPerPixel(Vorn::PF_RGBA8888) * 1024ll * 1024, TextureUploads::kBytesPerFrame);
    app->SwitchJob(new GameplayJob(app->GetServices(), "maps/level.xml"));
    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(kWidth, kHeight, Vorn::PF_RGBA8888);
    // The frames while the preload runs: each drew the loading screen; how many textures were made by its end.
    std::vector<int> madeBy;
    GameplayJob* job = nullptr;
    for (int frame = 0; frame < 20000; ++frame) {
        app->Update(0.02f);
        job = dynamic_cast<GameplayJob*>(app->GetCurrentJob());
        ASSERT_NE(job, nullptr);
        if (!job->IsLoaderRunning())
            break;
        target->Clear(Vorn::Color{0, 0, 0, 255});
        job->Render(target);
        std::vector<uint8_t> pixel =
            VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), kWidth, kHeight);
        const uint8_t* centre = &pixel[(std::size_t(kHeight / 2) * kWidth + kWidth / 2) * 4];
        EXPECT_TRUE(centre[0] == kPlate.r && centre[1] == kPlate.g && centre[2] == kPlate.b)
            << "frame " << frame << " of the load shows the loading screen";
        madeBy.push_back(PicturesMade());
    }
    ASSERT_TRUE(job && !job->IsLoaderRunning());
    ASSERT_GE(madeBy.size(), std::size_t(kQuestionFrames));

    // The frame that joined the preload is the level's first: it ran the level's first step and asked the script
    // its questions, and the loading screen is gone.
    EXPECT_TRUE(job->IsLoaded());
    EXPECT_EQ(job->GetLoadingScreen(), nullptr);
    ASSERT_NE(job->GetGameManager(), nullptr);
    EXPECT_GE(ScriptNumber(job, "ticks"), 1);
    EXPECT_EQ(ScriptNumber(job, "questions"), 1);

    // The four textures were made while the level loaded, on four frames of the loading screen, one a frame (each
    // is a frame's budget).
    std::vector<int> madeOn;
    int before = 0;
    for (std::size_t i = 0; i < madeBy.size(); ++i) {
        EXPECT_LE(madeBy[i] - before, 1) << "frame " << i;
        if (madeBy[i] > before)
            madeOn.push_back(int(i));
        before = madeBy[i];
    }
    EXPECT_EQ(madeOn.size(), 4u);
    EXPECT_EQ(madeBy.back(), 4);
}

// The largest textures are made first, so that a level built before all are made leaves the least to its first
// frame: with no budget, one a step, the picture of two budgets, then the four of one, then the small one (their
// names in the other order).
TEST_F(LoadingFrames, TheLargestTexturesAreMadeFirst) {
    Vorn::SmartPtr<Vorn::Surface> large = HoldPicture("test/zz_large.png", 2048, 1024);
    Vorn::SmartPtr<Vorn::Surface> small = HoldPicture("test/aa_small.png", 64, 64);
    ASSERT_TRUE(large && small);
    TextureUploads uploads;
    uploads.Gather(*Vorn::g_assetDict);
    // The step on which each was made.
    int largeAt = -1, smallAt = -1;
    std::vector<int> picturesAt;
    for (int step = 0; uploads.Step(0); ++step) {
        if (largeAt < 0 && Made(large))
            largeAt = step;
        if (smallAt < 0 && Made(small))
            smallAt = step;
        while (int(picturesAt.size()) < PicturesMade())
            picturesAt.push_back(step);
    }
    ASSERT_EQ(picturesAt.size(), 4u);
    EXPECT_GE(largeAt, 0);
    EXPECT_LT(largeAt, picturesAt.front());
    EXPECT_GT(smallAt, picturesAt.back());
    for (std::size_t i = 1; i < picturesAt.size(); ++i)
        EXPECT_EQ(picturesAt[i], picturesAt[i - 1] + 1) << "one a step";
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
