/*
 * Tests a reader of block-compressed containers by building containers from known content, opening
 * them from disk and comparing what is read with the source. A container starts with a 17-byte
 * header, followed by a table of block ends and then the blocks, each compressed or stored. Reads
 * are tried in random order, backwards, one block at a time and straight through, because the
 * reader takes different decoding paths for them, some with blocks decoded ahead on other threads.
 * Other tests damage headers, tables or blocks and check that opening fails or that reads stop
 * short without invented bytes.
 */
#include "ContainerFixture.h"
#include "VfsTestFolders.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/CompressedFile.h"

#include <gtest/gtest.h>

#include <random>

using namespace VfsTest;
using Vorn::CompressedFile;
using Vorn::SmartPtr;

namespace {

// Stores the container in the application folder and opens it there.
SmartPtr<CompressedFile> OpenContainer(const Bytes& container, bool* opened = nullptr) {
    // A fresh name for each container keeps one test from reading what another wrote.
    std::string name = UniqueName() + ".cmp";
    WriteBytes(AppDir() + name, container);
    SmartPtr<CompressedFile> file = new CompressedFile;
    bool ok = file->OpenRead(name.c_str());
    if (opened)
        *opened = ok;
    // The object is returned even when opening failed, so that tests can check the state a refused
    // file is left in.
    return file;
}

// Returns just the bytes delivered, so a short read shows up as a shorter result; a negative count
// from Read becomes an empty one. The position is left after the last byte read, which some tests
// rely on to read on.
Bytes ReadAt(CompressedFile* file, int position, int count) {
    Bytes out(static_cast<std::size_t>(count));
    file->Seek(position, 0);
    int got = file->Read(out.data(), count);
    out.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return out;
}

// Text-like content that compresses, with some noise so blocks differ.
Bytes SampleContent(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes content(size);
    const char words[] = "the quick brown fox jumps over the lazy dog ";
    // The phrase is 44 characters long without its NUL, hence the modulus. About one byte in
    // sixteen is random, and the fixed seed makes each run build the same content.
    for (std::size_t i = 0; i < size; ++i)
        content[i] = (rng() % 16 == 0) ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>(words[i % 44]);
    return content;
}

TEST(CompressedFile, ReadsStreamsOfAnIndependentEncoderInEveryLayout) {
    Bytes content = SampleContent(4096 * 5 + 1000, 1);
    // The spec gives block size, dictionary size, whether the table is compressed, and the kinds
    // of the blocks: true for compressed, false for stored. One entry covers all blocks, and an
    // empty list compresses them all.
    struct Layout { const char* what; ContainerSpec spec; };
    const Layout layouts[] = {
        {"all compressed, raw table", {4096, 65536, false, {}}},
        {"mixed blocks, compressed table", {4096, 65536, true, {true, false}}},
        {"all stored", {4096, 65536, false, {false}}},
        {"dictionary smaller than a block", {4096, 4096, true, {true}}},
    };
    for (const Layout& layout : layouts) {
        bool opened = false;
        SmartPtr<CompressedFile> file = OpenContainer(BuildContainer(content, layout.spec), &opened);
        ASSERT_TRUE(opened) << layout.what;
        // The content is 21480 bytes, five full blocks and 1000 bytes. The container does not
        // record that length, so the reader reports 6 * 4096 = 24576 and the last 3096 bytes read
        // as zeros.
        EXPECT_EQ(file->Length(), 4096 * 6) << "every block counts as full: " << layout.what;
        Bytes all = ReadAt(file, 0, file->Length());
        ASSERT_EQ(all.size(), static_cast<std::size_t>(4096 * 6)) << layout.what;
        EXPECT_EQ(Slice(all, 0, content.size()), content) << layout.what;
        EXPECT_EQ(Slice(all, content.size(), 100000), Bytes(all.size() - content.size(), 0)) << layout.what;

        std::mt19937 rng(2);
        for (int i = 0; i < 200; ++i) {
            int at = static_cast<int>(rng() % content.size());
            // Up to 9000 bytes can touch four blocks: the last byte of one, two whole ones and the
            // start of another.
            int count = 1 + static_cast<int>(rng() % 9000);
            Bytes got = ReadAt(file, at, count);
            // A read near the end also returns zero padding, so the result is cut to the bytes
            // that belong to the content before comparing.
            ASSERT_EQ(Slice(got, 0, content.size() - static_cast<std::size_t>(at)),
                      Slice(content, static_cast<std::size_t>(at), static_cast<std::size_t>(count)))
                << layout.what << " at " << at << " count " << count;
        }
    }
}

TEST(CompressedFile, ReadsAcrossBlocksAndBackwardsWithinOne) {
    Bytes content = SampleContent(4096 * 3, 3);
    SmartPtr<CompressedFile> file = OpenContainer(BuildContainer(content, {}));
    EXPECT_EQ(ReadAt(file, 4090, 10), Slice(content, 4090, 10)) << "6 from block 0, 4 from block 1";
    EXPECT_EQ(file->Tell(), 4100);
    EXPECT_EQ(ReadAt(file, 200, 50), Slice(content, 200, 50));
    EXPECT_EQ(ReadAt(file, 100, 50), Slice(content, 100, 50)) << "backwards restarts the block";
    Bytes piece(30);
    // There is no seek here: the read back at 100 ended at 150, and this one must go on from
    // there.
    EXPECT_EQ(file->Read(piece.data(), 30), 30);
    EXPECT_EQ(piece, Slice(content, 150, 30)) << "reading on continues the stream";
}

TEST(CompressedFile, ReadsBackWithinABlockWhateverTheDictionaryHolds) {
    // Reads back within a block come from what the stream decoded when the dictionary holds the whole block,
    // and restart the block when it wraps; a read back that runs past what was decoded continues the stream.
    Bytes content = SampleContent(16384 * 2, 5);
    struct Layout { const char* what; ContainerSpec spec; };
    const Layout layouts[] = {
        {"dictionary larger than a block", {16384, 65536, false, {}}},
        {"dictionary as large as a block", {16384, 16384, false, {}}},
        {"dictionary a quarter of a block (wraps)", {16384, 4096, false, {}}},
    };
    struct Read { int at, count; };
    // The order matters, because each read starts from the state the one before left. After 9000
    // to 9100 of block 1, offset 10 goes back; 8990 then starts before 9100 and runs past it to
    // 11990, where the next read continues exactly. The read at 100 switches to block 0, and 16000
    // + 384 ends on the last byte of block 1.
    const Read reads[] = {{16384 + 9000, 100}, {16384 + 10, 40}, {16384 + 8990, 3000}, {16384 + 11990, 10},
                          {16384 + 5, 16000}, {100, 50}, {16384 + 16000, 384}, {16384 + 1, 1}};
    for (const Layout& layout : layouts) {
        SmartPtr<CompressedFile> file = OpenContainer(BuildContainer(content, layout.spec));
        for (const Read& read : reads)
            EXPECT_EQ(ReadAt(file, read.at, read.count), Slice(content, std::size_t(read.at), std::size_t(read.count)))
                << layout.what << " at " << read.at << " count " << read.count;
        Bytes piece(30);
        // Block 1 was decoded to its end by an earlier read, so with a dictionary that holds the
        // block this is a read back. The next read must follow from 4010, not from where the
        // decoder stopped.
        ASSERT_EQ(ReadAt(file, 16384 + 4000, 10), Slice(content, 16384 + 4000, 10)) << layout.what;
        EXPECT_EQ(file->Read(piece.data(), 30), 30);
        EXPECT_EQ(piece, Slice(content, 16384 + 4010, 30)) << "reading on after a read back: " << layout.what;
    }
}

TEST(CompressedFile, SeekClampsAndRecordsOnly) {
    // 5000 bytes take two blocks, so Length is the full size of both and not 5000.
    SmartPtr<CompressedFile> file = OpenContainer(BuildContainer(SampleContent(5000, 4), {}));
    EXPECT_TRUE(file->Seek(-5, 0));
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_TRUE(file->Seek(5, 2));
    EXPECT_EQ(file->Tell(), file->Length());
    unsigned char c;
    EXPECT_EQ(file->Read(&c, 1), 0) << "nothing past the end";
    // Origin 1 counts from the current position, which the read at the end did not move.
    EXPECT_TRUE(file->Seek(-1, 1));
    EXPECT_EQ(file->Tell(), file->Length() - 1);
    EXPECT_FALSE(file->Seek(0, 3));
    EXPECT_EQ(file->Write(&c, 1), 0);
}

// The table length is at header offset 8, in bytes with 4 per entry. A negative value marks a raw
// table and a positive one a compressed table, for which it gives the decoded size.
TEST(CompressedFile, TableLengthsTakeWholeEntriesOnly) {
    Bytes two = BuildContainer(SampleContent(4096 * 2, 5), {4096, 65536, false, {false}});
    bool opened = false;
    OpenContainer(two, &opened);
    EXPECT_TRUE(opened) << "a table length of -8 is a raw table of two entries";
    // 3 and -3 are less than one entry and round to none, so they are refused like 0.
    for (int length : {3, -3, 0}) {
        Bytes damaged = two;
        Put32(damaged, 8, static_cast<std::uint32_t>(length));
        OpenContainer(damaged, &opened);
        EXPECT_FALSE(opened) << length;
    }
    Bytes tenBytes = two;
    Put32(tenBytes, 8, static_cast<std::uint32_t>(-10)); // rounds down to two entries
    SmartPtr<CompressedFile> file = OpenContainer(tenBytes, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(file->Length(), 8192);
}

// Each case breaks one rule of the header or table and must be refused at opening. The offsets
// used are 0 for the start of the block data, 4 for the block size, 8 for the table length, 12 for
// the properties byte, 13 for the dictionary size and 17 for the table.
TEST(CompressedFile, DamagedHeadersAreRefused) {
    Bytes good = BuildContainer(SampleContent(4096 * 4, 6), {4096, 65536, true, {true, false}});
    Bytes rawTable = BuildContainer(SampleContent(4096 * 4, 6), {4096, 65536, false, {true, false}});
    struct Case { const char* what; Bytes bytes; };
    std::vector<Case> cases;
    // Works on a copy, so each case carries one change and the base container stays intact for the
    // next.
    auto with = [&](const char* what, const Bytes& base, std::size_t at, std::uint32_t value) {
        Bytes b = base;
        Put32(b, at, value);
        cases.push_back({what, b});
    };
    cases.push_back({"empty file", {}});
    // One byte short of the 17-byte header; the next case has the whole header and nothing after
    // it.
    cases.push_back({"truncated header", Slice(good, 0, 16)});
    cases.push_back({"header only", Slice(good, 0, 17)});
    cases.push_back({"cut in the blocks", Slice(good, 0, good.size() - 10)});
    with("block size 0", good, 4, 0);
    with("negative block size", good, 4, 0xFFFFF000u);
    with("huge block size", good, 4, 0x7FFFFFFFu);
    // Each field is plausible alone, but 40 * 64 MiB is 2560 MiB, more than an int length can
    // hold.
    Bytes huge = good;
    Put32(huge, 4, 64u << 20);
    Put32(huge, 8, 4 * 40); // 40 blocks of 64 MiB
    cases.push_back({"content past 2 GiB", huge});
    with("data start inside the header", good, 0, 5);
    with("data start past the end", good, 0, static_cast<std::uint32_t>(good.size() + 1));
    with("table past its stream", good, 8, 4 * 1000);
    with("table length INT_MIN", good, 8, 0x80000000u);
    with("raw table over the blocks", rawTable, 8, static_cast<std::uint32_t>(-4 * 1000));
    // Entry 3 is the last of the four. The top bit is a flag beside the offset, so the end itself
    // must be checked without it.
    with("block end past the file", rawTable, 17 + 12, static_cast<std::uint32_t>(rawTable.size()) | 0x80000000u);
    // Entry 1 now ends at 3, before the end of block 0, which would give block 1 a negative size.
    with("block ends going backwards", rawTable, 17 + 4, 3);
    with("dictionary too large", good, 13, 0xFFFFFFFFu);
    Bytes badProps = good;
    badProps[12] = 225;
    cases.push_back({"properties byte 225", badProps});
    Bytes garbageTable = good;
    // Overwrites just the bytes between the header and the block data, so the blocks stay intact
    // and the table alone causes the refusal.
    for (std::size_t i = 17; i < Get32(good, 0); ++i)
        garbageTable[i] = static_cast<unsigned char>(i * 37);
    cases.push_back({"compressed table that does not decode", garbageTable});

    for (const Case& c : cases) {
        // Starts as true so that the check fails unless OpenContainer really reports a refusal.
        bool opened = true;
        SmartPtr<CompressedFile> file = OpenContainer(c.bytes, &opened);
        EXPECT_FALSE(opened) << c.what;
        EXPECT_FALSE(file->IsOpen()) << c.what;
        EXPECT_EQ(file->Length(), 0) << c.what;
        unsigned char buffer[16];
        EXPECT_EQ(file->Read(buffer, 16), 0) << c.what;
    }
}

TEST(CompressedFile, ABlockThatDoesNotDecodeEndsTheReadShort) {
    Bytes content = SampleContent(4096 * 3, 7);
    Bytes container = BuildContainer(content, {4096, 65536, false, {true}});
    std::size_t dataStart = Get32(container, 0);
    // Table entries are block ends counted from the data start, so entry 0, at 17, is also where
    // block 1 begins, and entry 1, at 21, where block 2 begins. The mask removes the flag bit.
    std::size_t block1 = dataStart + (Get32(container, 17) & 0x7FFFFFFF);
    std::size_t block2 = dataStart + (Get32(container, 21) & 0x7FFFFFFF);
    for (std::size_t i = block1 + 1; i < block2; ++i) // keep the first range-coder byte, scramble the rest
        container[i] = static_cast<unsigned char>(i * 131 + 7);
    bool opened = false;
    SmartPtr<CompressedFile> file = OpenContainer(container, &opened);
    ASSERT_TRUE(opened);
    // Asks for the last 96 bytes of block 0, all of damaged block 1 and 4000 bytes of block 2. How
    // much of block 1 decodes before the error is left open, so just the first 96 bytes are
    // compared.
    Bytes got = ReadAt(file, 4000, 8192);
    EXPECT_LE(got.size(), 8192u);
    EXPECT_GE(got.size(), 96u);
    EXPECT_EQ(Slice(got, 0, 96), Slice(content, 4000, 96)) << "block 0 still reads";
    EXPECT_EQ(ReadAt(file, 8192, 100), Slice(content, 8192, 100)) << "block 2 still reads";

    // A stored block shorter than the block size.
    Bytes stored = BuildContainer(content, {4096, 65536, false, {false}});
    // Moves the end of the last block back by 100 and cuts the file to match. The table stays
    // consistent, so opening succeeds, but the block holds 3996 bytes and the read ends there.
    Put32(stored, 17 + 8, Get32(stored, 17 + 8) - 100);
    stored.resize(stored.size() - 100);
    SmartPtr<CompressedFile> shortFile = OpenContainer(stored, &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ReadAt(shortFile, 8192, 4096), Slice(content, 8192, 3996));
}

// A read of exactly one block after a seek gains nothing from reading ahead, so it decodes the block straight
// into the caller's buffer (as every whole-block read does on a single processor): the same bytes in every
// layout, and a damaged block still delivers nothing while its neighbours read.
TEST(CompressedFile, AWholeBlockReadAloneGivesTheSameBytes) {
    Bytes content = SampleContent(8192 * 4, 16);
    struct Layout { const char* what; ContainerSpec spec; };
    const Layout layouts[] = {
        {"all compressed", {4096, 65536, false, {true}}},
        {"mixed blocks", {4096, 65536, true, {true, false}}},
        {"dictionary smaller than a block", {8192, 4096, false, {true}}},
    };
    for (const Layout& layout : layouts) {
        SmartPtr<CompressedFile> file = OpenContainer(BuildContainer(content, layout.spec));
        int size = layout.spec.blockSize;
        // No block in this order follows the one before it, so none of the reads looks sequential;
        // the repeated 1 reads the same block again.
        for (int block : {2, 0, 3, 1, 1}) {
            EXPECT_EQ(ReadAt(file, size * block, size), Slice(content, static_cast<std::size_t>(size * block), size))
                << layout.what << " " << block;
        }
    }

    Bytes container = BuildContainer(content, {4096, 65536, false, {true}});
    std::size_t dataStart = Get32(container, 0);
    std::size_t from = dataStart + (Get32(container, 17) & 0x7FFFFFFF);
    std::size_t to = dataStart + (Get32(container, 21) & 0x7FFFFFFF);
    for (std::size_t i = from + 1; i < to; ++i) // block 1: keep the first range-coder byte, scramble the rest
        container[i] = static_cast<unsigned char>(i * 131 + 7);
    SmartPtr<CompressedFile> file = OpenContainer(container);
    // Unlike a read that spans several blocks, a read of the damaged block alone must return
    // nothing at all, even if part of it decoded.
    EXPECT_TRUE(ReadAt(file, 4096, 4096).empty()) << "no made-up bytes";
    EXPECT_EQ(ReadAt(file, 8192, 4096), Slice(content, 8192, 4096));
    EXPECT_EQ(ReadAt(file, 0, 4096), Slice(content, 0, 4096));
}

TEST(CompressedFile, BitFlipsNeverCrash) {
    Bytes good = BuildContainer(SampleContent(4096 * 3, 8), {4096, 65536, true, {true, false}});
    std::mt19937 rng(9);
    // 10 bytes longer than the content, so a full read also reaches past the end.
    Bytes buffer(3 * 4096 + 10);
    for (int round = 0; round < 300; ++round) {
        Bytes damaged = good;
        int flips = 1 + static_cast<int>(rng() % 4);
        // Flips may land anywhere, header and table included, and two on the same bit cancel out.
        // Some rounds therefore still open, and the bytes read are not compared, just their count.
        for (int i = 0; i < flips; ++i)
            damaged[rng() % damaged.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
        bool opened = false;
        SmartPtr<CompressedFile> file = OpenContainer(damaged, &opened);
        if (!opened)
            continue;
        int got = file->Read(buffer.data(), static_cast<int>(buffer.size()));
        EXPECT_GE(got, 0);
        EXPECT_LE(got, file->Length());
        ReadAt(file, static_cast<int>(rng() % 12288), 5000);
    }
}

// Reads one after another through the whole file, count bytes each; what they delivered.
Bytes ReadThrough(CompressedFile* file, int count) {
    Bytes all;
    Bytes piece(static_cast<std::size_t>(count));
    file->Seek(0, 0);
    int got;
    // Stops at 0, which means the end of the file or a block that delivers nothing, so a damaged
    // file gives the bytes before the damage.
    while ((got = file->Read(piece.data(), count)) > 0)
        all.insert(all.end(), piece.begin(), piece.begin() + got);
    return all;
}

// Sequential reads bring in blocks decoded ahead on other threads (where there are processors for them); the
// bytes must be those of the reader's own decode, whatever the read size and block kinds.
TEST(CompressedFile, SequentialReadsDecodedAheadGiveTheSameBytes) {
    const int blocks = 40;
    // The content fills all 40 blocks, so there is no padding and a full read equals it exactly.
    Bytes content = SampleContent(4096 * blocks, 12);
    for (const std::vector<bool>& kinds : {std::vector<bool>{true}, std::vector<bool>{true, true, false}}) {
        SmartPtr<CompressedFile> file = OpenContainer(BuildContainer(content, {4096, 65536, false, kinds}));
        // Covers reads smaller than a block, exactly one block, just over one, more than 17
        // blocks, and the whole file in one call.
        for (int count : {1000, 4096, 5000, 70000, 4096 * blocks})
            EXPECT_EQ(ReadThrough(file, count), content) << "reads of " << count << ", " << kinds.size() << " kinds";
        // Random reads in between leave nothing stale behind.
        std::mt19937 rng(13);
        for (int i = 0; i < 50; ++i) {
            int at = static_cast<int>(rng() % content.size());
            ASSERT_EQ(ReadAt(file, at, 9000), Slice(content, static_cast<std::size_t>(at), 9000)) << at;
            // Every tenth round goes back to reading from the start, so blocks decoded ahead for
            // one pattern meet requests from the other.
            if (i % 10 == 0) {
                ASSERT_EQ(ReadThrough(file, 8192), content);
            }
        }
    }
}

TEST(CompressedFile, ADamagedBlockStopsASequentialReadAtItsStart) {
    const int blocks = 40;
    Bytes content = SampleContent(4096 * blocks, 14);
    Bytes container = BuildContainer(content, {4096, 65536, false, {true}});
    std::size_t dataStart = Get32(container, 0);
    // The end of block 19 is the start of block 20, so its entry is at 17 + 4 * 19.
    std::size_t from = dataStart + (Get32(container, 17 + 4 * 19) & 0x7FFFFFFF);
    std::size_t to = dataStart + (Get32(container, 17 + 4 * 20) & 0x7FFFFFFF);
    for (std::size_t i = from + 1; i < to; ++i) // block 20: keep the first range-coder byte, scramble the rest
        container[i] = static_cast<unsigned char>(i * 131 + 7);
    SmartPtr<CompressedFile> file = OpenContainer(container);
    for (int count : {4096, 3000, 4096 * 30}) {
        Bytes got = ReadThrough(file, count);
        // The result is the same for each read size: 20 whole blocks, 81920 bytes. With reads of
        // 3000, the one at 81000 returns 920 and the next returns 0.
        EXPECT_EQ(got, Slice(content, 0, 4096 * 20)) << "reads of " << count;
    }
    EXPECT_EQ(ReadAt(file, 4096 * 21, 4096 * 19), Slice(content, 4096 * 21, 4096 * 19)) << "blocks past it still read";
}

TEST(CompressedFile, ClosingWhileBlocksAreDecodedAheadIsSafe) {
    Bytes content = SampleContent(4096 * 40, 15);
    std::string name = UniqueName() + ".cmp";
    WriteBytes(AppDir() + name, BuildContainer(content, {4096, 65536, false, {true}}));
    Bytes piece(4096 * 3);
    for (int round = 0; round < 20; ++round) {
        SmartPtr<CompressedFile> file = new CompressedFile;
        ASSERT_TRUE(file->OpenRead(name.c_str()));
        // Starts at block 0 to 9 and reads three blocks, which leaves at least 28 of the 40
        // unread, so decoding ahead still has work when the file goes away.
        file->Seek(4096 * (round % 10), 0);
        ASSERT_EQ(file->Read(piece.data(), static_cast<int>(piece.size())), static_cast<int>(piece.size()));
        EXPECT_EQ(piece, Slice(content, 4096 * static_cast<std::size_t>(round % 10), piece.size()));
        if (round % 2)
            file->Close(); // else destroyed with work still queued
    }
}

TEST(CompressedFile, OpensFromTheApplicationFolderOnly) {
    std::string name = UniqueName();
    WriteBytes(ScratchDir() + name, BuildContainer(SampleContent(100, 10), {}));
    SmartPtr<CompressedFile> file = new CompressedFile;
    // OpenRead looks the name up in the application folder, and this container is in the scratch
    // folder. OpenReadNative takes the full path and finds it.
    EXPECT_FALSE(file->OpenRead(name.c_str()));
    EXPECT_TRUE(file->OpenReadNative((ScratchDir() + name).c_str()));
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(file->Length(), 0);
}

} // namespace
