#pragma once
// Every registry path the game's code reads or writes, with the type it is stored as and the value a reader gets
// when the key is missing or holds another type (Settings.h reads and writes them). Paths built at run time (a page,
// a slot, an item, a weapon, an achievement) come from the functions at the end.
//
// The subtrees: "/krellix" is the player's progress and options, saved encrypted with the game; "/internal" is the
// state of one run, never saved; "/config" holds the game's keys, secrets and server addresses, never saved, never
// literals in the code. The shipped defaults of "/krellix" and "/config" are in content/data/defaultconfig.xml,
// which the start-up job loads before the newest save; a default below is what the code falls back to when even
// that is missing, and where it differs from the shipped value the comment says so.
//
// The scripts under content/ name these paths in their own text; tests/game/settings checks that each path they use
// is known here or shipped by defaultconfig.xml.
//
// Plain constants: usable from any thread; the registry itself keeps its own thread rules (Registry.h).

#include <cstddef>
#include <cstdio>

namespace KrellixAI {

// A typed registry key: its path, and what a reader gets when there is no value of type T.
template <class T>
struct SettingKey {
    const char* path;
    T fallback;
};

using BoolKey = SettingKey<bool>;
using IntKey = SettingKey<int>;
using TextKey = SettingKey<const char*>;   // the text lives in the registry: valid until the key changes

// A key whose path is built at run time. A path longer than the registry takes is left empty, which the registry
// refuses as it would refuse the long one: reads give the fallback and writes fail.
template <class T>
struct BuiltKey {
    static constexpr std::size_t kCapacity = 256;   // Vorn::Registry::kMaxPath and its terminator
    char path[kCapacity] = {};
    T fallback{};
};

namespace RegistryKeys {

// ---- "/krellix": saved with the game ----

constexpr const char* kSaveSubtree = "/krellix";
// Written just before each save: the newest save file wins at start-up, the count breaks ties.
constexpr IntKey kTimestamp{"/krellix/timestamp", 0};
constexpr IntKey kSaveCount{"/krellix/savecount", 0};
// Missing on the very first run (not shipped), then false for good.
constexpr BoolKey kFirstRun{"/krellix/firstrun", true};

// The options page; the whole branch is writable from the in-game menu.
constexpr const char* kSettingsBranch = "/krellix/settings/";
// Missing until the player answered the auto-aim question (not shipped); the level reads it as false.
constexpr BoolKey kAutoAim{"/krellix/settings/autoaim", false};
// Music and effects volume 0..10. The code reads a missing value as 0 (silence); the shipped default is 10.
constexpr IntKey kSound{"/krellix/settings/sound", 0};
constexpr IntKey kSfx{"/krellix/settings/sfx", 0};
// Watched, not read: any non-zero value turns vibration on. The shipped default is true.
constexpr BoolKey kVibra{"/krellix/settings/vibra", false};
constexpr BoolKey kFixedPad{"/krellix/settings/fixedvpad", false};
constexpr BoolKey kPauseDone{"/krellix/settings/pausedone", false};
constexpr IntKey kGameCenterType{"/krellix/settings/gamecenter", 0};

// Cash and story progress. The shop keeps its starting balance when the cash is missing (shipped: 300); no code
// reads the story level reached (the scripts do; shipped: 1), the in-game menu may show it.
constexpr IntKey kCash{"/krellix/cash", 0};
constexpr IntKey kStoryReached{"/krellix/storyreached", 1};
// The shield's upgrade level 0..3.
constexpr IntKey kShieldUpgrade{"/krellix/weaponupgrade/shield", 0};

// The free-cash timer (the three written on the first schedule, not shipped: set when first known) and the last
// trusted clock readings, kept as 32-bit seconds.
constexpr IntKey kFreeCash{"/krellix/freecash", 0};
constexpr IntKey kFreeCashStage{"/krellix/freecashstage", 0};
constexpr IntKey kFreeCashAmount{"/krellix/freecashamount", 0};
constexpr IntKey kLastTrustedTime{"/krellix/lasttrustedtime", 0};
constexpr IntKey kLastTrustedDeviceTime{"/krellix/lasttrusteddevicetime", 0};
constexpr IntKey kLastSyncTime{"/krellix/lastsynctime", 0};

// Missions: the cursor into their order, and the counters the native code keeps (the scripts keep the rest).
constexpr IntKey kMissionCursor{"/krellix/mission/next", 0};
constexpr BoolKey kMissionFixedPadUsed{"/krellix/mission/vpad/fixed", false};
constexpr BoolKey kMissionFloatingPadUsed{"/krellix/mission/vpad/floating", false};
constexpr IntKey kMissionRipper{"/krellix/mission/ripper", 0};
constexpr IntKey kMissionNuke{"/krellix/mission/nuke", 0};
constexpr IntKey kMissionPhlegm{"/krellix/mission/phlegm", 0};
constexpr IntKey kMissionOrb1000{"/krellix/mission/orb1000", 0};
constexpr IntKey kMissionCollect1000Cash{"/krellix/mission/collect1000cash", 0};
constexpr IntKey kMissionMedkit50{"/krellix/mission/medkit50", 0};
constexpr IntKey kMissionMedkit200{"/krellix/mission/medkit200", 0};
constexpr IntKey kMissionVengeance10{"/krellix/mission/vengeance10", 0};
constexpr IntKey kMissionSqueezer{"/krellix/mission/squeezer", 0};
constexpr IntKey kMissionKillVengeance{"/krellix/mission/killvengeance", 0};
constexpr IntKey kMissionKill100{"/krellix/mission/kill100", 0};
constexpr IntKey kMissionKill300{"/krellix/mission/kill300", 0};
constexpr IntKey kMissionKill100Shotgun{"/krellix/mission/kill100shotgun", 0};
constexpr IntKey kMissionKill100Railgun{"/krellix/mission/kill100railgun", 0};
constexpr IntKey kMissionKill100Combat{"/krellix/mission/kill100combat", 0};
constexpr IntKey kMissionKill100Ripper{"/krellix/mission/kill100ripper", 0};
constexpr IntKey kMissionKill100Shocker{"/krellix/mission/kill100shocker", 0};
constexpr IntKey kMissionKill100Rl{"/krellix/mission/kill100rl", 0};
constexpr IntKey kMissionKill100Plasma{"/krellix/mission/kill100plasma", 0};
constexpr IntKey kMissionKill100Chaingun{"/krellix/mission/kill100chaingun", 0};
constexpr IntKey kMissionKill100Smg{"/krellix/mission/kill100smg", 0};
constexpr IntKey kMissionKill100Flamer{"/krellix/mission/kill100flamer", 0};
constexpr IntKey kMissionKill100Spiral{"/krellix/mission/kill100spiral", 0};
constexpr IntKey kMissionKill500Shotgun{"/krellix/mission/kill500shotgun", 0};
constexpr IntKey kMissionKill500Railgun{"/krellix/mission/kill500railgun", 0};
constexpr IntKey kMissionKill500Combat{"/krellix/mission/kill500combat", 0};
constexpr IntKey kMissionKill500Ripper{"/krellix/mission/kill500ripper", 0};
constexpr IntKey kMissionKill500Shocker{"/krellix/mission/kill500shocker", 0};
constexpr IntKey kMissionKill500Rl{"/krellix/mission/kill500rl", 0};
constexpr IntKey kMissionKill500Plasma{"/krellix/mission/kill500plasma", 0};
constexpr IntKey kMissionKill500Chaingun{"/krellix/mission/kill500chaingun", 0};
constexpr IntKey kMissionKill500Smg{"/krellix/mission/kill500smg", 0};
constexpr IntKey kMissionKill500Flamer{"/krellix/mission/kill500flamer", 0};
constexpr IntKey kMissionKill500Spiral{"/krellix/mission/kill500spiral", 0};
constexpr IntKey kMissionKill5Grenade{"/krellix/mission/kill5grenade", 0};
constexpr IntKey kMissionKill50Grenade{"/krellix/mission/kill50grenade", 0};
constexpr IntKey kMissionKill50Mines{"/krellix/mission/kill50mines", 0};
constexpr IntKey kMissionKill100T1{"/krellix/mission/kill100t1", 0};
constexpr IntKey kMissionKill100T2{"/krellix/mission/kill100t2", 0};
constexpr IntKey kMissionKill100T3{"/krellix/mission/kill100t3", 0};
constexpr IntKey kMissionKill100R1{"/krellix/mission/kill100r1", 0};
constexpr IntKey kMissionKill100R2{"/krellix/mission/kill100r2", 0};
constexpr IntKey kMissionKill100F1{"/krellix/mission/kill100f1", 0};
constexpr IntKey kMissionKill100F2{"/krellix/mission/kill100f2", 0};
constexpr IntKey kMissionKill500T1{"/krellix/mission/kill500t1", 0};
constexpr IntKey kMissionKill500T2{"/krellix/mission/kill500t2", 0};
constexpr IntKey kMissionKill500T3{"/krellix/mission/kill500t3", 0};
constexpr IntKey kMissionKill500R1{"/krellix/mission/kill500r1", 0};
constexpr IntKey kMissionKill500R2{"/krellix/mission/kill500r2", 0};
constexpr IntKey kMissionKill500F1{"/krellix/mission/kill500f1", 0};
constexpr IntKey kMissionKill500F2{"/krellix/mission/kill500f2", 0};

// Whole branches: the tutorial pages seen (writable from the in-game menu) and the achievements unlocked.
constexpr const char* kTutorialBranch = "/krellix/tutorial/";
constexpr const char* kAchievementBranch = "/krellix/achievements/";

// ---- "/internal": this run only ----

// The story level being played, 0 for a survival map. The level's setup notes a missing value on the console
// before playing a survival map; every other reader takes 0 silently.
constexpr IntKey kStoryLevel{"/internal/storylevel", 0};
constexpr TextKey kLevelFile{"/internal/levelfile", nullptr};
// Facts of the device: reduced audio and effects on a low-end model, and whether it vibrates.
constexpr BoolKey kLowEnd{"/internal/reduvero", false};
constexpr BoolKey kDeviceVibrates{"/internal/vibra", false};
// The start-up job's findings: the first run of the game, the auto-aim question to ask, the data loaded.
constexpr BoolKey kFirstRunThisTime{"/internal/firstrun", false};
constexpr BoolKey kAutoAimAsk{"/internal/autoaimask", false};
constexpr BoolKey kDataLoaded{"/internal/dataloaded", false};
// The first loading screen of a run shows no hint.
constexpr BoolKey kFirstLoading{"/internal/firstloading", true};
constexpr BoolKey kUpdateChecked{"/internal/updatechecked", false};
constexpr BoolKey kAmazon{"/internal/amazon", false};
constexpr BoolKey kTalvesh{"/internal/talvesh", false};
// Set by the scripts for the main menu: the credits after the story's end. Read by no native code.
constexpr BoolKey kCredits{"/internal/credits", false};
// Read-only for the in-game menu; no native code writes it.
constexpr BoolKey kSurvival{"/internal/survival", false};
// Survival: the world the map type stands for, and the planet a reward starts.
constexpr IntKey kSurvivalWorld{"/internal/survivalworld", 0};
constexpr IntKey kSurvivalPlanet{"/internal/survivalplanet", 0};
// The main menu opens the armory (with the cash page) after a level left for a download.
constexpr BoolKey kBackToArmory{"/internal/backtoarmory", false};
constexpr BoolKey kBackToArmoryCash{"/internal/backtoarmorycash", false};
// The cash still missing when the pause page's ammunition could not be bought (0 when nothing is), for its notice.
constexpr IntKey kAmmoShort{"/internal/ammoshort", 0};
// Cash collected during the level, and the run's mission counters.
constexpr IntKey kLevelMoney{"/internal/money", 0};
constexpr IntKey kMissionMonsterCash{"/internal/mission/money", 0};
constexpr IntKey kMissionVengeance3{"/internal/mission/vengeance3", 0};
constexpr IntKey kMissionKill10NoHit{"/internal/mission/kill10nohit", 0};
constexpr IntKey kMissionKill20NoHit{"/internal/mission/kill20nohit", 0};
constexpr IntKey kMissionKill30NoHit{"/internal/mission/kill30nohit", 0};
// What the synced data script leaves for the host scripts; the only branch that script may write.
constexpr const char* kServerSyncBranch = "/internal/serversync/";

// ---- "/config": the game's keys and addresses, never saved ----

// The key of the encrypted saves and of the synced data script; changing it makes existing saves unreadable.
constexpr TextKey kSaveKey{"/config/savekey", nullptr};
// Host (and optional port) of the content server for the synced data script; empty turns the sync off.
constexpr TextKey kSyncServer{"/config/syncserver", nullptr};
// Host (and optional ":port") of the SNTP server the free-cash timer asks; empty turns network time off.
constexpr TextKey kTimeServer{"/config/timeserver", nullptr};
// The game's web site, named by one loading hint.
constexpr TextKey kWebsite{"/config/website", nullptr};
// The content download: the server's directory address, and the expected files (see DownloadFilePath).
constexpr TextKey kDownloadServer{"/config/download/server", nullptr};
constexpr const char* kDownloadFiles = "/config/download/files";
constexpr BoolKey kAnalyticsLog{"/config/analyticslog", false};
// The local store stand-in: the answer every purchase gets, and how long a purchase waits for it (ms).
constexpr TextKey kStoreAnswer{"/config/store/answer", "cancelled"};
constexpr IntKey kStoreTimeLimit{"/config/store/timelimit", 5000};
// Credentials of the score, offer-wall and push-advertising services; "" when none.
constexpr TextKey kGameCenterProductKey{"/config/gamecenter/productkey", ""};
constexpr TextKey kGameCenterProductSecret{"/config/gamecenter/productsecret", ""};
constexpr TextKey kTapjoyAppId{"/config/tapjoy/appid", ""};
constexpr TextKey kTapjoySecretKey{"/config/tapjoy/secretkey", ""};
constexpr TextKey kAirpushAppId{"/config/airpush/appid", ""};
constexpr TextKey kAirpushApiKey{"/config/airpush/apikey", ""};

// ---- Paths built at run time ----

namespace Detail {
// Keeps a path only when snprintf wrote all of it.
template <class T>
BuiltKey<T> Finish(BuiltKey<T> key, int length) {
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof key.path)
        key.path[0] = '\0';
    return key;
}
} // namespace Detail

// Tutorial page 1..8 seen.
inline BuiltKey<bool> TutorialPage(int page) {
    BuiltKey<bool> key;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "/krellix/tutorial/%d", page));
}
// The mission type in slot 0..2 (saved as "1".."3"); emptySlot when missing.
inline BuiltKey<int> MissionSlot(int slot, int emptySlot) {
    BuiltKey<int> key;
    key.fallback = emptySlot;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "/krellix/mission/%d", slot + 1));
}
// The shop's stock of an item (the shop keeps its own count when missing).
inline BuiltKey<int> ShopItem(int item) {
    BuiltKey<int> key;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "/krellix/shop/%d", item));
}
// A weapon's upgrade level, by the weapon's short name ("smg", "shield", ...).
inline BuiltKey<int> WeaponUpgrade(const char* weapon) {
    BuiltKey<int> key;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "/krellix/weaponupgrade/%s", weapon));
}
// An achievement unlocked, by its service id.
inline BuiltKey<bool> Achievement(const char* id) {
    BuiltKey<bool> key;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "/krellix/achievements/%s", id));
}
// One field of the expected download file number index: "name" (text), "size" and "crc" (ints).
inline BuiltKey<int> DownloadFileInt(int index, const char* field) {
    BuiltKey<int> key;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "%s/%d/%s", kDownloadFiles, index, field));
}
inline BuiltKey<const char*> DownloadFileText(int index, const char* field) {
    BuiltKey<const char*> key;
    return Detail::Finish(key, std::snprintf(key.path, sizeof key.path, "%s/%d/%s", kDownloadFiles, index, field));
}

} // namespace RegistryKeys

} // namespace KrellixAI
