/*
 * Tests a file object that serves its content from memory, either loaded through the virtual file
 * system or built over a caller's block. The fixture starts the system and mounts an in-memory
 * source that each test fills before opening a file by name. Changing the source or the block
 * afterwards shows which bytes the object holds for itself.
 */
#include "VfsTestFolders.h"

#include "engine/vfs/CachedFile.h"
#include "engine/vfs/Vfs.h"

#include <gtest/gtest.h>

using namespace VfsTest;
using Vorn::CachedFile;
using Vorn::File;
using Vorn::SmartPtr;

namespace {

class CachedFiles : public ::testing::Test {
protected:
    // The system must be up before anything is mounted. The raw pointer is kept so that tests can
    // add or remove files after mounting.
    void SetUp() override {
        Vorn::VfsInit();
        mount = new MemoryMount("", 0);
        Vorn::Mount(mount);
    }
    void TearDown() override { Vorn::VfsShutdown(); }
    MemoryMount* mount = nullptr;
};

TEST_F(CachedFiles, ServesTheWholeFileFromMemory) {
    std::vector<unsigned char> bytes = RandomBytes(100, 1);
    // The second value is the length the source claims; with -1 it reports the real size, here
    // 100.
    mount->files.push_back({"sound.ogg", {bytes, -1}});
    SmartPtr<File> file = Vorn::OpenCachedFile("sound.ogg");
    ASSERT_TRUE(file);
    mount->files.clear(); // nothing reaches the source after the open
    EXPECT_EQ(file->Length(), 100);
    // Only 5 of the 100 bytes remain from 95, so a read of 10 returns 5 and the next returns 0.
    EXPECT_TRUE(file->Seek(95, 0));
    unsigned char buffer[10];
    EXPECT_EQ(file->Read(buffer, 10), 5);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 5), std::vector<unsigned char>(bytes.end() - 5, bytes.end()));
    EXPECT_EQ(file->Read(buffer, 10), 0);
    EXPECT_TRUE(file->Seek(-1, 0));
    EXPECT_EQ(file->Tell(), 0);
    // Origin 2 counts from the end: 150 is clamped to 100, just as -1 was clamped to 0. An unknown
    // origin fails instead of clamping.
    EXPECT_TRUE(file->Seek(50, 2));
    EXPECT_EQ(file->Tell(), 100);
    EXPECT_FALSE(file->Seek(0, 3));
    EXPECT_EQ(file->Write(buffer, 1), 0);
    EXPECT_TRUE(file->Flush());
}

TEST_F(CachedFiles, AnEmptyFileOpens) {
    mount->files.push_back({"empty", {{}, -1}});
    SmartPtr<File> file = Vorn::OpenCachedFile("empty");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Length(), 0);
    char c;
    EXPECT_EQ(file->Read(&c, 1), 0);
}

TEST_F(CachedFiles, ASourceThatReadsShortIsRefused) {
    mount->files.push_back({"liar", {RandomBytes(10, 2), 50}}); // claims 50 bytes, holds 10
    EXPECT_FALSE(Vorn::OpenCachedFile("liar"));
    EXPECT_FALSE(Vorn::OpenCachedFile("missing"));
}

TEST_F(CachedFiles, OpenWriteClosesAndFails) {
    mount->files.push_back({"f", {{1, 2, 3}, -1}});
    SmartPtr<CachedFile> file = new CachedFile;
    ASSERT_TRUE(file->OpenRead("f"));
    // The failed call also drops the content opened for reading, so the object must be opened
    // again before further use.
    EXPECT_FALSE(file->OpenWrite("f"));
    EXPECT_FALSE(file->IsOpen());
    EXPECT_FALSE(file->Seek(0, 0));
    EXPECT_EQ(file->Tell(), 0);
}

TEST(CachedFile, OverACallersBlock) {
    std::vector<unsigned char> block = {1, 2, 3, 4};
    {
        // With false the object borrows the block. Neither Close nor the destructor may free it,
        // since the vector owns that memory.
        SmartPtr<CachedFile> borrowed = new CachedFile(block.data(), 4, false);
        unsigned char out[4];
        EXPECT_EQ(borrowed->Read(out, 4), 4);
        EXPECT_TRUE(borrowed->Close());
    }
    EXPECT_EQ(block, std::vector<unsigned char>({1, 2, 3, 4})) << "the caller's block survives";
    SmartPtr<CachedFile> copied = new CachedFile(block.data(), 4, true);
    block[0] = 9;
    unsigned char first = 0;
    EXPECT_EQ(copied->Read(&first, 1), 1);
    EXPECT_EQ(first, 1) << "a copy does not see later changes";
}

} // namespace
