/*
 * Fans scores and achievements out to the second backend, the primary backend and the local cache,
 * in that order. The tables below turn map categories, levels and ranks into the ids the services
 * expect. Initialize has to run before cache changes reach the disk, because cacheReady holds
 * writes back until the old file is loaded. Completed achievements are also flagged in the
 * registry, and SubmitAchievements reads flags there when a sign-in or a script starts it.
 */
#include "game/progression/GameCenterManager.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/services/AnalyticsManager.h"
#include "game/progression/Achievements.h"
#include "game/services/GameCenterPopup.h"
#include "game/services/Shell.h"
#include "game/settings/Settings.h"

#include <cmath>
#include <cstdio>

namespace KrellixAI {

namespace {

GameCenterManager* g_gameCenterManager = nullptr;

// primaryId goes to the primary backend and into the local cache entry, secondId to the second
// backend, rewardsName to the rewards hook.
struct Category {
    const char* primaryId;
    const char* secondId;
    const char* rewardsName;
};

// Indexed by ScoreCategory, so the rows must keep the enum's order: SC_SPACESHIP is 2 and picks
// the row named ufo.
constexpr Category kCategories[GameCenterManager::ScoreCategoryCount] = {
    {"com.quendrix.ztk.survival.moon", "1176017", "moon"},
    {"com.quendrix.ztk.survival.mars", "1176027", "mars"},
    {"com.quendrix.ztk.survival.spaceship", "1176037", "ufo"},
    {"com.quendrix.ztk.survival.ice", "1199007", "ice"},
};

// The service's ids, assigned by the service and not in numeric order: by level, then world.
constexpr const char* kMasteryIds[GameCenterManager::kLevelsPerWorld][GameCenterManager::kWorlds] = {
    {"1681692", "1681952", "1682252", "1710602"},
    {"1681702", "1681962", "1682262", "1710612"},
    {"1681712", "1682002", "1682272", "1710622"},
    {"1681722", "1682022", "1682282", "1710632"},
    {"1681732", "1682032", "1682302", "1710642"},
    {"1681742", "1682042", "1682312", "1710652"},
    {"1681762", "1682062", "1682332", "1710662"},
    {"1681772", "1682072", "1682342", "1710672"},
    {"1681782", "1682122", "1682352", "1710682"},
    {"1681792", "1682132", "1682362", "1710702"},
    {"1681802", "1682142", "1682382", "1710692"},
    {"1681812", "1682152", "1682372", "1710712"},
    {"1681832", "1682162", "1682392", "1710722"},
    {"1681842", "1682182", "1682402", "1710732"},
    {"1681852", "1682192", "1682412", "1710742"},
    {"1681872", "1682202", "1682422", "1710752"},
    {"1681892", "1682212", "1682432", "1710762"},
    {"1681912", "1682222", "1682442", "1710772"},
    {"1681922", "1682232", "1682452", "1710782"},
    {"1681932", "1682242", "1682462", "1710792"},
};

// Ranks 2 to 20.
constexpr const char* kRankIds[GameCenterManager::kLastRank - GameCenterManager::kFirstRank + 1] = {
    "1682472", "1682482", "1682492", "1682502", "1682512", "1682522",
    "1682532", "1682542", "1682552", "1682562", "1682572", "1682582",
    "1682592", "1682602", "1682612", "1682622", "1682642", "1682632",
    "1682652",
};

bool IsCategory(int category) { return category >= 0 && category < GameCenterManager::ScoreCategoryCount; }

} // namespace

const char* GameCenterManager::PrimaryLeaderboardId(int category) {
    return IsCategory(category) ? kCategories[category].primaryId : "";
}

const char* GameCenterManager::SecondLeaderboardId(int category) {
    return IsCategory(category) ? kCategories[category].secondId : "";
}

const char* GameCenterManager::RewardsName(int category) {
    return IsCategory(category) ? kCategories[category].rewardsName : nullptr;
}

// Worlds and levels count from 1, while the table counts from 0 and puts the level first: world 2,
// level 3 reads kMasteryIds[2][1], which is 1682002.
const char* GameCenterManager::MasteryServiceId(int world, int level) {
    if (world < 1 || world > kWorlds || level < 1 || level > kLevelsPerWorld)
        return nullptr;
    return kMasteryIds[level - 1][world - 1];
}

const char* GameCenterManager::RankServiceId(int rank) {
    return rank >= kFirstRank && rank <= kLastRank ? kRankIds[rank - kFirstRank] : nullptr;
}

GameCenterManager* GameCenterManager::GetInstance() {
    if (!g_gameCenterManager) {
        auto* manager = new GameCenterManager();
        GameCenterPopup::Attach(manager);
        manager->SetPrimary(GameCenter::Create(0));
        g_gameCenterManager = manager;
    }
    return g_gameCenterManager;
}

void GameCenterManager::Destroy() {
    delete g_gameCenterManager;
    g_gameCenterManager = nullptr;
}

GameCenterManager::~GameCenterManager() {
    GameCenter::Release(primary);
    GameCenter::Release(second);
}

void GameCenterManager::SetPrimary(GameCenter* backend) {
    // Handing in the current backend again must change nothing: releasing it would leave primary
    // pointing at a released object. Null is accepted and leaves the manager without a primary.
    if (backend == primary)
        return;
    if (primary)
        GameCenter::Release(primary);
    primary = backend;
    if (primary)
        primary->AddObserver(this);
}

// No observer is added here, so a sign-in on the second backend does not start SubmitAchievements.
void GameCenterManager::SetSecond(GameCenter* backend) {
    if (backend == second)
        return;
    if (second)
        GameCenter::Release(second);
    second = backend;
}

// Only the backends in place at this moment receive the settings, so SetPrimary and SetSecond
// belong before this call. The second's answer is ignored. Without a primary the cache is not
// loaded either, and stays unwritten.
bool GameCenterManager::Initialize() {
    if (!primary)
        return false;
    localCache.Load();
    // From now on the cache holds what the file held, so writing it loses nothing.
    cacheReady = true;
    GameCenter::Settings settings;
    settings[0] = kGameTitle;
    settings[1] = "";
    settings[2] = Settings::Get(RegistryKeys::kGameCenterProductKey);
    settings[3] = Settings::Get(RegistryKeys::kGameCenterProductSecret);
    if (second)
        second->Initialize(settings);
    return primary->Initialize(settings);
}

Vorn::NarrowString GameCenterManager::GetUserName() const {
    Vorn::NarrowString name;
    if (!primary || !primary->GetUserName(name))
        name.clear();
    return name;
}

void GameCenterManager::SaveLocalCache() {
    if (cacheReady)
        localCache.Save();
}

void GameCenterManager::SubmitCategoryScore(int category, int score) {
    // Without a primary nothing is sent at all, not even to the rewards hook or the second
    // backend.
    if (!primary || !IsCategory(category))
        return;
    AnalyticsManager::SubmitKiipScore(score, kCategories[category].rewardsName);
    if (second)
        second->SubmitScore(kCategories[category].secondId, score);
    primary->SubmitScore(kCategories[category].primaryId, score);
    if (localCache.AddScore(GetUserName(), {kCategories[category].primaryId, score}))
        SaveLocalCache();
}

void GameCenterManager::ShowCategoryLeaderboard(int category) {
    if (primary)
        primary->ShowLeaderboard(PrimaryLeaderboardId(category));
}

void GameCenterManager::SetDefaultGameCenterType(int type) {
    if (Vorn::g_registry)
        Vorn::g_registry->SetInt(kTypePath, type);
    if (shell)
        shell->Save();
}

int GameCenterManager::GetDefaultGameCenterType() const {
    return Settings::Get(RegistryKeys::kGameCenterType);
}

void GameCenterManager::ReportAchievement(const Vorn::NarrowString& id, const Vorn::NarrowString& title, int icon,
                                          float percent) {
    // A percent that is not a number (a script's 0/0) means nothing to the services, which store whole
    // percents: it is reported and goes nowhere.
    if (!std::isfinite(percent)) {
        Vorn::ConsolePrint("achievement %s: the percent is not a finite number; nothing is reported", id.c_str());
        return;
    }
    // Unlike a score, an achievement goes on without a primary: the second backend, the cache and
    // the registry flag still get it.
    if (second)
        second->SubmitAchievement(id, percent);
    if (primary)
        primary->SubmitAchievement(id, percent);
    if (localCache.AddAchievement(GetUserName(), {id, percent}))
        SaveLocalCache();
    if (!(percent >= 100.0f))
        return;
    BuiltKey<bool> key = RegistryKeys::Achievement(id.c_str());
    // Read before the flag is set, since afterwards a first completion could not be told from a
    // repeat. The flag is set without a banner too, so a completion made then is not announced
    // later.
    bool before = Settings::Get(key);
    Settings::Set(key, true);
    if (!before && banner)
        banner->Show(title, icon);
}

// Needs a primary backend, which SubmitAchievements has checked for. A key that is absent, or
// stored as false, sends nothing.
void GameCenterManager::SubmitStoredAchievement(const char* key, const char* serviceId) {
    bool unlocked = false;
    if (!Vorn::g_registry || !Vorn::g_registry->TryGetBool(key, &unlocked) || !unlocked)
        return;
    if (second)
        second->SubmitAchievement(serviceId, 100.0f);
    primary->SubmitAchievement(serviceId, 100.0f);
}

void GameCenterManager::SubmitAchievements() {
    if (!primary || !primary->IsAuthenticated())
        return;
    char key[96];
    for (int world = 1; world <= kWorlds; ++world) {
        for (int level = 1; level <= kLevelsPerWorld; ++level) {
            // The key must match the one ReportAchievement stores under, prefix plus id: world 2,
            // level 3 ends in 2_3_mastery and is sent as 1682002.
            std::snprintf(key, sizeof key, "%scom.quendrix.ztk.%d_%d_mastery", kAchievementPrefix, world, level);
            SubmitStoredAchievement(key, MasteryServiceId(world, level));
        }
    }
    for (int rank = kFirstRank; rank <= kLastRank; ++rank) {
        std::snprintf(key, sizeof key, "%scom.quendrix.ztk.rank_%d", kAchievementPrefix, rank);
        SubmitStoredAchievement(key, RankServiceId(rank));
    }
}

// SubmitAchievements asks the backend again, so the argument alone does not start the sending.
// Each sign-in resends the whole stored set, since no record is kept here of what was already
// sent.
void GameCenterManager::OnAuthenticationChanged(int authenticated) {
    if (authenticated)
        SubmitAchievements();
}

} // namespace KrellixAI
