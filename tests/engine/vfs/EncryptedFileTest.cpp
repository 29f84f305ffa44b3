/*
 * Checks the encrypted file layer from both sides: Store and Load go through the virtual path,
 * while ReadBytes and WriteBytes on SavePath see or plant the stored bytes. A stored file is a
 * version byte followed by encrypted 8-byte blocks, the last of which ends in padding whose bytes
 * each hold the pad length, 1 to 8. Tests cover the exact format, the refusal of damaged input,
 * the in-memory content buffer, and stores that fail and must leave the old file as it was.
 */
#include "VfsTestFolders.h"

#include "engine/vfs/EncryptedFile.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace VfsTest;
using Vorn::EncryptedFile;
using Vorn::File;
using Vorn::SmartPtr;

namespace {

const Vorn::NarrowString kKey = "Kq3vR8pZx2mW7nB4tY6cH1jL9dF5gS0aE3uI8oP2kM7wQ4rT6yZ1x"; // 53 characters, like the game's

class EncryptedFiles : public ::testing::Test {
protected:
    // The mount has to exist before Store or Load can resolve a save/ path. Each test starts from
    // a fresh VfsInit and ends with VfsShutdown.
    void SetUp() override {
        Vorn::VfsInit();
        Vorn::MountNative("save/", "save/", 3);
    }
    void TearDown() override { Vorn::VfsShutdown(); }

    // Writes content through the layer; returns the flush result.
    bool Store(const std::string& path, const std::vector<unsigned char>& content, const Vorn::NarrowString& key = kKey) {
        SmartPtr<File> file = Vorn::OpenEncryptedFileForWrite(path.c_str(), key);
        if (!file)
            return false;
        // An empty vector's data() may be null, so Write is skipped; Close alone then stores the
        // lone pad block.
        if (!content.empty())
            file->Write(content.data(), static_cast<int>(content.size()));
        // The result of Close is what tells a failed store, as data may reach the disk only at
        // this point.
        return file->Close();
    }
    // Returns an empty vector both for a refused file and for empty content; pass opened to tell
    // the two apart.
    std::vector<unsigned char> Load(const std::string& path, const Vorn::NarrowString& key = kKey, bool* opened = nullptr) {
        SmartPtr<File> file = Vorn::OpenEncryptedFile(path.c_str(), key);
        if (opened)
            *opened = file != nullptr;
        if (!file)
            return {};
        std::vector<unsigned char> content(static_cast<std::size_t>(file->Length()));
        EXPECT_EQ(file->Read(content.data(), static_cast<int>(content.size())), static_cast<int>(content.size()));
        return content;
    }
    // The native side of "save/" + name: the slash of the virtual path becomes an underscore in
    // the data folder.
    std::string SavePath(const std::string& name) { return DataDir() + "save_" + name; }
};

TEST_F(EncryptedFiles, RoundTripsContentOfEveryPadLength) {
    // Sizes sit on and around the 8-byte block edge and the 128-byte starting capacity of the
    // write buffer.
    for (std::size_t size : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 127u, 128u, 200u, 100000u}) {
        std::string name = UniqueName();
        std::vector<unsigned char> content = RandomBytes(size, static_cast<unsigned>(size));
        ASSERT_TRUE(Store("save/" + name, content));
        std::vector<unsigned char> stored = ReadBytes(SavePath(name));
        // One version byte plus whole blocks, with at least one pad byte: 7 bytes give 1 + 8 = 9,
        // while 8 bytes need a further block and give 17.
        EXPECT_EQ(stored.size(), 1 + (size / 8 + 1) * 8) << size;
        bool opened = false;
        EXPECT_EQ(Load("save/" + name, kKey, &opened), content) << size;
        EXPECT_TRUE(opened);
    }
}

TEST_F(EncryptedFiles, StoredBytesAreTheFormatExactly) {
    std::string name = UniqueName();
    ASSERT_TRUE(Store("save/" + name, {}));
    std::vector<unsigned char> stored = ReadBytes(SavePath(name));
    ASSERT_EQ(stored.size(), 9u) << "an empty content is one block of eight 8s";
    EXPECT_EQ(stored[0], 0x01);
    Vorn::RawCrypto crypto(kKey.c_str());
    // The version byte is not encrypted, so it is cut off before decrypting.
    std::vector<unsigned char> block(stored.begin() + 1, stored.end());
    crypto.Decrypt(block.data(), 8, block.data());
    EXPECT_EQ(block, std::vector<unsigned char>(8, 8));

    std::vector<unsigned char> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    std::string name8 = UniqueName();
    ASSERT_TRUE(Store("save/" + name8, eight));
    std::vector<unsigned char> stored8 = ReadBytes(SavePath(name8));
    ASSERT_EQ(stored8.size(), 17u);
    std::vector<unsigned char> body(stored8.begin() + 1, stored8.end());
    crypto.Decrypt(body.data(), 16, body.data());
    EXPECT_EQ(std::vector<unsigned char>(body.begin(), body.begin() + 8), eight);
    // Content that fills its block exactly is followed by a whole pad block, so the reader can
    // always take the last byte as a pad length.
    EXPECT_EQ(std::vector<unsigned char>(body.begin() + 8, body.end()), std::vector<unsigned char>(8, 8));
    // Encode yields the complete file image, version byte included, and the same key and content
    // have to give the same bytes as the file layer.
    EXPECT_EQ(Vorn::EncryptedFormat::Encode(crypto, eight.data(), 8), stored8);
}

TEST_F(EncryptedFiles, DamagedFilesAndWrongKeysAreRefused) {
    Vorn::RawCrypto crypto(kKey.c_str());
    // Fills every block with one value, so the pad bytes agree with each other and only the range
    // of the pad length can be at fault. With 9 in two blocks there really are nine trailing 9s,
    // yet a pad may not exceed 8.
    auto withLastPlainByte = [&](unsigned char last, int blocks) {
        std::vector<unsigned char> body(static_cast<std::size_t>(blocks) * 8, last);
        crypto.Encrypt(body.data(), static_cast<int>(body.size()), body.data());
        body.insert(body.begin(), 0x01);
        return body;
    };
    struct Case { const char* what; std::vector<unsigned char> bytes; };
    // Sixteen 8s: the second block is the pad and the first is content, hence the eight 8s
    // expected from Load further down.
    std::vector<unsigned char> good = withLastPlainByte(8, 2);
    std::vector<unsigned char> wrongVersion = good;
    wrongVersion[0] = 0x02;
    // 17 bytes less 3 leave a body of 13, which is not a multiple of 8.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 3);
    // A pad of 3 whose bytes before the last are not all 3.
    std::vector<unsigned char> mixedPad(16, 0);
    // The plain text ends in 1, 3, 3: the last byte claims a pad of three and its neighbour
    // agrees, so a check has to go back to the third byte to find the mismatch.
    mixedPad[15] = 3;
    mixedPad[14] = 3;
    mixedPad[13] = 1;
    crypto.Encrypt(mixedPad.data(), 16, mixedPad.data());
    mixedPad.insert(mixedPad.begin(), 0x01);
    const Case cases[] = {
        {"empty file", {}},
        {"version byte only", {0x01}},
        {"wrong version", wrongVersion},
        {"body not whole blocks", truncated},
        {"pad 0", withLastPlainByte(0, 1)},
        {"pad 9", withLastPlainByte(9, 2)},
        {"pad 200", withLastPlainByte(200, 1)},
        {"pad bytes differ", mixedPad},
    };
    for (const Case& c : cases) {
        std::string name = UniqueName();
        WriteBytes(SavePath(name), c.bytes);
        // Starts as true so that the check passes only if Load really reports a refusal.
        bool opened = true;
        Load("save/" + name, kKey, &opened);
        EXPECT_FALSE(opened) << c.what;
    }
    // The undamaged base image has to load, which shows that the refusals above come from the
    // damage.
    std::string name = UniqueName();
    WriteBytes(SavePath(name), good);
    bool opened = false;
    EXPECT_EQ(Load("save/" + name, kKey, &opened), std::vector<unsigned char>(8, 8));
    EXPECT_TRUE(opened);

    std::string secret = UniqueName();
    ASSERT_TRUE(Store("save/" + secret, RandomBytes(1000, 4)));
    // The refusal comes from the pad check, as the file holds only the version byte and encrypted
    // blocks; the result thus depends on this content and these two keys.
    Load("save/" + secret, "not the key", &opened);
    EXPECT_FALSE(opened) << "a wrong key leaves the padding invalid";
    EXPECT_FALSE(Vorn::OpenEncryptedFile("save/missing", kKey));
}

TEST_F(EncryptedFiles, WriteGrowsInStepsAndFlushRewritesTheWholeFile) {
    std::string name = UniqueName();
    // Held as the concrete type because the test needs Capacity.
    SmartPtr<EncryptedFile> file = new EncryptedFile(kKey);
    ASSERT_TRUE(file->OpenWrite(("save/" + name).c_str()));
    EXPECT_EQ(file->Capacity(), 128);
    std::vector<unsigned char> content = RandomBytes(200, 5);
    EXPECT_EQ(file->Write(content.data(), 200), 200);
    EXPECT_EQ(file->Capacity(), 256);
    EXPECT_TRUE(file->Flush());
    // A second flush would store a longer file if the first had left its pad in the buffer; the
    // size stays at 1 + 208 = 209.
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ(file->Length(), 200) << "the pad is not left in the content";
    EXPECT_EQ(ReadBytes(SavePath(name)).size(), 209u);
    // Writing at the start overwrites two bytes and does not cut the content, so Close stores all
    // 200 again.
    file->Seek(0, 0);
    EXPECT_EQ(file->Write("XY", 2), 2);
    EXPECT_TRUE(file->Close());
    content[0] = 'X';
    content[1] = 'Y';
    EXPECT_EQ(Load("save/" + name), content);
}

TEST_F(EncryptedFiles, SeekAndReadStayInsideTheContent) {
    std::string name = UniqueName();
    ASSERT_TRUE(Store("save/" + name, RandomBytes(10, 6)));
    SmartPtr<File> file = Vorn::OpenEncryptedFile(("save/" + name).c_str(), kKey);
    ASSERT_TRUE(file);
    // Positions outside the content are clamped and still count as success: 100 becomes 10, and
    // -50 from there becomes 0. Only an unknown whence fails.
    EXPECT_TRUE(file->Seek(100, 0));
    EXPECT_EQ(file->Tell(), 10);
    char buffer[4];
    EXPECT_EQ(file->Read(buffer, 4), 0);
    EXPECT_TRUE(file->Seek(-50, 1));
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_FALSE(file->Seek(0, 7));
    EXPECT_EQ(file->Write("x", 1), 0) << "a file opened for reading is not written";
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpen());
    EXPECT_EQ(file->Read(buffer, 4), 0);
}

TEST_F(EncryptedFiles, DestroyingAWriteFileStoresIt) {
    std::string name = UniqueName();
    {
        // Close is never called; leaving the scope drops the only reference, and the destructor
        // has to store the content.
        SmartPtr<File> file = Vorn::OpenEncryptedFileForWrite(("save/" + name).c_str(), kKey);
        ASSERT_TRUE(file);
        file->Write("hello", 5);
    }
    std::vector<unsigned char> expected = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(Load("save/" + name), expected);
}

TEST_F(EncryptedFiles, AStoreThatFailsHalfWayOnAFullDiskKeepsTheOldFile) {
    std::string name = UniqueName();
    std::vector<unsigned char> old = RandomBytes(500, 7);
    ASSERT_TRUE(Store("save/" + name, old));
    std::vector<unsigned char> oldBytes = ReadBytes(SavePath(name));

    // Passing the file-size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit lowered = saved;
    lowered.rlim_cur = 32 * 1024;
    setrlimit(RLIMIT_FSIZE, &lowered);
    bool stored = Store("save/" + name, RandomBytes(200 * 1024, 8));
    // Restored before any check, since the limit holds for the whole process and would also hit
    // later writes.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(stored);
    EXPECT_EQ(ReadBytes(SavePath(name)), oldBytes);
    EXPECT_EQ(Load("save/" + name), old);
    for (const std::string& file : ListFolder(DataDir()))
        EXPECT_EQ(file.find(".tmp"), std::string::npos) << file;
}

TEST_F(EncryptedFiles, AStoreThroughAFailingStreamReportsFailure) {
    MemoryMount* mount = new MemoryMount("mem/", 0);
    mount->files.push_back({"save.bin", {{1, 2, 3}, -1}});
    // 100 bytes of content make 1 + 104 = 105 stored bytes, so the stream fails part way through.
    mount->failWritesAfter = 20;
    Vorn::Mount(mount);
    EXPECT_FALSE(Store("mem/save.bin", RandomBytes(100, 9)));
    EXPECT_EQ(mount->Find("save.bin")->bytes, std::vector<unsigned char>({1, 2, 3}));
    EXPECT_FALSE(Store("nowhere/save.bin", RandomBytes(10, 9))) << "no mount accepts the path";
}

} // namespace
