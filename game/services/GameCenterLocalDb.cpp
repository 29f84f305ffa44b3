/*
 * Keeps the best value per user and id in two nested maps, and turns them into a checksummed byte
 * string and back. Adding and asking go through two templates shared by percents and scores. Save
 * builds the whole file in memory before it opens the path. Load only fetches the bytes;
 * LoadFromBytes checks them and fills a second cache, which replaces this one after the last check
 * has passed.
 */
#include "game/services/GameCenterLocalDb.h"

#include "engine/base/Console.h"
#include "engine/base/Crc32.h"
#include "engine/base/SmartPtr.h"
#include "engine/vfs/Vfs.h"
#include "game/services/GameCenter.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace KrellixAI {

namespace {

constexpr char kMagic[4] = {'K', 'G', 'C', 'C'};
constexpr uint8_t kVersion = 1;
constexpr uint8_t kKindAchievement = 0;
constexpr uint8_t kKindScore = 1;

template <class Value>
bool AddBetter(std::map<Vorn::NarrowString, Value>& cache, const Vorn::NarrowString& id, Value value) {
    auto found = cache.find(id);
    if (found == cache.end()) {
        cache.emplace(id, value);
        return true;
    }
    // An equal value is refused too: with 50 cached, 50 returns false and 51 is stored.
    if (!(value > found->second))
        return false;
    found->second = value;
    return true;
}

template <class Value>
bool HasAtLeast(const std::map<Vorn::NarrowString, std::map<Vorn::NarrowString, Value>>& cache,
                const Vorn::NarrowString& user, const Vorn::NarrowString& id, Value value) {
    // Looked up with find, not [], so that asking about an unknown user adds no empty map. With
    // 500 cached, 400 and 500 give true and 501 gives false.
    auto forUser = cache.find(user);
    if (forUser == cache.end())
        return false;
    auto found = forUser->second.find(id);
    return found != forUser->second.end() && found->second >= value;
}

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
// Reader::U32 is the inverse.
void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// The length goes in front and no terminator follows, so Reader::String knows how much to take.
void PutString(std::string& out, const Vorn::NarrowString& text) {
    PutU32(out, uint32_t(text.size()));
    out += text;
}

// Reads little-endian fields from a buffer, refusing every read past its end.
class Reader {
public:
    Reader(const char* data, size_t size) : data(data), size(size) {}
    bool U8(uint8_t& value) {
        // The position never passes size, so this subtraction cannot wrap; the other reads rely on
        // the same rule.
        if (size - position < 1)
            return false;
        value = uint8_t(data[position++]);
        return true;
    }
    bool U32(uint32_t& value) {
        if (size - position < 4)
            return false;
        value = 0;
        // The cast to uint8_t comes first because char may be signed: a byte 0x80 would otherwise
        // widen to 0xFFFFFF80 and spoil the higher bytes.
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(uint8_t(data[position + i])) << (8 * i);
        position += 4;
        return true;
    }
    bool String(Vorn::NarrowString& text) {
        uint32_t length = 0;
        // U32 has already moved past the length when the later tests fail, so a reader is not
        // usable after a refusal; LoadFromBytes stops at the first one.
        if (!U32(length) || length > uint32_t(GameCenterLocalDb::kMaxStringBytes) || size - position < length)
            return false;
        text.assign(data + position, length);
        position += length;
        return true;
    }
    bool AtEnd() const { return position == size; }

private:
    const char* data;
    size_t size;
    size_t position = 0;
};

// The result is always false, so a caller can print the reason and fail in one statement.
bool Refuse(const char* path, const char* why) {
    Vorn::ConsolePrint("game centre cache: %s refused: %s", path, why);
    return false;
}

} // namespace

bool GameCenterLocalDb::AddAchievement(const Vorn::NarrowString& user, const Achievement& achievement) {
    // The [] may create the user's map, but AddBetter always stores into an empty one, so no user
    // is left without entries and IsEmpty stays right.
    return AddBetter(achievements[user], achievement.first, achievement.second);
}

bool GameCenterLocalDb::AddScore(const Vorn::NarrowString& user, const Score& score) {
    return AddBetter(scores[user], score.first, score.second);
}

bool GameCenterLocalDb::HasAchievement(const Vorn::NarrowString& user, const Achievement& achievement) const {
    return HasAtLeast(achievements, user, achievement.first, achievement.second);
}

bool GameCenterLocalDb::HasScore(const Vorn::NarrowString& user, const Score& score) const {
    return HasAtLeast(scores, user, score.first, score.second);
}

// The cache is not changed by a replay, so after a refusal the next call starts again from the
// first entry. An empty cache gives true without touching the backend.
bool GameCenterLocalDb::SubmitAchievements(GameCenter* backend) const {
    for (const auto& [user, cache] : achievements)
        for (const auto& [id, percent] : cache)
            if (!backend->SubmitAchievement(id, percent))
                return false;
    return true;
}

bool GameCenterLocalDb::SubmitScores(GameCenter* backend) const {
    for (const auto& [user, cache] : scores)
        for (const auto& [id, score] : cache)
            if (!backend->SubmitScore(id, score))
                return false;
    return true;
}

bool GameCenterLocalDb::SubmitAll(GameCenter* backend) const {
    if (SubmitAchievements(backend))
        return true;
    return SubmitScores(backend);
}

bool GameCenterLocalDb::Save(const char* path) const {
    std::string out(kMagic, sizeof kMagic);
    out.push_back(char(kVersion));
    // The count covers both maps because LoadFromBytes reads it before the first entry and runs
    // one loop over both kinds.
    uint32_t count = 0;
    for (const auto& entry : achievements)
        count += uint32_t(entry.second.size());
    for (const auto& entry : scores)
        count += uint32_t(entry.second.size());
    PutU32(out, count);
    for (const auto& [user, cache] : achievements) {
        for (const auto& [id, percent] : cache) {
            out.push_back(char(kKindAchievement));
            PutString(out, user);
            PutString(out, id);
            uint32_t bits;
            // The float's bits are copied, not converted, so the percent comes back exactly: 100.0
            // is 0x42C80000.
            std::memcpy(&bits, &percent, sizeof bits);
            PutU32(out, bits);
        }
    }
    for (const auto& [user, cache] : scores) {
        for (const auto& [id, score] : cache) {
            out.push_back(char(kKindScore));
            PutString(out, user);
            PutString(out, id);
            PutU32(out, uint32_t(score));
        }
    }
    // Computed before PutU32 appends it, so the checksum covers everything but itself. An empty
    // cache makes 4 + 1 + 4 + 4 = 13 bytes; an entry for user "ann" and id "top" adds 1 + 7 + 7 +
    // 4 = 19.
    PutU32(out, Vorn::Crc32::Compute(out.data(), int(out.size())));
    // Tested before the file is opened, so a cache that is too large leaves the stored one alone.
    if (out.size() > size_t(kMaxFileBytes))
        return Refuse(path, "the cache is larger than a cache file may be");
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFileForWrite(path);
    if (!file) {
        Vorn::ConsolePrint("game centre cache: cannot write %s", path);
        return false;
    }
    bool written = file->Write(out.data(), int(out.size())) == int(out.size());
    // Closing stores the file (written aside, then renamed); on failure the old one stays.
    bool stored = file->Close();
    if (!written || !stored)
        Vorn::ConsolePrint("game centre cache: saving %s failed", path);
    return written && stored;
}

bool GameCenterLocalDb::Load(const char* path) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path);
    // A missing file is no error worth a console line: it returns false silently, unlike the
    // refusals below.
    if (!file)
        return false;
    int length = file->Length();
    // Checked before the buffer is made, so at most 1048576 bytes are allocated.
    if (length < 0 || length > kMaxFileBytes)
        return Refuse(path, "wrong size");
    std::string bytes(size_t(length), '\0');
    if (length > 0 && file->Read(bytes.data(), length) != length)
        return Refuse(path, "short read");
    return LoadFromBytes(bytes, path);
}

bool GameCenterLocalDb::LoadFromBytes(const std::string& bytes, const char* path) {
    // The smallest file is 13 bytes, magic, version, count and checksum; this also keeps the
    // subtractions below from wrapping.
    if (bytes.size() < sizeof kMagic + 1 + 4 + 4 || bytes.size() > size_t(kMaxFileBytes))
        return Refuse(path, "wrong size");
    size_t body = bytes.size() - 4;
    Reader check(bytes.data() + body, 4);
    uint32_t stored = 0;
    // The result needs no test: the reader spans exactly the four bytes asked for.
    check.U32(stored);
    if (Vorn::Crc32::Compute(bytes.data(), int(body)) != stored)
        return Refuse(path, "checksum mismatch");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Refuse(path, "not a cache file");
    // Covers what lies between the magic and the checksum: 24 bytes of a 32-byte file.
    Reader reader(bytes.data() + sizeof kMagic, body - sizeof kMagic);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!reader.U8(version) || version != kVersion)
        return Refuse(path, "unknown version");
    if (!reader.U32(count))
        return Refuse(path, "no entry count");
    // Filled apart from this cache, so that a refusal at a later entry loses nothing.
    GameCenterLocalDb loaded;
    // Nothing is reserved from the count; one that is too high ends in "entry cut short", one that
    // is too low in the AtEnd test.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t kind = 0;
        Vorn::NarrowString user, id;
        uint32_t value = 0;
        if (!reader.U8(kind) || !reader.String(user) || !reader.String(id) || !reader.U32(value))
            return Refuse(path, "entry cut short");
        if (kind == kKindAchievement) {
            float percent;
            std::memcpy(&percent, &value, sizeof percent);
            // Plain assignment, not AddBetter: if a file repeats a user and id, the last entry
            // wins. Save writes each pair once per kind.
            loaded.achievements[user][id] = percent;
        } else if (kind == kKindScore) {
            // Undoes the unsigned cast in Save: a score of -1 is stored as 0xFFFFFFFF and comes
            // back as -1.
            loaded.scores[user][id] = int32_t(value);
        } else {
            return Refuse(path, "unknown entry kind");
        }
    }
    if (!reader.AtEnd())
        return Refuse(path, "bytes after the last entry");
    *this = std::move(loaded);
    return true;
}

} // namespace KrellixAI
