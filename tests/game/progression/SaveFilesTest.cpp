// The rotating save files: which file is the newest, which values win, where the next save goes, what is refused
// (damaged, another key, too large) and what the application writes for one event.

#include "engine/vfs/Vfs.h"
#include "game/progression/SaveFiles.h"
#include "game/progression/SaveFilesChecksum.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

using ShellTest::kSaveKey;

// Lies under the subtree that a save keeps, so its value after a load tells which file's values
// won.
constexpr const char* kValuePath = "/krellix/value";

// A count of 0 or more is written to the file; only a negative one leaves the key out, which is
// how a case builds a save without a count.
struct SaveSpec {
    int timestamp;
    int count = -1;   // -1: no save count (a file of an older version)
};

// A save file whose "/krellix/value" names its slot (100 + slot; 99 for the legacy file).
void WriteSave(const Vorn::NarrowString& path, int value, SaveSpec spec) {
    // Goes through the registry's own encrypted form instead of SaveFiles::Write, which would set
    // the count itself; here a case can pick any time and count, even contradictory ones.
    Vorn::SmartPtr<Vorn::Registry> registry = new Vorn::Registry();
    registry->SetInt(kValuePath, value);
    registry->SetInt(SaveFiles::kTimestampPath, spec.timestamp);
    if (spec.count >= 0)
        registry->SetInt(SaveFiles::kSaveCountPath, spec.count);
    // A failed ASSERT in a helper leaves only the helper; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(registry->SaveEncrypted(path, kSaveKey, SaveFiles::kSubtree));
}

// Puts the bytes into the file unencrypted and unchanged, to plant content that no save would
// have.
void WriteRaw(const char* path, const std::string& bytes) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFileForWrite(path);
    ASSERT_TRUE(file);
    file->Write(bytes.data(), int(bytes.size()));
    file->Close();
}

// Each test starts without save files and with an empty registry of its own, so what it finds
// there after a load came from files it wrote itself.
class SaveRotation : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTest::MountTestFolders();
        ShellTest::RemoveSaves();
        registry = new Vorn::Registry();
    }
    void TearDown() override { Vorn::VfsShutdown(); }

    Vorn::SmartPtr<Vorn::Registry> registry;
};

// The rows pin down the order: the higher count wins, a file without a count ranks below a counted
// one, then the later time decides, then the lower slot. The files are merged with the winner
// last, and the next save goes to the slot after it, modulo 3. So times 100, 300, 200 pick slot 1:
// value 101, next slot 2. With only times of 0 and below and no counts nothing is chosen, and the
// next slot stays 0 although the values are merged.
TEST_F(SaveRotation, TheNewestReadableFileWinsAndTheNextSaveGoesAfterIt) {
    struct Case {
        const char* what;
        // An empty optional means that the slot has no file.
        std::optional<SaveSpec> files[3];
        bool legacy;
        int nextSlot;
        int value;   // of "/krellix/value" afterwards; 0 when nothing was loaded
    } cases[] = {
        {"100 300 200: all merged, file 1 again last", {SaveSpec{100}, SaveSpec{300}, SaveSpec{200}}, false, 2, 101},
        {"100 300, file 2 missing", {SaveSpec{100}, SaveSpec{300}, std::nullopt}, false, 2, 101},
        {"equal times, no counts: the lower slot", {SaveSpec{300}, SaveSpec{300}, SaveSpec{100}}, false, 1, 100},
        {"one second: the higher count wins", {SaveSpec{500, 8}, SaveSpec{500, 9}, SaveSpec{499, 7}}, false, 2, 101},
        {"one second, slot 0 last", {SaveSpec{500, 10}, SaveSpec{500, 8}, SaveSpec{500, 9}}, false, 1, 100},
        {"times 0 and below: merged, never chosen", {SaveSpec{0}, SaveSpec{-5}, std::nullopt}, false, 0, 101},
        {"a slot dated a day ahead loses to higher counts",
         {SaveSpec{1000 + 86400, 10}, SaveSpec{1000, 11}, SaveSpec{1010, 12}}, false, 0, 102},
        {"a clock set back: the count still wins", {SaveSpec{5000, 7}, SaveSpec{100, 8}, std::nullopt}, false, 2, 101},
        {"a counted file beats a later uncounted one", {SaveSpec{9999}, SaveSpec{100, 1}, std::nullopt}, false, 2,
         101},
        {"equal counts: the time breaks the tie", {SaveSpec{600, 5}, SaveSpec{500, 5}, SaveSpec{700, 5}}, false, 0,
         102},
        {"a count without a time is chosen", {SaveSpec{0, 3}, SaveSpec{50}, std::nullopt}, false, 1, 100},
        {"only the legacy file", {std::nullopt, std::nullopt, std::nullopt}, true, 0, 99},
        {"legacy beside a numbered file: ignored", {std::nullopt, SaveSpec{200}, std::nullopt}, true, 2, 101},
        {"no files at all", {std::nullopt, std::nullopt, std::nullopt}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Loading merges into what is already there, so files or values left by the previous case
        // would blur this one's result.
        ShellTest::RemoveSaves();
        registry = new Vorn::Registry();
        for (int slot = 0; slot < 3; ++slot) {
            if (c.files[slot])
                WriteSave(SaveFiles::SlotPath(slot), 100 + slot, *c.files[slot]);
        }
        if (c.legacy)
            WriteSave(SaveFiles::kLegacyPath, 99, SaveSpec{50});
        EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey).nextSlot, c.nextSlot) << c.what;
        EXPECT_EQ(registry->GetInt(kValuePath), c.value) << c.what;
    }
}

// Slot 1 is damaged in three ways between two good files. Slot 2, with time 200, must win over
// slot 0, with time 100, and the next save wraps round from slot 2 to slot 0.
TEST_F(SaveRotation, ADamagedNewestFileIsSkippedForTheNextNewestWithAConsoleLine) {
    WriteSave(SaveFiles::SlotPath(0), 100, SaveSpec{100});
    WriteSave(SaveFiles::SlotPath(2), 102, SaveSpec{200});
    SystemTest::ConsoleCapture console;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", std::string("\x01\x12\x34\x56", 4)},
        {"not encrypted",
         "<registry><node name=\"/krellix\"><key name=\"value\" type=\"int\">7</key></node></registry>"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        registry = new Vorn::Registry();
        WriteRaw("save/config_1.xml", c.bytes);
        EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey).nextSlot, 0) << c.what;
        EXPECT_EQ(registry->GetInt(kValuePath), 102) << c.what;
    }
    // Checked once after the loop: it shows that the file was named on the console, not that each
    // of the three cases did so.
    EXPECT_TRUE(console.Contains("save/config_1.xml"));
}

// With its time of 900 the foreign file would beat slot 0 if it could be read, and 666 would show
// up as the value. Next slot 1 means that slot 0 was taken as the newest.
TEST_F(SaveRotation, AFileOfAnotherKeyIsSkipped) {
    WriteSave(SaveFiles::SlotPath(0), 100, SaveSpec{100});
    Vorn::SmartPtr<Vorn::Registry> other = new Vorn::Registry();
    other->SetInt(kValuePath, 666);
    other->SetInt(SaveFiles::kTimestampPath, 900);
    const char* otherKey = "AnotherKeyAnotherKeyAnotherKeyAnotherKeyAnotherKey123";
    ASSERT_TRUE(other->SaveEncrypted(SaveFiles::SlotPath(1), otherKey, SaveFiles::kSubtree));
    EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey).nextSlot, 1);
    EXPECT_EQ(registry->GetInt(kValuePath), 100);
}

// The file names its node "/config", where the running game holds its save key. The content must
// land under "/krellix" all the same; otherwise loading a save could replace the key with "x" and
// later saves would be encrypted differently.
TEST_F(SaveRotation, ASaveLoadsIntoTheProgressWhateverItsNodeIsNamed) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenEncryptedFileForWrite("save/config_0.xml", kSaveKey);
    ASSERT_TRUE(file);
    std::string text = "<registry><node name=\"/config\"><key name=\"savekey\" type=\"string\">x</key>"
                       "<key name=\"timestamp\" type=\"int\">100</key></node></registry>";
    file->Write(text.data(), int(text.size()));
    ASSERT_TRUE(file->Close());
    registry->SetString("/config/savekey", kSaveKey);
    EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey).nextSlot, 1);
    EXPECT_STREQ(registry->GetString("/config/savekey"), kSaveKey);
    EXPECT_STREQ(registry->GetString("/krellix/savekey"), "x");
}

// Both saves carry time 1000, so only the count can order them. Write raises it in the registry it
// is given, to 1 and then 2, which makes slot 1 the newest and slot 2 the next.
TEST_F(SaveRotation, TwoSavesInOneSecondLoadTheLaterOne) {
    registry->SetInt(kValuePath, 1);
    ASSERT_TRUE(SaveFiles::Write(*registry, 0, kSaveKey, 1000));
    registry->SetInt(kValuePath, 2);
    ASSERT_TRUE(SaveFiles::Write(*registry, 1, kSaveKey, 1000));
    Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
    EXPECT_EQ(SaveFiles::LoadNewest(*next, kSaveKey).nextSlot, 2);
    EXPECT_EQ(next->GetInt(kValuePath), 2);
    EXPECT_EQ(next->GetInt(SaveFiles::kSaveCountPath), 2);
}

// The save key and the start-up flag live outside "/krellix" in the same registry. They must stay
// out of the file, the key above all, since the file is encrypted with it.
TEST_F(SaveRotation, OnlyTheProgressIsWritten) {
    registry->SetString("/config/savekey", kSaveKey);
    registry->SetBool("/internal/dataloaded", true);
    registry->SetInt(kValuePath, 5);
    ASSERT_TRUE(SaveFiles::Write(*registry, 0, kSaveKey, 1000));
    Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
    SaveFiles::LoadNewest(*next, kSaveKey);
    EXPECT_EQ(next->GetInt(kValuePath), 5);
    EXPECT_EQ(next->FindKey("/config/savekey", false), nullptr);
    EXPECT_EQ(next->FindKey("/internal/dataloaded", false), nullptr);
}

// A save as a player's would be after some play: a few dozen keys in a few nodes.
void FillProgress(Vorn::Registry& registry, int storyReached) {
    // Cash follows the story value, 300 for 2 and 450 for 3, so a load that mixes two saves can be
    // told from a clean one.
    registry.SetInt("/krellix/storyreached", storyReached);
    registry.SetInt("/krellix/cash", 150 * storyReached);
    registry.SetBool("/krellix/firstrun", false);
    registry.SetString("/krellix/lastmap", "maps/01_02.xml");
    registry.SetFloat("/krellix/settings/musicvolume", 0.75f);
    registry.SetInt("/krellix/settings/sound", 7);
    registry.SetBool("/krellix/settings/autoaim", true);
    for (int i = 0; i < 12; ++i) {
        std::string weapon = "/krellix/shop/weapon" + std::to_string(i);
        registry.SetInt((weapon + "/count").c_str(), i % 3);
        registry.SetInt((weapon + "/upgrade").c_str(), i % 4);
    }
    for (int i = 0; i < 3; ++i)
        registry.SetInt(("/krellix/missions/slot" + std::to_string(i)).c_str(), 10 + i);
}

// Both saves come from one registry, so their counts are 1 and 2 and slot 1 is the newer. Each
// flip is made to a fresh copy of slot 1, and the load must fall back to slot 0.
TEST_F(SaveRotation, EveryFlippedBitOfASaveIsRefusedAndTheOlderSlotLoads) {
    Vorn::SmartPtr<Vorn::Registry> progress = new Vorn::Registry();
    FillProgress(*progress, 2);
    ASSERT_TRUE(SaveFiles::Write(*progress, 0, kSaveKey, 1000));
    FillProgress(*progress, 3);
    ASSERT_TRUE(SaveFiles::Write(*progress, 1, kSaveKey, 1001));
    const std::string path = SystemTest::UseTestFolders().data + "save_config_1.xml";
    const std::string good = SystemTest::ReadHostFile(path);
    // More than 1000 bytes means well over a hundred blocks, enough for the flips to reach all
    // parts of the file.
    ASSERT_GT(good.size(), 1000u);

    // The version byte, and one bit in every 8-byte block of the body, at another place in each block.
    std::vector<std::size_t> flips = {0};
    // Block 0 gives byte 1, block 1 byte 10, block 2 byte 19: the offset inside the block moves on
    // by one and starts again after eight. The body consists of whole blocks, so even offset 7 in
    // the last one stays inside the file.
    for (std::size_t block = 0; 1 + block * 8 < good.size(); ++block)
        flips.push_back(1 + block * 8 + block % 8);
    std::vector<std::size_t> accepted;
    for (std::size_t at : flips) {
        std::string damaged = good;
        // The bit follows from the position, so it varies too: byte 10 has bit 2 flipped, since 10
        // % 8 is 2.
        damaged[at] = char(damaged[at] ^ (1 << (at % 8)));
        SystemTest::WriteHostFile(path, damaged);
        registry = new Vorn::Registry();
        SaveFiles::LoadResult result = SaveFiles::LoadNewest(*registry, kSaveKey);
        // Refusal alone is not enough: story 2 and cash 300 also show that nothing of the damaged
        // file was merged before it was turned down.
        bool olderLoaded = result.refused == 1 && result.loaded == 1 && result.nextSlot == 1 &&
                           registry->GetInt("/krellix/storyreached") == 2 && registry->GetInt("/krellix/cash") == 300;
        if (!olderLoaded)
            accepted.push_back(at);
    }
    EXPECT_TRUE(accepted.empty()) << accepted.size() << " of " << flips.size() << " flips were not refused, the first at byte "
                                  << (accepted.empty() ? 0 : accepted.front());

    // Undamaged, the newer file wins.
    SystemTest::WriteHostFile(path, good);
    // The control for the loop above: the same bytes without a flip load, so the refusals were due
    // to the flips.
    registry = new Vorn::Registry();
    SaveFiles::LoadResult result = SaveFiles::LoadNewest(*registry, kSaveKey);
    EXPECT_EQ(result.refused, 0);
    EXPECT_EQ(result.nextSlot, 2);
    EXPECT_EQ(registry->GetInt("/krellix/storyreached"), 3);
}

TEST_F(SaveRotation, AWrittenSaveEndsInItsChecksumLineAndASaveWithoutOneStillLoads) {
    registry->SetInt(kValuePath, 5);
    ASSERT_TRUE(SaveFiles::Write(*registry, 0, kSaveKey, 1000));
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenEncryptedFile("save/config_0.xml", kSaveKey);
    ASSERT_TRUE(file);
    std::string text(std::size_t(file->Length()), '\0');
    ASSERT_EQ(file->Read(text.data(), int(text.size())), int(text.size()));
    const std::string line = text.substr(text.rfind("</registry>"));
    // The digits depend on the saved text, so only the length is compared, with eight sample
    // digits standing for any others.
    EXPECT_EQ(line.size(), std::string("</registry>\n<!-- crc32 01234567 -->\n").size()) << line;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("</registry>\n<!-- crc32 ", 0), 0u) << line;

    // A save of an older version (the registry's own encrypted form, without the line) loads as it always did.
    WriteSave(SaveFiles::SlotPath(1), 101, SaveSpec{2000, 9});
    registry = new Vorn::Registry();
    SaveFiles::LoadResult result = SaveFiles::LoadNewest(*registry, kSaveKey);
    EXPECT_EQ(result.loaded, 2);
    EXPECT_EQ(result.refused, 0);
    EXPECT_EQ(registry->GetInt(kValuePath), 101);
}

TEST_F(SaveRotation, AFileTooLargeForASaveIsRefusedWithAConsoleLineAndNeverWritten) {
    WriteSave(SaveFiles::SlotPath(0), 100, SaveSpec{100, 1});
    // The version byte and whole blocks: only its size tells it from a save.
    std::string junk(1 + 8 * std::size_t(SaveFiles::kMaxBytes / 8 + 1), 'x');
    junk[0] = 0x01;
    SystemTest::WriteHostFile(SystemTest::UseTestFolders().data + "save_config_1.xml", junk);
    SystemTest::ConsoleCapture console;
    SaveFiles::LoadResult result = SaveFiles::LoadNewest(*registry, kSaveKey);
    EXPECT_EQ(result.refused, 1);
    EXPECT_EQ(result.nextSlot, 1);
    EXPECT_EQ(registry->GetInt(kValuePath), 100);
    EXPECT_TRUE(console.Contains("more than a save can")) << "refused for its size, before it is read";

    // Progress that would make such a file is not written over the older one.
    registry->SetString("/krellix/runaway", std::string(std::size_t(SaveFiles::kMaxBytes), 'r').c_str());
    EXPECT_FALSE(SaveFiles::Write(*registry, 0, kSaveKey, 2000));
    EXPECT_TRUE(console.Contains("more than a save may hold"));
    Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
    SaveFiles::LoadNewest(*next, kSaveKey);
    // Slot 0 was the target of the refused write; its old value shows that the file was neither
    // emptied nor replaced.
    EXPECT_EQ(next->GetInt(kValuePath), 100);
}

// Adding one to INT_MAX would overflow, and a negative count would rank the newest save below
// older ones, so the count stays at the top and anything below 0 counts as 0: -5 becomes 1.
TEST_F(SaveRotation, TheSaveCountStopsAtTheLargestInt) {
    const struct {
        int before;
        int after;
    } cases[] = {{INT_MAX, INT_MAX}, {INT_MAX - 1, INT_MAX}, {41, 42}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        registry->SetInt(SaveFiles::kSaveCountPath, c.before);
        ASSERT_TRUE(SaveFiles::Write(*registry, 0, kSaveKey, 1000));
        // Write updates the registry it is handed as well as the file, so the next save in the
        // same run counts on from here.
        EXPECT_EQ(registry->GetInt(SaveFiles::kSaveCountPath), c.after);
        Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
        EXPECT_EQ(SaveFiles::LoadNewest(*next, kSaveKey).nextSlot, 1);
        EXPECT_EQ(next->GetInt(SaveFiles::kSaveCountPath), c.after);
    }
}

TEST(SaveChecksum, TheLineIsCheckedAndOlderEndingsAreAccepted) {
    const std::string document = "<?xml version=\"1.0\"?>\n<registry>\n\t<node name=\"/krellix\">\n\t</node>\n</registry>\n";
    const std::string sealed = SaveFilesChecksum::Append(document);
    std::string wrongDigit = sealed;
    // The line ends in a blank, "-->" and a line end, five characters, so the sixth from the end
    // is the last checksum digit. It is swapped for another valid digit, which keeps the form of
    // the line intact.
    wrongDigit[wrongDigit.size() - 6] = wrongDigit[wrongDigit.size() - 6] == '0' ? '1' : '0';
    std::string changedText = sealed;
    // Falls in the XML declaration, well before the closing tag, so only the checksum can give the
    // change away.
    changedText[20] = 'X';
    using Check = SaveFilesChecksum::Check;
    const struct {
        const char* what;
        std::string text;
        Check check;
        std::size_t documentLength;
    } cases[] = {
        {"with its line", sealed, Check::Matches, document.size()},
        {"a wrong digit", wrongDigit, Check::Damaged, 0},
        {"a changed byte", changedText, Check::Damaged, 0},
        {"an older save", document, Check::Older, document.size()},
        {"an older save ending in blanks", document + " \r\n", Check::Older, document.size() + 3},
        {"an older save without its last line end", document.substr(0, document.size() - 1), Check::Older,
         document.size() - 1},
        {"the line cut short", sealed.substr(0, sealed.size() - 2), Check::Damaged, 0},
        {"garbage after the document", document + "\x8f\x01zq", Check::Damaged, 0},
        {"no end of the document", document.substr(0, 30), Check::Damaged, 0},
        {"empty", "", Check::Damaged, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a Verify that left the length unset for a damaged
        // text would fail the comparison with 0.
        std::size_t length = 99;
        EXPECT_EQ(SaveFilesChecksum::Verify(c.text, &length), c.check) << c.what;
        EXPECT_EQ(length, c.documentLength) << c.what;
    }
}

class ApplicationSave : public ShellTest::ShellFixture {};

// The key is set, which leaves the missing loaded flag as the only reason for not saving. The slot
// must not move on, and the request is dropped.
TEST_F(ApplicationSave, NothingIsWrittenBeforeTheStartUpDataIsLoaded) {
    Vorn::g_registry->SetString("/config/savekey", kSaveKey);
    app->Save();
    EXPECT_FALSE(SaveExists(0));
    EXPECT_EQ(app->GetNextSaveSlot(), 0);
    EXPECT_FALSE(app->IsSaveWaiting()) << "not kept for later";
}

// The saves go to slots 0, 1, 2 and 0 again. They may all fall within one second, but the fourth
// carries count 4, so a fresh load picks slot 0 and names 1 as the next, just as the application
// does.
TEST_F(ApplicationSave, SavesCycleThroughTheThreeFiles) {
    MarkDataLoaded();
    const int expected[] = {1, 2, 0, 1};
    for (int next : expected) {
        app->Save();
        EXPECT_EQ(app->GetNextSaveSlot(), next);
    }
    EXPECT_TRUE(SaveExists(0));
    EXPECT_TRUE(SaveExists(1));
    EXPECT_TRUE(SaveExists(2));
    Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
    EXPECT_EQ(SaveFiles::LoadNewest(*next, kSaveKey).nextSlot, 1);
    EXPECT_EQ(next->GetInt(SaveFiles::kSaveCountPath), 4);
}

// The reverse of the first case: the data is loaded but the key is missing. This time the refusal
// must be reported on the console.
TEST_F(ApplicationSave, WithoutASaveKeyNothingIsWritten) {
    Vorn::g_registry->SetBool("/internal/dataloaded", true);
    SystemTest::ConsoleCapture console;
    app->Save();
    EXPECT_FALSE(SaveExists(0));
    EXPECT_TRUE(console.Contains("no save key"));
}

} // namespace
