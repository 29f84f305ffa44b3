// Shots against a stand-in level, with no game manager: what the shot manager hands every shot it makes, the
// blasts of a mine, a grenade and a hound shot, and a shot made on its own that reaches no level.

#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "game/effects/ExplosionManager.h"
#include "game/entity/Entity.h"
#include "game/shot/GrenadeShot.h"
#include "game/shot/HoundShot.h"
#include "game/shot/Mine.h"
#include "game/shot/ShotLevelHooks.h"
#include "game/shot/ShotManager.h"
#include "game/progression/Mission.h"
#include "game/services/Services.h"
#include "tests/game/support/HandedMissions.h"
#include "game/world/RenderableManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KrellixAI;

namespace {

// Records the blasts it is asked for instead of making them.
class BlastRecorder : public ExplosionManager {
public:
    // The blast parameters are dropped and no explosion is made, so the tests see only what the
    // shot asked for: place, gibs and kind.
    void AddExplosion(const Vector<float>& position, const ExplosionParams&, bool gibs, int kind) override {
        blasts.push_back(Blast{position, gibs, kind});
    }
    struct Blast {
        Vector<float> position;
        bool gibs;
        int kind;
    };
    std::vector<Blast> blasts;
};

// The level as the shots see it: what they ask is set, what they leave is recorded.
class StandInShotLevel : public ShotLevelHooks {
public:
    Entity* GetPlayer() const override { return player; }
    // The shots in these tests have to manage without entities, obstacles, particles or a grid;
    // each of these getters answers null.
    EntityManager* GetEntities() const override { return nullptr; }
    ObstacleManager* GetObstacles() const override { return nullptr; }
    ExplosionManager* GetExplosions() const override { return explosions.Get(); }
    ParticleSystem* GetParticles() const override { return nullptr; }
    // The getter is const but hands out a list that the shots write to, which is why drawList is
    // mutable.
    RenderableManager* GetRenderables() const override { return &drawList; }
    Entity* GetGridCell(int, int) const override { return nullptr; }
    float GetShieldTime() const override { return 0; }
    float GetWeaponBoostTime() const override { return 0; }
    const Services& GetServices() const override { return services; }
    Vector<float> GetMuzzleOffset(const Vector<float>& look) override { return look * 20.0f; }
    void AddMovingAnimation(Vorn::Surface*, const Vector<float>&, const Vector<float>&, int) override {}
    void AddPlayerLaunchEffect() override { ++launches; }
    bool CanPlayRicochetSound() override { return false; }
    void AddDecal(const Vector<float>&, Vorn::Surface*) override {}
    void AddExplosionMark(const Vector<float>& position) override { marks.push_back(position); }
    void AddSplats(const Vector<float>&, int) override {}

    Entity* player = nullptr;
    Services services;
    // The smart pointer owns the recorder for as long as the level exists; GetExplosions lends out
    // the bare pointer.
    Vorn::SmartPtr<BlastRecorder> explosions = new BlastRecorder();
    mutable RenderableManager drawList;
    int launches = 0;
    std::vector<Vector<float>> marks;
};

class ShotsInAStandInLevel : public ::testing::Test {
protected:
    // The fixed seed makes the random parts of firing repeat from run to run. The registry is put
    // in place before the manager is made, and TearDown lets go of them in the opposite order.
    void SetUp() override {
        Vorn::g_rng.Seed(7);
        Vorn::g_registry = new Vorn::Registry();
        shots = new ShotManager(nullptr);
        shots->SetLevel(&level);
    }
    void TearDown() override {
        shots = nullptr;
        Vorn::g_registry = nullptr;
    }
    // Returns the last shot added, which for a spiral is the third of its balls. The check is a
    // non-fatal one because a fatal one cannot be used in a function that returns a value.
    Shot* Fire(int kind, const Vector<float>& at) {
        EXPECT_TRUE(shots->AddShot(nullptr, at, Vector<float>(1, 0), 5, 10, 0, kind, 100, 1, false, false));
        return shots->GetShots().back();
    }

    // Declared before the manager and so destroyed after it: the manager and its shots hold plain
    // pointers to this level.
    StandInShotLevel level;
    Vorn::SmartPtr<ShotManager> shots;
};

TEST_F(ShotsInAStandInLevel, EveryShotMadeIsHandedTheManagersLevelAndDrawnIntoIt) {
    for (int kind : {ShotType::Bullet, ShotType::Spiral, ShotType::Grenade, ShotType::Mine, ShotType::HoundShot})
        Fire(kind, Vector<float>(100, 100));
    // Four of the five kinds make one shot each and the spiral makes three, so 4 + 3 = 7.
    ASSERT_EQ(shots->GetShots().size(), 7u);   // a spiral is three
    for (const Shot* shot : shots->GetShots())
        EXPECT_EQ(shot->level, &level) << shot->kind;
    EXPECT_EQ(level.launches, 1);   // the grenade's
    int camera[2] = {0, 0};
    shots->Render(nullptr, camera);
    // Drawing goes through the level's list, so the count there shows that each shot reached this
    // level and not some other one.
    EXPECT_EQ(level.drawList.GetQueuedCount(), 7u);
}

TEST_F(ShotsInAStandInLevel, AMineAGrenadeAndAHoundShotBlowUpAgainstTheLevel) {
    struct Case {
        int kind;
        Vector<float> at;
    } cases[] = {
        {ShotType::Mine, {200, 100}},
        {ShotType::Grenade, {100, 300}},
        {ShotType::HoundShot, {300, 300}},
    };
    for (const Case& c : cases) {
        Shot* shot = Fire(c.kind, c.at);
        // The position is taken from the shot and not from the table, because firing may move it:
        // a mine is laid behind the point given and a hound shot is dropped below it. It is copied
        // before the blast for the comparisons that follow.
        const Vector<float> at = shot->GetPosition();
        // Explode is called through the concrete class, so the shot is cast to each in turn; what
        // is neither a mine nor a grenade must be the hound shot.
        if (auto* mine = dynamic_cast<Mine*>(shot))
            mine->Explode();
        else if (auto* grenade = dynamic_cast<GrenadeShot*>(shot))
            grenade->Explode();
        else
            static_cast<HoundShot*>(shot)->Explode();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(level.marks.empty()) << c.kind;
        EXPECT_EQ(level.marks.back(), at) << c.kind;
        ASSERT_FALSE(level.explosions->blasts.empty()) << c.kind;
        EXPECT_EQ(level.explosions->blasts.back().position, at) << c.kind;
        EXPECT_EQ(level.explosions->blasts.back().kind, c.kind);
        EXPECT_FALSE(level.explosions->blasts.back().gibs) << c.kind;
    }
    // Three blasts in all, so no kind leaves its mark or asks for its explosion twice.
    EXPECT_EQ(level.marks.size(), 3u);
    EXPECT_EQ(level.explosions->blasts.size(), 3u);
}

// A railgun shot's chain reports to the missions of the level's services, armed as the level is handed in; never
// to the global instance (active for the same type here), and to none when the level was handed no missions.
TEST_F(ShotsInAStandInLevel, RailgunChainsReportToTheMissionsOfTheLevelsServicesOnly) {
    struct Case {
        int type;
        int hits;   // entities passed through that accomplish it
    } cases[] = {{ShotManager::kMissionKillGauss3, 3}, {ShotManager::kMissionKillGauss5, 5}};
    for (const Case& c : cases) {
        for (bool handedIn : {true, false}) {
            Vorn::SmartPtr<Mission> handed = GameTest::HandedMissions(c.type);
            Vorn::SmartPtr<Mission> global = new Mission();
            global->Load();
            ASSERT_TRUE(global->IsTypeActive(c.type));
            level.services.missions = handedIn ? handed.Get() : nullptr;
            // The level is handed in again after its missions are changed, since that is the
            // moment the manager arms the chain missions.
            shots->SetLevel(&level);
            // The count is written straight into the shot in place of flying it through entities.
            // The chain is judged when the shot is removed, so one entity fewer than needed must
            // leave the mission active.
            Fire(ShotType::Railgun, Vector<float>(100, 100))->hitCount = c.hits - 1;
            shots->RemoveShot(shots->GetShots().size() - 1);
            EXPECT_TRUE(handed->IsTypeActive(c.type)) << c.type << ": one entity short";
            Fire(ShotType::Railgun, Vector<float>(100, 100))->hitCount = c.hits;
            // The shot removed above is still in the list, only marked, until Sweep. The new shot
            // is therefore addressed as the last one and not as index 0.
            shots->RemoveShot(shots->GetShots().size() - 1);
            // Reaching the count ends the mission only if it was handed in; otherwise it stays
            // active, as the global one does both times.
            EXPECT_EQ(handed->IsTypeActive(c.type), !handedIn) << c.type << (handedIn ? "" : ", none handed in");
            EXPECT_TRUE(global->IsTypeActive(c.type)) << c.type << ": the global instance is never reached";
            shots->Sweep();
            // Cleared before handed goes out of scope at the end of the pass, so the level does
            // not keep a pointer to a freed mission.
            level.services.missions = nullptr;
        }
    }
}

TEST_F(ShotsInAStandInLevel, AShotMadeOnItsOwnReachesNoLevelAndLeavesNothing) {
    // Built on the stack without a manager, so nothing gives it a level. Explode still has to
    // record that it happened, while the mark and the blast are left out.
    GrenadeShot grenade(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 0, 10, 0, nullptr, ShotType::Grenade, 10,
                        0);
    ASSERT_EQ(grenade.level, nullptr);
    grenade.Explode();
    EXPECT_TRUE(grenade.HasExploded());
    EXPECT_TRUE(level.marks.empty());
    EXPECT_TRUE(level.explosions->blasts.empty());
}

} // namespace
