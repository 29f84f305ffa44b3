// The rotating save files: which file is the newest, which values win, where the next save goes.

#include "engine/vfs/Vfs.h"
#include "game/SaveFiles.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using ShellTest::kSaveKey;

// Lies in the part of the registry that a save carries, so a load brings it back and its number
// tells which file's values came out on top.
constexpr const char* kValuePath = "/krellix/value";

// The two numbers that rank a save: the timestamp first, then the count when timestamps are equal.
struct SaveSpec {
    int timestamp;
    int count = -1;   // -1: no save count (a file of an older version)
};

// A save file whose "/krellix/value" names its slot (100 + slot; 99 for the legacy file).
void WriteSave(const Vorn::NarrowString& path, int value, SaveSpec spec) {
    // A registry of its own for each file, so nothing set for one slot can reach another.
    Vorn::SmartPtr<Vorn::Registry> registry = new Vorn::Registry();
    registry->SetInt(kValuePath, value);
    registry->SetInt(SaveFiles::kTimestampPath, spec.timestamp);
    // A negative count leaves the key out altogether instead of storing -1, so the load meets a
    // file with no count in it.
    if (spec.count >= 0)
        registry->SetInt(SaveFiles::kSaveCountPath, spec.count);
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on and fails again
    // at its own checks.
    ASSERT_TRUE(registry->SaveEncrypted(path, kSaveKey, SaveFiles::kSubtree));
}

// Puts the bytes in the file as they are, with no encryption. The length comes from the string, so
// zero bytes and an empty content both work.
void WriteRaw(const char* path, const std::string& bytes) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFileForWrite(path);
    ASSERT_TRUE(file);
    file->Write(bytes.data(), int(bytes.size()));
    file->Close();
}

// Each test starts with no save files and an empty registry. The VFS set up by MountTestFolders is
// shut down again after each one.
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

// LoadNewest returns the slot after the newest file, wrapping at three. For times 100, 300, 200
// the newest is slot 1, so the next save goes to slot 2 and the value is slot 1's 101. With equal
// times the higher count decides: counts 10, 8, 9 make slot 0 the newest and slot 1 the next.
// Files with times of 0 or below still give their values, but none counts as newest, so the next
// slot stays 0.
TEST_F(SaveRotation, TheNewestReadableFileWinsAndTheNextSaveGoesAfterIt) {
    struct Case {
        const char* what;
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
        {"only the legacy file", {std::nullopt, std::nullopt, std::nullopt}, true, 0, 99},
        {"legacy beside a numbered file: ignored", {std::nullopt, SaveSpec{200}, std::nullopt}, true, 2, 101},
        {"no files at all", {std::nullopt, std::nullopt, std::nullopt}, false, 0, 0},
    };
    for (const Case& c : cases) {
        ShellTest::RemoveSaves();
        // Values are merged into the registry that is passed in, so one left from the previous
        // case would hide a load that brought nothing.
        registry = new Vorn::Registry();
        for (int slot = 0; slot < 3; ++slot) {
            if (c.files[slot])
                WriteSave(SaveFiles::SlotPath(slot), 100 + slot, *c.files[slot]);
        }
        // Time 50 is a valid one, so beside a numbered file the legacy file is passed over for
        // what it is and not for lacking a time.
        if (c.legacy)
            WriteSave(SaveFiles::kLegacyPath, 99, SaveSpec{50});
        EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey), c.nextSlot) << c.what;
        EXPECT_EQ(registry->GetInt(kValuePath), c.value) << c.what;
    }
}

// Slot 1 is damaged between two good files. Slot 2 with time 200 is then the newest readable one,
// so its 102 wins and the next save wraps to (2 + 1) % 3 = 0.
TEST_F(SaveRotation, ADamagedNewestFileIsSkippedForTheNextNewestWithAConsoleLine) {
    WriteSave(SaveFiles::SlotPath(0), 100, SaveSpec{100});
    WriteSave(SaveFiles::SlotPath(2), 102, SaveSpec{200});
    // Has to exist before the loads, whose console lines it collects for the check after the loop.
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
        EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey), 0) << c.what;
        EXPECT_EQ(registry->GetInt(kValuePath), 102) << c.what;
    }
    EXPECT_TRUE(console.Contains("save/config_1.xml"));
}

// The foreign file has the later time, 900 against 100, and would win if it could be read. Slot 0
// wins instead, and the returned slot 1 means the next save replaces the foreign file.
TEST_F(SaveRotation, AFileOfAnotherKeyIsSkipped) {
    WriteSave(SaveFiles::SlotPath(0), 100, SaveSpec{100});
    Vorn::SmartPtr<Vorn::Registry> other = new Vorn::Registry();
    other->SetInt(kValuePath, 666);
    other->SetInt(SaveFiles::kTimestampPath, 900);
    const char* otherKey = "AnotherKeyAnotherKeyAnotherKeyAnotherKeyAnotherKey123";
    ASSERT_TRUE(other->SaveEncrypted(SaveFiles::SlotPath(1), otherKey, SaveFiles::kSubtree));
    EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey), 1);
    EXPECT_EQ(registry->GetInt(kValuePath), 100);
}

// The file names its node "/config" and holds a "savekey" of its own. Its keys must land under
// "/krellix", so that a file cannot replace the key the application saves with.
TEST_F(SaveRotation, ASaveLoadsIntoTheProgressWhateverItsNodeIsNamed) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenEncryptedFileForWrite("save/config_0.xml", kSaveKey);
    ASSERT_TRUE(file);
    std::string text = "<registry><node name=\"/config\"><key name=\"savekey\" type=\"string\">x</key>"
                       "<key name=\"timestamp\" type=\"int\">100</key></node></registry>";
    file->Write(text.data(), int(text.size()));
    ASSERT_TRUE(file->Close());
    // Set before the load, so that a value written over it would show.
    registry->SetString("/config/savekey", kSaveKey);
    EXPECT_EQ(SaveFiles::LoadNewest(*registry, kSaveKey), 1);
    EXPECT_STREQ(registry->GetString("/config/savekey"), kSaveKey);
    EXPECT_STREQ(registry->GetString("/krellix/savekey"), "x");
}

// Both writes have time 1000, so only the save count can order them. The second file carries count
// 2 and wins, and the next slot is 2.
TEST_F(SaveRotation, TwoSavesInOneSecondLoadTheLaterOne) {
    registry->SetInt(kValuePath, 1);
    ASSERT_TRUE(SaveFiles::Write(*registry, 0, kSaveKey, 1000));
    registry->SetInt(kValuePath, 2);
    ASSERT_TRUE(SaveFiles::Write(*registry, 1, kSaveKey, 1000));
    Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
    EXPECT_EQ(SaveFiles::LoadNewest(*next, kSaveKey), 2);
    EXPECT_EQ(next->GetInt(kValuePath), 2);
    EXPECT_EQ(next->GetInt(SaveFiles::kSaveCountPath), 2);
}

// Sets one key in each of three subtrees and expects only the one under "/krellix" in the file.
TEST_F(SaveRotation, OnlyTheProgressIsWritten) {
    registry->SetString("/config/savekey", kSaveKey);
    registry->SetBool("/internal/dataloaded", true);
    registry->SetInt(kValuePath, 5);
    ASSERT_TRUE(SaveFiles::Write(*registry, 0, kSaveKey, 1000));
    Vorn::SmartPtr<Vorn::Registry> next = new Vorn::Registry();
    SaveFiles::LoadNewest(*next, kSaveKey);
    EXPECT_EQ(next->GetInt(kValuePath), 5);
    // FindKey tells a missing key from one that holds a default value, which a getter could not.
    EXPECT_EQ(next->FindKey("/config/savekey", false), nullptr);
    EXPECT_EQ(next->FindKey("/internal/dataloaded", false), nullptr);
}

// These tests go through the application's Save and the global registry, where the ones above call
// SaveFiles directly.
class ApplicationSave : public ShellTest::ShellFixture {};

// The save key is set, so the missing data-loaded flag is all that holds the save back. The slot
// must not advance either, as no file was written.
TEST_F(ApplicationSave, NothingIsWrittenBeforeTheStartUpDataIsLoaded) {
    Vorn::g_registry->SetString("/config/savekey", kSaveKey);
    app->Save();
    EXPECT_FALSE(SaveExists(0));
    EXPECT_EQ(app->GetNextSaveSlot(), 0);
}

// Data flag and key are both in place here, which leaves the running loader as the only reason not
// to write.
TEST_F(ApplicationSave, NothingIsWrittenWhileTheStartUpLoaderRuns) {
    MarkDataLoaded();
    app->SetStartupLoaderRunning(true);
    app->Save();
    EXPECT_FALSE(SaveExists(0));
    // Lowered again before the fixture ends the application.
    app->SetStartupLoaderRunning(false);
}

// Each Save here writes at once and moves the slot on. The fourth one wraps round and replaces
// slot 0, so the files end with counts 4, 2 and 3; slot 0 is the newest and the next slot is 1,
// even if all four fell in one second.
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
    EXPECT_EQ(SaveFiles::LoadNewest(*next, kSaveKey), 1);
    EXPECT_EQ(next->GetInt(SaveFiles::kSaveCountPath), 4);
}

// Sets the flag by hand, because MarkDataLoaded would also set the key whose absence is tested.
TEST_F(ApplicationSave, WithoutASaveKeyNothingIsWritten) {
    Vorn::g_registry->SetBool("/internal/dataloaded", true);
    SystemTest::ConsoleCapture console;
    app->Save();
    EXPECT_FALSE(SaveExists(0));
    EXPECT_TRUE(console.Contains("no save key"));
}

} // namespace
