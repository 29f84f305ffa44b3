/*
 * Tests pak mounting and entry reading, mostly on images built by the container fixture, written
 * to disk by Install and mounted by name. Entries are then opened either through the mount chain
 * or directly on the pak. The index has to be sorted without regard to case, which the sample
 * entries respect and the damage tests break on purpose. Further tests cover entry lifetime after
 * unmounting, memory use on a false entry count, flipped bits and reads from several threads.
 */
#include "ContainerFixture.h"
#include "VfsTestFolders.h"

#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <sys/resource.h>

using namespace VfsTest;
using Vorn::File;
using Vorn::SmartPtr;

namespace {

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The order matters: names are sorted ignoring case, so Zeta.txt comes last although 'Z' precedes
// 'm' in ASCII. One entry is empty, and the 9000-byte one is longer than two default blocks.
std::vector<PakEntrySpec> SampleEntries() {
    return {
        {"GameLogic.lua", Text("function Tick() end")},
        {"maps/mars.xml", RandomBytes(9000, 1)},
        {"menu/mainmenu.lua", RandomBytes(30, 2)},
        {"menu/options.lua", {}},
        {"Zeta.txt", Text("last")},
    };
}

// Writes into the application folder but returns the bare name, because MountPak is given names
// relative to that folder.
std::string Install(const Bytes& container) {
    std::string name = UniqueName() + ".pak";
    WriteBytes(AppDir() + name, container);
    return name;
}

// Needs an open file: a closed entry reports a length of -1, which would turn into a huge string
// size here. A short read shortens the text, so it shows up as a mismatch.
std::string ReadAll(File* file) {
    std::string text(static_cast<std::size_t>(file->Length()), '\0');
    file->Seek(0, 0);
    int got = file->Read(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return text;
}

class Paks : public ::testing::Test {
protected:
    void SetUp() override { Vorn::VfsInit(); }
    void TearDown() override { Vorn::VfsShutdown(); }
};

TEST_F(Paks, FindsEntriesIgnoringCaseThroughTheChain) {
    std::vector<PakEntrySpec> entries = SampleEntries();
    ContainerSpec spec;
    // Alternates the block kinds. The content is 9193 bytes, so the three blocks are compressed,
    // stored, compressed, and maps/mars.xml at 159 to 9159 runs through all of them.
    spec.compressBlocks = {true, false};
    ASSERT_TRUE(Vorn::MountPak(Install(BuildContainer(BuildPakContent(entries), spec)), "", 0));
    for (const PakEntrySpec& e : entries) {
        SmartPtr<File> file = Vorn::OpenFile(e.name.c_str());
        ASSERT_TRUE(file) << e.name;
        EXPECT_EQ(file->Length(), static_cast<int>(e.data.size()));
        EXPECT_EQ(ReadAll(file), std::string(e.data.begin(), e.data.end())) << e.name;
    }
    SmartPtr<File> upper = Vorn::OpenFile("MENU/MainMenu.lua");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->Length(), 30);
    EXPECT_FALSE(Vorn::OpenFile("menu/missing.lua"));
    // A folder prefix shared by entries is not itself an entry.
    EXPECT_FALSE(Vorn::OpenFile("menu"));
    EXPECT_FALSE(Vorn::OpenFileForWrite("GameLogic.lua")) << "paks are read-only";
}

TEST_F(Paks, EntryReadsAreClippedAndSeeksClamped) {
    Vorn::VfsMount* pak = Vorn::MountPak(Install(StoredContainer(BuildPakContent(SampleEntries()))), "", 0);
    ASSERT_TRUE(pak);
    SmartPtr<File> file = pak->OpenRead("menu/mainmenu.lua");
    ASSERT_TRUE(file);
    unsigned char buffer[100];
    EXPECT_TRUE(file->Seek(25, 0));
    // The entry is 30 bytes, so 5 remain after 25. The data of Zeta.txt follows in the archive,
    // and a read that was not clipped would run into it.
    EXPECT_EQ(file->Read(buffer, 100), 5);
    EXPECT_EQ(file->Tell(), 30);
    EXPECT_EQ(file->Read(buffer, 100), 0);
    EXPECT_TRUE(file->Seek(-10, 0));
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_TRUE(file->Seek(10, 2));
    EXPECT_EQ(file->Tell(), 30);
    EXPECT_FALSE(file->Seek(0, 9));
    EXPECT_FALSE(file->Flush());
    EXPECT_EQ(file->Write(buffer, 1), 0);
    EXPECT_TRUE(file->IsOpen());
    file->Seek(7, 0);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(file->Read(buffer, 1), 0);
    // After Close the length turns to -1 while the position stays where it was.
    EXPECT_EQ(file->Length(), -1);
    EXPECT_EQ(file->Tell(), 7);
}

TEST_F(Paks, AnEmptyArchiveMountsAndFindsNothing) {
    for (int count : {0, -5}) {
        // Eight zero bytes are the smallest pak: a count and a names size, with no index between
        // them. A negative count is treated like 0.
        Bytes content(8, 0);
        Put32(content, 0, static_cast<std::uint32_t>(count));
        Vorn::VfsMount* pak = Vorn::MountPak(Install(StoredContainer(content)), "", 0);
        ASSERT_TRUE(pak) << count;
        EXPECT_FALSE(Vorn::OpenFile("anything"));
        // Unmounted so that the next round looks up names in its own pak only.
        Vorn::Unmount(pak);
    }
}

TEST_F(Paks, AnOpenEntryOutlivesItsMount) {
    Vorn::VfsMount* pak = Vorn::MountPak(Install(StoredContainer(BuildPakContent(SampleEntries()))), "", 0);
    ASSERT_TRUE(pak);
    SmartPtr<File> kept = Vorn::OpenFile("Zeta.txt");
    SmartPtr<File> kept2 = Vorn::OpenFile("GameLogic.lua");
    // The open entries must keep what they read from alive, first past the unmount and then past
    // the shutdown. TearDown calls VfsShutdown once more, so a repeated shutdown has to be
    // harmless.
    Vorn::Unmount(pak);
    EXPECT_FALSE(Vorn::OpenFile("Zeta.txt"));
    Vorn::VfsShutdown();
    EXPECT_EQ(ReadAll(kept), "last");
    EXPECT_EQ(ReadAll(kept2), "function Tick() end");
}

TEST_F(Paks, DamagedIndexesAreRefused) {
    Bytes good = BuildPakContent(SampleEntries());
    std::size_t count = SampleEntries().size();
    // With five entries the names size is at 64, the 72 bytes of names start at 68 and the data
    // starts at 140.
    std::size_t namesSizeAt = 4 + 12 * count;
    std::uint32_t namesSize = Get32(good, namesSizeAt);
    struct Case { const char* what; Bytes content; };
    std::vector<Case> cases;
    // Each case changes one field in a fresh copy. Index rows are 12 bytes: name offset at 0, data
    // offset at 4, size at 8.
    auto with = [&](const char* what, std::size_t at, std::uint32_t value) {
        Bytes b = good;
        Put32(b, at, value);
        cases.push_back({what, b});
    };
    with("count larger than the archive", 0, 100000);
    // 12 * 0x7FFFFFFF keeps only -12 in a signed 32-bit result, which a plain "too large"
    // comparison would let through.
    with("count that overflows 12 x count", 0, 0x7FFFFFFF);
    // Valid name offsets are 0 to 71, so 72 is the first one outside.
    with("name offset outside the names block", 4 + 12 * 1, namesSize);
    with("data outside the archive", 4 + 12 * 1 + 4, static_cast<std::uint32_t>(good.size()));
    // Added to the data offset of 159 this passes the signed 32-bit range, so the bounds check
    // must not rely on that sum.
    with("size outside the archive", 4 + 12 * 1 + 8, 0x7FFFFFF0);
    with("negative size", 4 + 12 * 1 + 8, 0xFFFFFFFF);
    with("names size past the archive", namesSizeAt, 0x7FFFFFFF);
    with("negative names size", namesSizeAt, 0x80000000u);
    with("no names", namesSizeAt, 0);
    with("unsorted index", 4 + 12 * 0, Get32(good, 4 + 12 * 4)); // first entry named like the last
    Bytes noFinalNul = good;
    // Byte 139, the last before the data; without it the final name has no end inside the names
    // block.
    noFinalNul[namesSizeAt + 4 + namesSize - 1] = 'x';
    cases.push_back({"names block without its final NUL", noFinalNul});
    // 20 bytes hold the count, one whole row and the first 4 bytes of the second.
    cases.push_back({"truncated index", Slice(good, 0, 20)});
    cases.push_back({"truncated count", Slice(good, 0, 3)});

    for (const Case& c : cases)
        EXPECT_FALSE(Vorn::MountPak(Install(StoredContainer(c.content)), "", 0)) << c.what;
    // The same content undamaged has to mount, so the refusals are due to the damage alone.
    EXPECT_TRUE(Vorn::MountPak(Install(StoredContainer(good)), "", 0));

    Bytes notAContainer = RandomBytes(100, 3);
    EXPECT_FALSE(Vorn::MountPak(Install(notAContainer), "", 0));
}

// The peak never falls, so a difference of two calls shows only growth beyond what the process had
// already reached. Linux gives ru_maxrss in KiB.
long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// 149 bytes: a raw table of 31 stored blocks of 16 MiB (nominally 496 MiB of content), only the first holding
// 8 real bytes: a count of entries that would fill nearly all of the nominal content.
TEST_F(Paks, ADamagedCountCostsNoMoreMemoryThanTheFileHolds) {
    const int blocks = 31;
    const std::uint32_t blockSize = 16u << 20;
    Bytes pak(17 + 4 * blocks + 8, 0);
    Put32(pak, 0, 17 + 4 * blocks);
    Put32(pak, 4, blockSize);
    Put32(pak, 8, static_cast<std::uint32_t>(-4 * blocks));
    pak[12] = (2 * 5 + 0) * 9 + 3;
    Put32(pak, 13, 4096);
    for (int i = 0; i < blocks; ++i)
        Put32(pak, 17 + 4 * static_cast<std::size_t>(i), 8); // every block ends where the first does: stored, 8 bytes
    // Leaves 8 bytes for the count and the names size: (520093696 - 8) / 12 = 43341140 entries,
    // which fits the nominal content and so is not refused by a check against that size.
    std::uint32_t count = static_cast<std::uint32_t>((static_cast<std::uint64_t>(blockSize) * blocks - 8) / 12);
    Put32(pak, 17 + 4 * blocks, count);
    ASSERT_EQ(pak.size(), 149u);
    std::string name = Install(pak);
    long before = PeakResidentKiB();
    EXPECT_FALSE(Vorn::MountPak(name, "", 0));
    // Allows 32 MiB, far below the roughly 496 MiB an index of the claimed count would take.
    EXPECT_LT(PeakResidentKiB() - before, 32 * 1024) << "KiB more at the peak while refusing a 149-byte pak";
}

TEST_F(Paks, BitFlipsNeverCrash) {
    Bytes good = StoredContainer(BuildPakContent(SampleEntries()));
    // A fixed seed keeps the sequence of flips the same from run to run.
    std::mt19937 rng(11);
    std::vector<unsigned char> buffer(10000);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = good;
        damaged[rng() % damaged.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
        // Opened directly as a PakMount from a native path, so that the test can walk the index
        // without a mount chain.
        SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", 0);
        std::string path = ScratchDir() + UniqueName();
        WriteBytes(path, damaged);
        // Refusal is a valid outcome, and so is mounting, for instance when the flip hits entry
        // data.
        if (!pak->OpenNative(path.c_str()))
            continue;
        for (int i = 0; i < pak->Count(); ++i) {
            // Opens each entry by the name the damaged index gives it; not finding it is accepted,
            // reading past its length is not.
            SmartPtr<File> file = pak->OpenRead(pak->NameOf(pak->EntryAt(i)));
            if (file) {
                EXPECT_LE(file->Read(buffer.data(), static_cast<int>(buffer.size())), file->Length());
            }
        }
    }
}

// Loader threads read entries of one pak at once, some straight through (with blocks decoded ahead), some at
// random; each must get its own entry's bytes.
TEST_F(Paks, EntriesReadOnSeveralThreadsAtOnce) {
    std::vector<PakEntrySpec> entries;
    // Lengths and seeds differ, so bytes from a neighbouring entry cannot pass as the right ones.
    for (int i = 0; i < 4; ++i)
        entries.push_back({"entry" + std::to_string(i), RandomBytes(40000 + 1000 * static_cast<std::size_t>(i), 20 + i)});
    ContainerSpec spec;
    spec.compressBlocks = {true, true, false};
    ASSERT_TRUE(Vorn::MountPak(Install(BuildContainer(BuildPakContent(entries), spec)), "", 0));
    std::vector<std::thread> readers;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 8; ++t) {
        // t is copied because the loop goes on changing it; the rest is captured by reference and
        // outlives the threads, which are joined below.
        readers.emplace_back([&, t] {
            // Each entry gets two threads, t and t + 4: one reads it straight through, the other
            // at random offsets.
            const PakEntrySpec& e = entries[static_cast<std::size_t>(t % 4)];
            std::string expected(e.data.begin(), e.data.end());
            std::mt19937 rng(static_cast<unsigned>(t));
            for (int round = 0; round < 5; ++round) {
                SmartPtr<File> file = Vorn::OpenFile(e.name.c_str());
                if (!file) {
                    ++mismatches;
                    return;
                }
                if (t < 4) {
                    std::string all;
                    // 3000 does not divide the 4096-byte block, so pieces regularly cross block
                    // borders.
                    char piece[3000];
                    int got;
                    while ((got = file->Read(piece, sizeof piece)) > 0)
                        all.append(piece, static_cast<std::size_t>(got));
                    mismatches += all != expected;
                } else {
                    int at = static_cast<int>(rng() % expected.size());
                    char piece[500];
                    file->Seek(at, 0);
                    int got = file->Read(piece, sizeof piece);
                    // A negative result is tested first, as it must not become a string length.
                    // substr clips at the end just as the read should: at 39900 of 40000 both give
                    // 100 bytes.
                    mismatches += got < 0 || std::string(piece, static_cast<std::size_t>(got)) != expected.substr(static_cast<std::size_t>(at), 500);
                }
            }
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(PakNames, CompareLikeStrcasecmpInTheCLocale) {
    using Vorn::PakMount;
    EXPECT_EQ(PakMount::CompareNames("Menu/A.lua", "menu/a.LUA"), 0);
    // Without case folding 'a' (97) would come after 'B' (66).
    EXPECT_LT(PakMount::CompareNames("a", "B"), 0);
    EXPECT_LT(PakMount::CompareNames("a/b", "a_b"), 0) << "'/' sorts before '_'";
    // 0xC3 is 195 unsigned, above 'z' at 122; as a signed char it would be -61 and sort first.
    EXPECT_GT(PakMount::CompareNames("\xC3\xA9", "z"), 0) << "bytes above 127 compare unsigned";
    EXPECT_LT(PakMount::CompareNames("ab", "abc"), 0);
}

} // namespace
