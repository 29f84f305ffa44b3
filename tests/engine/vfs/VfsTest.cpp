/*
 * Checks the mount chain that turns a game path into an open file: the order in which mounts are
 * asked, what a miss does, how prefixes are cut off, and which paths are refused. Directory mounts
 * work on real files under the test folders, while MemoryMount counts how often it is asked. The
 * fixture starts each of its tests with VfsInit and ends it with VfsShutdown; mounts are added in
 * between, and the one mounted last is asked first.
 */
#include "VfsTestFolders.h"

#include "engine/vfs/NativeMount.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/posix/PosixFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace VfsTest;
using Vorn::File;
using Vorn::SmartPtr;
using Vorn::VfsMount;

namespace {

// Sizes the buffer by Length, rewinds, and then shrinks the text to what Read delivered. A
// negative result counts as 0, so a failed read gives an empty string.
std::string ReadAll(File* file) {
    std::string text(static_cast<std::size_t>(file->Length()), '\0');
    file->Seek(0, 0);
    text.resize(static_cast<std::size_t>(std::max(0, file->Read(text.data(), static_cast<int>(text.size())))));
    return text;
}

class Vfs : public ::testing::Test {
protected:
    void SetUp() override { Vorn::VfsInit(); }
    void TearDown() override { Vorn::VfsShutdown(); }
};

// The game's chain, with directories standing in for the two paks: data.pak (flags 0), the device pak
// (flags 1), save/ (flags 3) and movie/ (flags 1), mounted in that order.
class GameChain : public Vfs {
protected:
    // menu/main.lua exists in both pak folders with different text, so the text read tells which
    // mount answered. The saved configuration lies in the data pak alone, under the same save/
    // path that the save mount also claims.
    void SetUp() override {
        Vfs::SetUp();
        // All tests of the process share one application folder, so a fresh name keeps the files
        // of one test out of the next one's mounts.
        root = UniqueName();
        WriteText(AppDir() + root + "/datapak/save/config_1.xml", "from data pak");
        WriteText(AppDir() + root + "/datapak/menu/main.lua", "data menu");
        WriteText(AppDir() + root + "/datapak/only-data.txt", "data only");
        WriteText(AppDir() + root + "/devicepak/menu/main.lua", "device menu");
        WriteText(AppDir() + root + "/movie/intro.mp4", "movie");
        Vorn::MountNative(root + "/datapak/", "", 0);
        Vorn::MountNative(root + "/devicepak/", "", 1);
        Vorn::MountNative("save/", "save/", 3);
        Vorn::MountNative(root + "/movie/", "movie/", 1);
    }
    std::string root;
};

TEST_F(GameChain, LaterMountsAreAskedFirstAndMissesFallThrough) {
    SmartPtr<File> menu = Vorn::OpenFile("menu/main.lua");
    ASSERT_TRUE(menu);
    EXPECT_EQ(ReadAll(menu), "device menu");
    // The device pak is asked first and lacks this file; its flag 1 lets the search go on to the
    // data pak.
    SmartPtr<File> onlyData = Vorn::OpenFile("only-data.txt");
    ASSERT_TRUE(onlyData);
    EXPECT_EQ(ReadAll(onlyData), "data only");
    SmartPtr<File> movie = Vorn::OpenFile("MOVIE/intro.mp4");
    ASSERT_TRUE(movie) << "prefixes match ignoring case";
    EXPECT_EQ(ReadAll(movie), "movie");
    EXPECT_FALSE(Vorn::OpenFile("nothing/here"));
}

TEST_F(GameChain, ASavePathTriesTheDataFolderThenThePaks) {
    // The save mount matches but has no file yet, so the whole path goes on to the mounts with an
    // empty prefix, and the data pak holds save/config_1.xml under its root.
    SmartPtr<File> fromPak = Vorn::OpenFile("save/config_1.xml");
    ASSERT_TRUE(fromPak);
    EXPECT_EQ(ReadAll(fromPak), "from data pak");

    // The save mount keeps its files flat: save/config_1.xml becomes save_config_1.xml in the data
    // folder. Once that file exists it hides the pak's copy.
    WriteText(DataDir() + "save_config_1.xml", "from save folder");
    SmartPtr<File> fromSave = Vorn::OpenFile("save/config_1.xml");
    ASSERT_TRUE(fromSave);
    EXPECT_EQ(ReadAll(fromSave), "from save folder");
    EXPECT_FALSE(Vorn::OpenFile("save/config_2.xml"));
}

TEST_F(GameChain, WritesGoToTheFlatDataFolder) {
    SmartPtr<File> out = Vorn::OpenFileForWrite("save/config_0.xml");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Write("abc", 3), 3);
    EXPECT_TRUE(out->Close());
    EXPECT_TRUE(Exists(DataDir() + "save_config_0.xml"));
}

TEST_F(Vfs, EveryMatchingMountWithContinueIsAskedOnce) {
    MemoryMount* tail = new MemoryMount("", VfsMount::kContinueOnMiss);
    MemoryMount* head = new MemoryMount("", VfsMount::kContinueOnMiss);
    Vorn::Mount(tail);
    Vorn::Mount(head);
    EXPECT_FALSE(Vorn::OpenFile("missing"));
    EXPECT_EQ(head->opens, 1);
    EXPECT_EQ(tail->opens, 1);
}

TEST_F(Vfs, AMissWithoutContinueEndsTheSearch) {
    MemoryMount* tail = new MemoryMount("", 0);
    // The file sits in the mount asked second. The first one misses without kContinueOnMiss, so
    // the search ends there, and a count of 0 shows that the second was not even asked.
    tail->files.push_back({"file", {{'x'}, -1}});
    MemoryMount* head = new MemoryMount("", 0);
    Vorn::Mount(tail);
    Vorn::Mount(head);
    EXPECT_FALSE(Vorn::OpenFile("file"));
    EXPECT_EQ(tail->opens, 0);
}

TEST_F(Vfs, PrefixesMatchFromTheStartAndAreCutOff) {
    MemoryMount* mount = new MemoryMount("movie/", 0);
    mount->files.push_back({"intro.mp4", {{'m'}, -1}});
    Vorn::Mount(mount);
    EXPECT_TRUE(mount->Matches("MOVIE/intro.mp4"));
    // The prefix includes its '/', so "movie" alone is too short to match.
    EXPECT_FALSE(mount->Matches("movie"));
    EXPECT_FALSE(mount->Matches("a/movie/intro.mp4"));
    // The mount stores the name as "intro.mp4", so a hit proves that the prefix was removed before
    // the lookup.
    EXPECT_TRUE(SmartPtr<File>(Vorn::OpenFile("Movie/intro.mp4")));
    EXPECT_FALSE(Vorn::OpenFile("movie"));
}

TEST_F(Vfs, PathsThatLeaveTheirFolderAreRefused) {
    WriteText(DataDir() + "secret", "s");
    WriteText(AppDir() + "visible/file", "v");
    Vorn::MountNative("visible/", "", 1);
    // Shows that the mount serves files, so the refusals below do not come from an empty chain.
    EXPECT_TRUE(SmartPtr<File>(Vorn::OpenFile("file")));
    // A path is refused for any part that is exactly "..", even "x/..", which would end where it
    // began. Dots inside a longer part, as in "a..b" or "..a", are ordinary names.
    for (const char* path : {"../secret", "a/../../secret", "..", "/etc/passwd", "x/.."}) {
        EXPECT_FALSE(Vorn::IsSafeVfsPath(path)) << path;
        EXPECT_FALSE(Vorn::OpenFile(path)) << path;
        EXPECT_FALSE(Vorn::OpenFileForWrite(path)) << path;
    }
    for (const char* path : {"a..b", "..a/b", "a/b..", "file", "save/config_0.xml", "a/./b"})
        EXPECT_TRUE(Vorn::IsSafeVfsPath(path)) << path;
}

// A prefix without a trailing '/' hands the mount "../x" or "/x" out of a path whose whole looks harmless, and
// a root without one glues onto the first part of the path.
TEST_F(Vfs, EachMountChecksWhatItResolves) {
    std::string name = UniqueName();
    WriteText(AppDir() + "../" + name, "outside the application folder");
    WriteText(AppDir() + name + "-secret", "beside the mount's folder");
    // The folder has to exist: the system resolves "name-inside/.." only through a real directory,
    // and without it the opens would fail even with no check in the mount.
    std::filesystem::create_directories(AppDir() + name + "-inside");
    std::string absolute = ScratchDir() + name + "-written";
    Vorn::MountNative("", "up", 0);
    Vorn::MountNative(name + "-inside/.", "dot/", 0);
    struct Case { std::string path; const char* what; };
    // With the name t5, "up../t5" has no ".." part as a whole, but cutting off "up" leaves
    // "../t5". In the third case the root "t5-inside/." and the rest "./t5-secret" join to
    // "t5-inside/../t5-secret", a file beside the mount's folder.
    const Case cases[] = {
        {"up../" + name, "a .. part after the prefix"},
        {"up" + absolute, "an absolute path after the prefix"},
        {"dot/./" + name + "-secret", "a root ending in . joined to ./ makes .."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(SmartPtr<File>(Vorn::OpenFile(c.path.c_str()))) << c.what;
        EXPECT_FALSE(SmartPtr<File>(Vorn::OpenFileForWrite(c.path.c_str()))) << c.what;
    }
    EXPECT_FALSE(Exists(absolute)) << "nothing written outside the mount's folder";
}

// Reads and writes of a directory mount share its one folder, inside the application folder or beside it
// (the game's movie folder is "../movie/").
TEST_F(Vfs, ADirectoryMountReadsBackWhatItWrote) {
    for (std::string root : {UniqueName() + "/", "../" + UniqueName() + "/"}) {
        std::filesystem::create_directories(AppDir() + root);
        // Starts a new chain, so the second root is tested without the first round's mount.
        Vorn::VfsInit();
        Vorn::MountNative(root, "movie/", 1);
        SmartPtr<File> out = Vorn::OpenFileForWrite("movie/download.bin");
        ASSERT_TRUE(out) << root;
        EXPECT_EQ(out->Write("payload", 7), 7);
        EXPECT_TRUE(out->Close());
        SmartPtr<File> in = Vorn::OpenFile("movie/download.bin");
        ASSERT_TRUE(in) << root;
        EXPECT_EQ(ReadAll(in), "payload") << root;
        EXPECT_EQ(ReadBytes(AppDir() + root + "download.bin").size(), 7u) << root;
    }
}

// A save killed mid-write leaves its temporary file; the next run's save-folder mount removes it, but never a
// temporary still being written, nor files of other names.
TEST_F(Vfs, MountingTheSaveFolderRemovesUnfinishedSaves) {
    // Only the first name has both the mount's "save_" start and a ".tmp." ending with two
    // numbers. The second lacks the start, the third the numbers.
    std::string stale = DataDir() + "save_config_0.xml.tmp.999999.3";
    std::string otherFolder = DataDir() + "other_config.xml.tmp.999999.4";
    std::string notTemporary = DataDir() + "save_notes.tmp.txt";
    for (const std::string& path : {stale, otherFolder, notTemporary})
        WriteText(path, "x");
    // This write is still open while the save folder is mounted; Close below succeeds only if its
    // temporary file survived that.
    SmartPtr<Vorn::PosixFile> live = new Vorn::PosixFile;
    ASSERT_TRUE(live->OpenWrite((DataDir() + "save_live.xml").c_str()));
    EXPECT_EQ(live->Write("live", 4), 4);

    Vorn::MountNative("save/", "save/", 3);
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(otherFolder)) << "another mount's files";
    EXPECT_TRUE(Exists(notTemporary));
    EXPECT_TRUE(live->Close()) << "a write in progress keeps its temporary file";
    EXPECT_EQ(ReadBytes(DataDir() + "save_live.xml").size(), 4u);
}

TEST_F(Vfs, APathTooLongIsRefusedNotCut) {
    // 302 characters in three parts of 100, so the length of the whole path is tested and not that
    // of a single name.
    std::string name = std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(100, 'c');
    WriteText(AppDir() + "long/" + name, "long");
    Vorn::MountNative("long/", "", 0);
    EXPECT_TRUE(SmartPtr<File>(Vorn::OpenFile(name.c_str()))) << "longer than the tablet's 127 characters is fine";
    // The name alone has kMaxPathLength characters, before the mount's root goes in front of it.
    std::string tooLong(Vorn::NativeMount::kMaxPathLength, 'z');
    EXPECT_FALSE(Vorn::OpenFile(tooLong.c_str()));
}

TEST_F(Vfs, MountPakOfAMissingPakMountsNothing) {
    MemoryMount* only = new MemoryMount("", 1);
    Vorn::Mount(only);
    EXPECT_EQ(Vorn::MountPak("no-such.pak", "", 0), nullptr);
    EXPECT_FALSE(Vorn::OpenFile("x"));
    EXPECT_EQ(only->opens, 1) << "the chain is unchanged";
}

TEST_F(Vfs, UnmountTakesOutTheMountAndReturnsIt) {
    VfsMount* a = Vorn::Mount(new MemoryMount("a/", 0));
    VfsMount* b = Vorn::Mount(new MemoryMount("b/", 0));
    VfsMount* c = Vorn::Mount(new MemoryMount("c/", 0));
    // Unmount takes either the mount itself or a path. For a path it removes a mount whose prefix
    // matches, ignoring case, so "A/file" takes out "a/".
    SmartPtr<VfsMount> middle = Vorn::Unmount(b);
    EXPECT_EQ(middle.Get(), b);
    EXPECT_FALSE(Vorn::Unmount(b)) << "no longer in the chain";
    SmartPtr<VfsMount> byText = Vorn::Unmount("A/file");
    EXPECT_EQ(byText.Get(), a);
    EXPECT_EQ(Vorn::Unmount("c/x").Get(), c);
    EXPECT_FALSE(Vorn::Unmount("c/x"));
}

// Uses no fixture, because the fixture would call VfsInit before the first check.
TEST(VfsLifecycle, NothingOpensBeforeInitOrAfterShutdown) {
    EXPECT_FALSE(Vorn::OpenFile("x"));
    Vorn::VfsInit();
    MemoryMount* mount = new MemoryMount("", 0);
    mount->files.push_back({"x", {{'1'}, -1}});
    Vorn::Mount(mount);
    SmartPtr<File> file = Vorn::OpenFile("x");
    EXPECT_TRUE(file);
    Vorn::VfsInit(); // a second init drops the old chain
    EXPECT_FALSE(Vorn::OpenFile("x"));
    Vorn::VfsShutdown();
    EXPECT_FALSE(Vorn::OpenFile("x"));
    char c = 0;
    // MemoryMount gave the file its own copy of the bytes, so the read needs neither the mount nor
    // the chain.
    EXPECT_EQ(file->Read(&c, 1), 1) << "an open file outlives the chain";
}

} // namespace
