#pragma once
// GameCenterLocalDb: a per-user cache of best scores (per leaderboard) and achievement progress (per achievement,
// in percent) that can replay its contents into a backend. An entry only ever grows: a lower score or percent
// than the cached one is refused.
//
// The cache lives in a file of the save folder, written as saves are (aside, then renamed over the old file):
// "KGCC", a version byte, the entry count, the entries (kind, user, id, value), and a CRC-32 of all that. A file
// that is short, too long, of another version, holds a string beyond the limit or fails its check is refused
// whole with a console line, and the cache is left as it was.
//
// One thread at a time (the main thread in the game).

#include "engine/base/NarrowString.h"

#include <map>
#include <string>
#include <utility>

namespace KrellixAI {

class GameCenter;

class GameCenterLocalDb {
public:
    using Achievement = std::pair<Vorn::NarrowString, float>;  // {achievement id, percent}
    using Score = std::pair<Vorn::NarrowString, int>;          // {leaderboard id, score}

    static constexpr const char* kDefaultPath = "save/gamecenter.dat";
    static constexpr int kMaxFileBytes = 1 << 20;
    static constexpr int kMaxStringBytes = 1024;

    // True when stored: a new entry, or a strictly greater value than the cached one.
    bool AddAchievement(const Vorn::NarrowString& user, const Achievement& achievement);
    bool AddScore(const Vorn::NarrowString& user, const Score& score);
    // True when cached with at least the given value.
    bool HasAchievement(const Vorn::NarrowString& user, const Achievement& achievement) const;
    bool HasScore(const Vorn::NarrowString& user, const Score& score) const;

    // Replays the cache in user and id order; false at the first submission the backend refuses.
    bool SubmitAchievements(GameCenter* backend) const;
    bool SubmitScores(GameCenter* backend) const;
    // The achievements first; the scores only after an achievement was refused (then their result).
    bool SubmitAll(GameCenter* backend) const;

    // The whole cache into path (aside, then renamed); false when it could not be stored.
    bool Save(const char* path = kDefaultPath) const;
    // Replaces the cache by the file's; false, the cache unchanged, for a missing or damaged file.
    bool Load(const char* path = kDefaultPath);
    // The same from a file's bytes; origin names them in console lines.
    bool LoadFromBytes(const std::string& bytes, const char* origin);

    bool IsEmpty() const { return achievements.empty() && scores.empty(); }

private:
    std::map<Vorn::NarrowString, std::map<Vorn::NarrowString, float>> achievements;
    std::map<Vorn::NarrowString, std::map<Vorn::NarrowString, int>> scores;
};

} // namespace KrellixAI
