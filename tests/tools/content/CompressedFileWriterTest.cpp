/*
 * Checks the content writers by reading what they make with the engine's own readers. Generated
 * bytes go through CompressedFileWriter (Append, then Finish) or PakWriter (AddBytes, then Write)
 * into a container in memory, which is put in a temporary host file and opened by CompressedFile
 * or PakMount. A compressed file's length is a whole number of blocks, so the comparisons take the
 * zero padding after the content into account. Other tests cover unusable settings, the entry
 * names a pak allows, and the choice by extension between storing and compressing.
 */
#include "tools/content/CompressedFileWriter.h"
#include "tools/content/PakWriter.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/CompressedFile.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/VirtualFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

using VornContent::CompressedFileWriter;
using VornContent::CompressionSettings;

namespace {

using Bytes = std::vector<unsigned char>;

// The process id keeps test programs running side by side apart, and the counter keeps the files
// of one process apart. Nothing is created here: the caller writes the file and unlinks it.
std::string TempPath() {
    static int counter = 0;
    return "/tmp/vorn-content-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// Writes the container to a host file and reads the whole content back through the engine's reader.
Bytes ReadBack(const Bytes& container, int* length = nullptr) {
    std::string path = TempPath();
    {
        // The inner block ends the stream's life, so the bytes are flushed before the reader opens
        // the path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(container.data()), static_cast<std::streamsize>(container.size()));
    }
    Vorn::SmartPtr<Vorn::CompressedFile> file = new Vorn::CompressedFile;
    Bytes content;
    // A container the reader refuses gives an empty result and leaves *length as it was, so
    // callers start it at 0.
    if (file->OpenReadNative(path.c_str())) {
        content.resize(static_cast<std::size_t>(file->Length()));
        // Cuts the buffer to the bytes Read delivered, with a negative result counted as none, so
        // a short read shows up as a size difference in the caller.
        content.resize(static_cast<std::size_t>(std::max(0, file->Read(content.data(), file->Length()))));
        if (length)
            *length = file->Length();
    }
    unlink(path.c_str());
    return content;
}

// Alternates 5000 bytes of noise with 10000 bytes of a pattern that repeats every 7: bytes 0 to
// 4999 are noise, 5000 to 14999 pattern, 15000 noise again. One content thus has parts that
// compress well and parts that hardly do. The fixed seed gives the same bytes on each run.
Bytes Mixed(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (i / 5000) % 3 == 0 ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>(i % 7);
    return bytes;
}

TEST(CompressedFileWriter, RoundTripsThroughTheEngineReaderWithAnySettings) {
    Bytes content = Mixed(100000, 1);
    struct Case { const char* what; CompressionSettings settings; };
    std::vector<Case> cases = {{"defaults", {}}};
    // 100000 / 16 makes 6250 blocks, which also fill exactly, so this case has no padding at all.
    CompressionSettings tiny;
    tiny.blockSize = 16;
    cases.push_back({"16-byte blocks (large compressed table)", tiny});
    CompressionSettings fast;
    fast.level = 0;
    fast.lc = 0;
    fast.lp = 2;
    fast.pb = 0;
    cases.push_back({"level 0, lc 0, lp 2, pb 0", fast});
    CompressionSettings bigDictionary;
    bigDictionary.blockSize = 4096;
    bigDictionary.dictionarySize = 1 << 20;
    cases.push_back({"dictionary larger than a block", bigDictionary});
    CompressionSettings oneBlock;
    oneBlock.blockSize = 1 << 20;
    cases.push_back({"one block larger than the content", oneBlock});
    for (const Case& c : cases) {
        // A new writer for each case, since the settings are given at construction.
        CompressedFileWriter writer(c.settings);
        // Appends in uneven pieces, so block boundaries fall inside them.
        for (std::size_t at = 0; at < content.size(); at += 7777)
            ASSERT_TRUE(writer.Append(content.data() + at, std::min<std::size_t>(7777, content.size() - at))) << c.what;
        Bytes container;
        ASSERT_TRUE(writer.Finish(container)) << c.what;
        int length = 0;
        Bytes back = ReadBack(container, &length);
        int block = c.settings.blockSize;
        // The length is the content rounded up to whole blocks: with 4096-byte blocks, 100000
        // needs 25 of them, so 102400. The block larger than the content gives 1048576.
        EXPECT_EQ(length, (100000 + block - 1) / block * block) << c.what;
        ASSERT_GE(back.size(), content.size()) << c.what;
        EXPECT_EQ(Bytes(back.begin(), back.begin() + 100000), content) << c.what;
        // What follows the content must be zeros up to the block's end, 2400 of them with
        // 4096-byte blocks.
        EXPECT_EQ(Bytes(back.begin() + 100000, back.end()), Bytes(back.size() - 100000, 0)) << "zero padding: " << c.what;
    }
}

// Noise does not shrink, so the three full blocks are kept as they are. The allowance of 100 bytes
// is for the container's own header and table, and would not cover blocks that grew by
// compression.
TEST(CompressedFileWriter, StoresIncompressibleBlocksRaw) {
    std::mt19937 rng(2);
    Bytes noise(64 * 1024 * 3);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    CompressedFileWriter writer{CompressionSettings{}};
    ASSERT_TRUE(writer.Append(noise.data(), noise.size()));
    Bytes container;
    ASSERT_TRUE(writer.Finish(container));
    EXPECT_EQ(writer.StoredBlocks(), 3);
    EXPECT_LT(container.size(), noise.size() + 100);
    EXPECT_EQ(ReadBack(container), noise);
}

// Finish without an Append still writes a block: the reader sees 65536 zeros, not a file of length
// 0. This also pins the default block size to 64 KiB.
TEST(CompressedFileWriter, AnEmptyContentIsOnePaddedBlock) {
    CompressedFileWriter writer{CompressionSettings{}};
    Bytes container;
    ASSERT_TRUE(writer.Finish(container));
    int length = 0;
    EXPECT_EQ(ReadBack(container, &length), Bytes(64 * 1024, 0));
    EXPECT_EQ(length, 64 * 1024);
}

TEST(CompressedFileWriter, RefusesUnusableSettings) {
    CompressionSettings settings;
    settings.blockSize = 0;
    CompressedFileWriter writer(settings);
    unsigned char byte = 0;
    // The constructor cannot report a bad setting, so the first Append does, with the reason in
    // Error().
    EXPECT_FALSE(writer.Append(&byte, 1));
    EXPECT_FALSE(writer.Error().empty());
    // The block size is made usable again so that lc is what Check() objects to.
    settings.blockSize = 4096;
    settings.lc = 9;
    EXPECT_FALSE(settings.Check().empty());
}

// Dots are refused only when "." or ".." is a whole part of the path, so "a..b/c" and ".hidden"
// pass. Empty parts, from a leading, doubled or trailing slash, are refused too.
TEST(PakWriter, AcceptsOnlyNamesTheEngineCanFindSafely) {
    for (const char* good : {"a", "menu/main.lua", "a..b/c", ".hidden"})
        EXPECT_TRUE(VornContent::PakWriter::IsValidName(good)) << good;
    for (const char* bad : {"", "/abs", "a//b", "a/", "../x", "a/../b", "./a", "a/."})
        EXPECT_FALSE(VornContent::PakWriter::IsValidName(bad)) << bad;
    VornContent::PakWriter pak;
    EXPECT_FALSE(pak.AddBytes("../x", {1}));
    EXPECT_FALSE(pak.AddFile("x", "/no/such/file"));
}

TEST(PakWriter, StoresAlreadyCompressedFormatsRawAndTheRestCompressed) {
    // Zeros compress to almost nothing, so a container larger than the stored entries shows they were stored.
    std::string text;
    // The line has 25 characters, so the text ends at exactly 200000 bytes.
    while (text.size() < 200000)
        text += "local frames = {1, 2, 3}\n";
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"a.lua", Bytes(text.begin(), text.end())},
        {"gfx/B.PNG", Bytes(3 * 65536 + 100, 0)},
        {"c.ogg", Bytes(70000, 0)},
        {"d.xml", Bytes(5000, 'x')},
        {"e.png", Bytes()},
        {"f.jpg", Bytes(20000, 0)},
    };
    VornContent::PakWriter pak;
    for (const auto& [name, bytes] : files)
        ASSERT_TRUE(pak.AddBytes(name, bytes)) << name;
    Bytes container;
    ASSERT_TRUE(pak.Write(CompressionSettings{}, container)) << pak.Error();
    // The .PNG, .ogg and .jpg entries: 196708 + 70000 + 20000 = 286708 bytes. The empty .png adds
    // nothing.
    const std::size_t storedBytes = 3 * 65536 + 100 + 70000 + 20000;
    EXPECT_GT(container.size(), storedBytes) << "every byte of the compressed formats stored";
    // Leaves room for one block of padding and 20000 bytes for the compressed entries, far less
    // than the 200000 bytes of text alone.
    EXPECT_LT(container.size(), storedBytes + 65536 + 20000) << "the text is still compressed";
    // 286708 bytes fill 4.4 blocks of 65536, so 5 are enough when the stored entries lie one after
    // another. Starting each entry in a block of its own would take 4 + 2 + 1 = 7.
    EXPECT_EQ(pak.StoredBlocks(), 5);

    std::string path = TempPath();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(container.data()), static_cast<std::streamsize>(container.size()));
    }
    Vorn::SmartPtr<Vorn::PakMount> mount = new Vorn::PakMount("", 0);
    ASSERT_TRUE(mount->OpenNative(path.c_str()));
    for (const auto& [name, bytes] : files) {
        const Vorn::PakMount::Entry* entry = mount->Find(name.c_str());
        ASSERT_NE(entry, nullptr) << name;
        Vorn::SmartPtr<Vorn::VirtualFile> file = new Vorn::VirtualFile(mount, entry);
        // One byte more than expected is asked for, so an entry that runs on into its neighbour's
        // data is noticed. For the empty entry the read must give nothing.
        Bytes back(bytes.size() + 1);
        back.resize(static_cast<std::size_t>(std::max(0, file->Read(back.data(), static_cast<int>(back.size())))));
        EXPECT_EQ(back, bytes) << name;
    }
    unlink(path.c_str());
}

// Only the last extension of the last path part counts: "a.png.pivot" and "dir.png/file" are
// compressed, and so is "png", which has no dot.
TEST(PakWriter, KnowsCompressedFormatsByTheirExtensionInAnyCase) {
    for (const char* stored : {"a.png", "gfx/Atlas.PNG", "x.jpg", "x.JPEG", "sfx/shot.ogg", "intro.mp4"})
        EXPECT_TRUE(VornContent::PakWriter::IsAlreadyCompressed(stored)) << stored;
    for (const char* packed : {"a.lua", "png", "a.png.pivot", "a.pngx", "dir.png/file", "x.rtac", "atlas.xml"})
        EXPECT_FALSE(VornContent::PakWriter::IsAlreadyCompressed(packed)) << packed;
}

} // namespace
