// The local backends of the outside services and their holders: made once, made anew after a release, the
// push-advertising credentials from the settings, and the rewards handler.

#include "game/shell/KrellixAIApplication.h"
#include "game/job/GameplayJob.h"
#include "game/services/Airpush.h"
#include "game/services/AirpushManager.h"
#include "game/services/Chartboost.h"
#include "game/services/FaceBook.h"
#include "game/services/Heyzap.h"
#include "game/services/Kiip.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KrellixAI;

// These tests check the lifetime of the service objects and the two places where a service meets
// the rest of the game. Heyzap, Chartboost, Airpush, Kiip and AirpushManager are fetched through
// GetInstance and stay the same object until given up, while FaceBook makes a new one on each
// Create. Credentials travel from the registry through AirpushManager, and a Kiip reward becomes a
// pending job of the application plus registry values. The instances outlive a test unless
// released, so each test gives up what it fetched.
class LocalServices : public ProgressionTest::Fixture {};

// Works for any service with a static GetInstance and Release, and ends with a release so that no
// instance is left over.
template <class Service>
void ExpectOneUntilReleased() {
    Service* first = Service::GetInstance();
    EXPECT_EQ(Service::GetInstance(), first);
    Service::Release();
    Service* second = Service::GetInstance();
    // The new object is not compared with first, because it may be given the address of the old
    // one.
    EXPECT_NE(second, nullptr);
    Service::Release();
}

TEST_F(LocalServices, EachBackendIsMadeOnceUntilItIsReleased) {
    ExpectOneUntilReleased<Heyzap>();
    ExpectOneUntilReleased<Chartboost>();
    ExpectOneUntilReleased<Airpush>();
    ExpectOneUntilReleased<Kiip>();
    // The manager is given up through Destroy rather than Release, so the template does not fit
    // and the steps are repeated here.
    AirpushManager* manager = AirpushManager::GetInstance();
    EXPECT_EQ(AirpushManager::GetInstance(), manager);
    AirpushManager::Destroy();
    EXPECT_NE(AirpushManager::GetInstance(), nullptr);
    AirpushManager::Destroy();
}

TEST_F(LocalServices, FaceBookCreatesANewCurrentObjectEveryTimeAndAnswersTrue) {
    FaceBook* first = FaceBook::Create();
    FaceBook* second = FaceBook::Create();
    EXPECT_NE(first, second);
    EXPECT_EQ(FaceBook::GetCurrent(), second);
    EXPECT_TRUE(second->Login() && second->Like("page") && second->Post("text") && second->Logout());
    FaceBook::Release(first);
    // Releasing first empties the current pointer although it pointed to second, which is still
    // alive and is released through its own pointer.
    EXPECT_EQ(FaceBook::GetCurrent(), nullptr);
    FaceBook::Release(second);
}

TEST_F(LocalServices, ThePushAdvertisingCredentialsComeFromTheSettings) {
    Vorn::g_registry->SetString(AirpushManager::kApplicationIdPath, "12345");
    // Nineteen digits do not fit a 32-bit integer, so the key has to stay text all the way.
    Vorn::g_registry->SetString(AirpushManager::kApiKeyPath, "1234567890123456789");
    Vorn::NarrowString id, key;
    // Both flags start false, so the true values checked below must come from GetCredentials.
    bool first = false, second = false;
    AirpushManager::GetInstance()->GetCredentials(id, key, first, second);
    EXPECT_EQ(id, "12345");
    EXPECT_EQ(key, "1234567890123456789");
    EXPECT_TRUE(first && second);
    Airpush::GetInstance()->Start();
    // Airpush and its manager are separate instances with separate release calls.
    Airpush::Release();
    AirpushManager::Destroy();
}

class RewardsTest : public ShellTest::ShellFixture {};

TEST_F(RewardsTest, TheMoonRewardStartsTheMoonSurvivalMapAndOtherNamesStartNothing) {
    Kiip* kiip = Kiip::GetInstance();
    struct Case {
        const char* name;
        bool started;
    } cases[] = {{"mars", false}, {"ufo", false}, {"", false}, {"sun", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SystemTest::ConsoleCapture console;
        EXPECT_EQ(kiip->OnReward(app.Get(), c.name), c.started);
        EXPECT_EQ(app->GetPendingJob(), nullptr);
        int level = -1;
        // The key must not even exist after a refused name. Streaming a null char pointer is
        // undefined, hence the substitute text for the null case.
        EXPECT_FALSE(Vorn::g_registry->TryGetInt("/internal/storylevel", &level)) << (c.name ? c.name : "null");
    }
    // A story level is set first, so the 0 read at the end proves that the reward resets it.
    Vorn::g_registry->SetInt("/internal/storylevel", 5);
    EXPECT_TRUE(kiip->OnReward(app.Get(), "moon"));
    // The cast gives null both for no job and for a job of another type, and the assertion stops
    // the test before the pointer is used.
    auto* job = dynamic_cast<GameplayJob*>(app->GetPendingJob());
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->GetMapFile(), Kiip::kMoonMap);
    // The start values differ from the expected 1 and 0, so an output left untouched cannot pass.
    int planet = 0, level = -1;
    EXPECT_TRUE(Vorn::g_registry->TryGetInt("/internal/survivalplanet", &planet));
    EXPECT_EQ(planet, 1);
    EXPECT_TRUE(Vorn::g_registry->TryGetInt("/internal/storylevel", &level));
    EXPECT_EQ(level, 0);
    Kiip::Release();
}

} // namespace
