// The local score and achievement cache: its growth rule, replay into a backend, and its file.

#include "engine/base/Crc32.h"
#include "game/services/GameCenterLocalDb.h"
#include "tests/engine/system/SystemTestFolders.h"
#include "tests/game/progression/ProgressionTestSupport.h"
#include "tests/game/progression/RecordingGameCenter.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace KrellixAI;

namespace {

using KrellixAI::GameCenterLocalDb;

// The tests fill a cache, read it back through HasScore and HasAchievement, replay it into a
// recording backend and pass it through a file. Both Has calls ask "at least this much", so an
// exact value is pinned by one call that holds and a slightly higher one that does not. The replay
// tests compare the log that RecordingGameCenter writes, which shows order and stopping point. The
// file tests share one path under the test folders, and the damage cases edit the bytes of a good
// file and mostly renew its checksum.
class LocalDbTest : public ProgressionTest::Fixture {
protected:
    // The name is appended without a separator, so the data folder string has to end in one.
    static std::string HostPath() { return SystemTest::UseTestFolders().data + "save_gamecenter.dat"; }
    // A cache with a little of everything.
    static GameCenterLocalDb Sample() {
        GameCenterLocalDb db;
        // The ids are added against their sorted order (rank_2 before first), so a replay in
        // insertion order would show. The negative score checks that a first entry is stored even
        // below zero.
        db.AddScore("ann", {"moon", 700});
        db.AddScore("bob", {"mars", -3});
        db.AddAchievement("ann", {"rank_2", 100.0f});
        db.AddAchievement("ann", {"first", 40.5f});
        return db;
    }
};

TEST_F(LocalDbTest, AnEntryOnlyGrows) {
    GameCenterLocalDb db;
    // The rows run against one cache and build on each other: after 700, a score of 500 is refused
    // and 700 stays, so HasScore holds for 700 and fails for 701. An equal score counts as no
    // growth.
    struct Case {
        int score;
        bool stored;
        int kept;
    } cases[] = {{700, true, 700}, {500, false, 700}, {900, true, 900}, {900, false, 900}};
    for (const auto& c : cases) {
        EXPECT_EQ(db.AddScore("ann", {"moon", c.score}), c.stored) << c.score;
        EXPECT_TRUE(db.HasScore("ann", {"moon", c.kept}));
        EXPECT_FALSE(db.HasScore("ann", {"moon", c.kept + 1}));
    }
    EXPECT_TRUE(db.AddAchievement("ann", {"x", 100.0f}));
    EXPECT_TRUE(db.HasAchievement("ann", {"x", 50.0f}));
    EXPECT_FALSE(db.HasAchievement("bob", {"x", 50.0f}));
    EXPECT_FALSE(db.AddAchievement("ann", {"x", 60.0f}));
}

TEST_F(LocalDbTest, ReplayGoesInUserAndIdOrderAndStopsAtTheFirstRefusal) {
    GameCenterLocalDb db = Sample();
    std::vector<std::string> log;
    ProgressionTest::RecordingGameCenter backend(&log, "b");
    EXPECT_TRUE(db.SubmitAchievements(&backend));
    EXPECT_TRUE(db.SubmitScores(&backend));
    // The user comes before the id: mars sorts before moon, yet ann's moon goes first because ann
    // sorts before bob. The log shows 40.5 as 40, so the fraction is checked in the file test
    // instead.
    EXPECT_EQ(log, (std::vector<std::string>{"b achievement first 40", "b achievement rank_2 100", "b score moon 700",
                                             "b score mars -3"}));
    // All achievements taken: the scores are not replayed.
    log.clear();
    EXPECT_TRUE(db.SubmitAll(&backend));
    EXPECT_EQ(log.size(), 2u);
    // A refused achievement: the scores follow, and their result is the answer.
    log.clear();
    ProgressionTest::RecordingGameCenter refusing(&log, "r", false);
    EXPECT_FALSE(db.SubmitAll(&refusing));
    // One line of each kind: a refusal ends its own replay, so rank_2 and bob's mars are not
    // offered.
    EXPECT_EQ(log, (std::vector<std::string>{"r achievement first 40", "r score moon 700"}));
    // With nothing to submit there is nothing to refuse, so the answer is true even for a refusing
    // backend.
    EXPECT_TRUE(GameCenterLocalDb().SubmitAll(&refusing));
}

TEST_F(LocalDbTest, TheCacheSurvivesARestartThroughItsFile) {
    ASSERT_TRUE(Sample().Save());
    GameCenterLocalDb loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.HasScore("ann", {"moon", 700}));
    EXPECT_TRUE(loaded.HasScore("bob", {"mars", -3}));
    EXPECT_TRUE(loaded.HasAchievement("ann", {"first", 40.5f}));
    // The fraction must survive the file: 40.5 meets a query for 40.5 but not for 40.6.
    EXPECT_FALSE(loaded.HasAchievement("ann", {"first", 40.6f}));
    EXPECT_TRUE(loaded.HasAchievement("ann", {"rank_2", 100.0f}));
    // Saving an empty cache and loading it empties the cache.
    ASSERT_TRUE(GameCenterLocalDb().Save());
    // The cache still holds the sample here, so a Load that merged instead of replacing would
    // leave it non-empty.
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST_F(LocalDbTest, ADamagedFileIsRefusedWholeAndTheCacheKept) {
    ASSERT_TRUE(Sample().Save());
    const std::string good = SystemTest::ReadHostFile(HostPath());
    // The edits below reach byte 12 and cut four bytes off the end, so a shorter file must stop
    // the test first.
    ASSERT_GT(good.size(), 20u);
    // Ends a body with its checksum, low byte first: 0x12345678 is appended as 78 56 34 12.
    // Without a matching checksum an edited file could be refused for that alone, and the check
    // meant by the case would not be reached.
    auto withCrc = [](std::string body) {
        uint32_t crc = Vorn::Crc32::Compute(body.data(), int(body.size()));
        for (int i = 0; i < 4; ++i)
            body.push_back(char((crc >> (8 * i)) & 0xFF));
        return body;
    };
    const std::string body = good.substr(0, good.size() - 4);
    std::string flipped = good;
    // This one keeps the old checksum on purpose, so the checksum has to catch it.
    flipped[12] = char(flipped[12] ^ 0x20);
    std::string wrongMagic = body;
    wrongMagic[0] = 'X';
    std::string wrongVersion = body;
    wrongVersion[4] = 9;
    // Nine bytes are the header: four of magic, one of version and four of entry count. The first
    // entry's kind follows at byte 9.
    std::string hugeString = body.substr(0, 9);
    hugeString[5] = 1;   // one entry
    // The explicit length of 5 is needed because the literal starts with a zero byte, which would
    // otherwise end it at once.
    hugeString += std::string("\0\xff\xff\xff\x7f", 5);   // kind 0, a user name of 2 GiB
    std::string manyEntries = body;
    // Byte 8 is the high byte of the count, so the sample's 4 entries become 0x7F000004.
    manyEntries[8] = char(0x7f);   // an entry count far beyond the entries
    std::string unknownKind = body;
    unknownKind[9] = 7;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a flipped bit", flipped},
        {"another file", withCrc(wrongMagic)},
        {"another version", withCrc(wrongVersion)},
        {"a string past the end", withCrc(hugeString)},
        {"more entries than bytes", withCrc(manyEntries)},
        {"an unknown entry kind", withCrc(unknownKind)},
        {"bytes after the last entry", withCrc(body + "junk")},
        {"too long", std::string(GameCenterLocalDb::kMaxFileBytes + 1, 'K')},
    };
    for (const auto& c : cases) {
        SystemTest::WriteHostFile(HostPath(), c.bytes);
        GameCenterLocalDb db;
        // This entry has to outlive the failed load, and none of the sample's may appear beside
        // it, so a loader that fills the cache while still reading would fail here.
        db.AddScore("kept", {"board", 1});
        SystemTest::ConsoleCapture console;
        EXPECT_FALSE(db.Load()) << c.what;
        EXPECT_TRUE(db.HasScore("kept", {"board", 1})) << c.what;
        EXPECT_FALSE(db.HasScore("ann", {"moon", 700})) << c.what;
        EXPECT_FALSE(console.Lines().empty()) << c.what;
    }
    std::filesystem::remove(HostPath());
    GameCenterLocalDb missing;
    EXPECT_FALSE(missing.Load());
}

TEST_F(LocalDbTest, AFileWrittenByHandToTheFormatLoads) {
    const char* data = std::getenv("VORN_TEST_DATA");
    // Building a path from a null pointer is undefined, so the test stops here if the variable is
    // not set.
    ASSERT_NE(data, nullptr);
    // The test data folder sits in tests/game/services; the seed in fuzz/seeds at the top.
    std::filesystem::path root = std::filesystem::path(data).parent_path().parent_path().parent_path().parent_path();
    std::string bytes =
        SystemTest::ReadHostFile((root / "fuzz/seeds/game_GameCenterCacheFuzz/three_entries.dat").string());
    GameCenterLocalDb db;
    // These bytes do not come from Save, so a change made to writer and reader alike, which a
    // round trip would miss, still fails here.
    ASSERT_TRUE(db.LoadFromBytes(bytes, "seed"));
    EXPECT_TRUE(db.HasAchievement("Win32GameCenterUser", {"com.quendrix.ztk.rank_2", 100.0f}));
    EXPECT_TRUE(db.HasAchievement("Win32GameCenterUser", {"com.quendrix.ztk.first", 40.5f}));
    EXPECT_TRUE(db.HasScore("Win32GameCenterUser", {"com.quendrix.ztk.survival.moon", 700}));
}

} // namespace
