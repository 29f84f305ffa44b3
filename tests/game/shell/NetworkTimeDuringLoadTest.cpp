// A slow time server whose answer arrives while a level is built: the level's loader thread owns the registry
// (its scripts write the progress), so the free-cash timer takes the answer, which writes the registry, only once
// the loader is joined. Run under ThreadSanitizer too (scripts/test-threads.sh): a main thread that wrote the
// trusted time while the loader's scripts wrote the registry would be a data race there.

#include "engine/network/Network.h"
#include "game/job/GameplayJob.h"
#include "game/network/CashTimer.h"
#include "game/settings/RegistryKeys.h"
#include "tests/game/network/TimeServer.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace KrellixAI;

namespace {

// The level's game script writes the progress, then holds the loader until the test lets it go (the file go.lua
// appears), then writes again.
const char kGameLogic[] = "registry:Set('/krellix/build', 'half')\n"
                          "while not loadfile('go.lua') do end\n"
                          "registry:Set('/krellix/build', 'whole')\n"
                          "function Tick() end\n";

class NetworkTimeDuringLoad : public ShellTest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Vorn::Network::Init();
        const std::string& folder = SystemTest::UseTestFolders().app;
        std::filesystem::remove(folder + "menu/autoaim.lua");
        std::filesystem::remove(folder + "go.lua");
        for (const auto& [name, text] : std::initializer_list<std::pair<std::string, std::string>>{
                 {"GameLogic.lua", kGameLogic},
                 {"maps/level.xml", "<map width=\"800\" height=\"600\"/>"},
                 {"maps/level.lua", "EntityManager:Add(400, 300, EntityType.Player)"}}) {
            SystemTest::WriteHostFile(folder + name, text);
            written.push_back(folder + name);
        }
        written.push_back(folder + "go.lua");
        Vorn::g_registry->SetInt("/internal/storylevel", 2);
        Vorn::g_registry->SetString(RegistryKeys::kTimeServer.path, server.Address().c_str());
        MarkDataLoaded();
    }
    void TearDown() override {
        app = nullptr;
        server.Release();
        for (const std::string& path : written)
            std::filesystem::remove(path);
        Vorn::Network::ReleaseInstance();
        ShellFixture::TearDown();
    }
    bool FramesUntil(const std::function<bool()>& done) {
        auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done() && std::chrono::steady_clock::now() < guard) {
            app->Update(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    OnlineTest::TimeServer server;
    std::vector<std::string> written;
};

TEST_F(NetworkTimeDuringLoad, AnAnswerThatArrivesWhileALevelIsBuiltIsTakenAfterTheJoin) {
    CashTimer* timer = app->GetCashTimer();
    ASSERT_NE(timer, nullptr);
    server.Hold();
    app->RequestNetworkTime();
    ASSERT_TRUE(timer->IsQueryRunning());

    Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
    auto* job = dynamic_cast<GameplayJob*>(app->GetCurrentJob());
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return job->IsBuildingLevel(); }));

    // The answer comes while the loader holds the level's build.
    server.Release();
    ASSERT_TRUE(FramesUntil([&] { return !timer->IsQueryRunning(); }));
    ASSERT_TRUE(job->IsPreloading());
    EXPECT_TRUE(timer->IsResultWaiting());
    EXPECT_FALSE(timer->IsCorrect()) << "not taken while the loader owns the registry";

    SystemTest::WriteHostFile(SystemTest::UseTestFolders().app + "go.lua", "");
    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    app->Update(0.016f);
    EXPECT_TRUE(timer->IsCorrect());
    EXPECT_EQ(Vorn::g_registry->GetInt(CashTimer::kLastTrustedPath), int(OnlineTest::kNow));
    EXPECT_STREQ(Vorn::g_registry->GetString("/krellix/build"), "whole");
}

} // namespace
