#pragma once
// GameCenterManager: the one facade through which the game reaches score, leaderboard and achievement services.
// Scripts submit survival scores per map, open leaderboards, report achievements and choose a preferred service;
// the manager forwards each call to its backends (the second, when there is one, before the primary), keeps the
// unlocked achievements in the registry ("/krellix/achievements/<id>", saved with the game), shows the banner it
// was handed (SetBanner) the first time one is completed, and re-submits the stored level-mastery and rank
// achievements when the primary backend reports a sign-in.
//
// It also keeps what was submitted in the local cache (GameCenterLocalDb.h), a file of the save folder, so the
// best scores and achievements survive restarts whether or not a service takes them.
//
// The service's product key and secret are settings (kProductKeyPath, kProductSecretPath).
// GetInstance makes the one manager for the application, which hands it on as Services::scores and hands itself in
// as the shell that saves the preferred service (SetShell). GetInstance, Initialize, SetBanner, SetShell and Destroy
// run on the main thread;
// RegisterLua on the loader threads that build script states, whose scripts may also call the methods there. No
// locking: the jobs keep those phases apart.

#include "engine/base/NarrowString.h"
#include "engine/system/Lunar.h"
#include "engine/system/LunarObject.h"
#include "game/services/GameCenter.h"
#include "game/services/GameCenterLocalDb.h"
#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

class Achievements;
class Shell;

class GameCenterManager final : public GameCenter::Observer, public Vorn::LunarObject {
public:
    enum ScoreCategory { SC_MOON, SC_MARS, SC_SPACESHIP, SC_ICE, ScoreCategoryCount };
    enum GameCenterType { Default, GameKit, OpenFeint };

    static constexpr const char* kGameTitle = "Zentarok";
    static constexpr const char* kTypePath = RegistryKeys::kGameCenterType.path;
    static constexpr const char* kAchievementPrefix = RegistryKeys::kAchievementBranch;
    static constexpr const char* kProductKeyPath = RegistryKeys::kGameCenterProductKey.path;
    static constexpr const char* kProductSecretPath = RegistryKeys::kGameCenterProductSecret.path;
    static constexpr int kWorlds = 4;
    static constexpr int kLevelsPerWorld = 20;
    static constexpr int kFirstRank = 2;
    static constexpr int kLastRank = 20;

    // The manager, made at first use with this platform's primary backend and no second one.
    static GameCenterManager* GetInstance();
    static void Destroy();

    // Hands the backends their settings and loads the local cache; the primary's answer (false without one).
    bool Initialize();
    void SubmitCategoryScore(int category, int score);
    void ShowCategoryLeaderboard(int category);
    // Stores the preferred service and saves the game.
    void SetDefaultGameCenterType(int type);
    int GetDefaultGameCenterType() const;
    // Re-sends the stored mastery and rank achievements, when the primary backend is signed in.
    void SubmitAchievements();
    // Reports an achievement's progress; at 100 percent the first time, the banner shows title with icon.
    void ReportAchievement(const Vorn::NarrowString& id, const Vorn::NarrowString& title, int icon, float percent);

    // The class "GameCenterManager", the manager as the global "GameCenterManager", and the tables
    // "ScoreCategory" and "GameCenterType" in lua's state.
    static void RegisterLua(GameCenterManager* manager, Vorn::Lua* lua);

    // Leaderboard ids of a category ("" for no category); the rewards hook's map name (null for none).
    static const char* PrimaryLeaderboardId(int category);
    static const char* SecondLeaderboardId(int category);
    static const char* RewardsName(int category);
    // The service's numeric id of a mastery or rank achievement.
    static const char* MasteryServiceId(int world, int level);
    static const char* RankServiceId(int rank);

    GameCenter* GetPrimary() const { return primary; }
    // Put other backends in place (a platform with real services, tests): the manager owns them and releases the
    // ones they replace; it observes the primary.
    void SetPrimary(GameCenter* backend);
    void SetSecond(GameCenter* backend);
    const GameCenterLocalDb& GetLocalCache() const { return localCache; }
    // The achievement banner a first completion shows on (not owned; whoever hands it in clears it before the
    // banner ends), null for none.
    void SetBanner(Achievements* newBanner) { banner = newBanner; }
    Achievements* GetBanner() const { return banner; }
    // The application whose Save a change of the preferred service asks for (not owned; whoever hands it in clears
    // it before it goes), null for none.
    void SetShell(Shell* saver) { shell = saver; }
    // The user the local cache files entries under.
    Vorn::NarrowString GetUserName() const;

    // GameCenter::Observer
    void OnStatus1(int) override {}
    void OnAuthenticationChanged(int authenticated) override;
    void OnStatus3(int) override {}
    void OnStatus4(int) override {}

    static const char className[];
    static const Vorn::Lunar<GameCenterManager>::MethodEntry methods[];
    int LuaSubmitScore(lua_State* L);
    int LuaSubmitScoreKiip(lua_State* L);
    int LuaShowLeaderboard(lua_State* L);
    int LuaSetDefaultGameCenter(lua_State* L);
    int LuaGetDefaultGameCenter(lua_State* L);
    int LuaAchievement(lua_State* L);
    int LuaShowAchievements(lua_State* L);
    int LuaSubmitAllAchievements(lua_State* L);

    // Destroy ends it; Lua never does (the manager is pushed as native-owned).
    ~GameCenterManager();

private:
    GameCenterManager() = default;
    void SubmitStoredAchievement(const char* key, const char* serviceId);
    void SaveLocalCache();

    GameCenter* primary = nullptr;
    GameCenter* second = nullptr;
    GameCenterLocalDb localCache;
    Achievements* banner = nullptr;
    Shell* shell = nullptr;
    bool cacheReady = false;
};

} // namespace KrellixAI
