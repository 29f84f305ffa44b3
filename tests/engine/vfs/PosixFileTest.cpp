/*
 * Tests the native file classes against real files in the scratch, application and data folders.
 * PosixFile reads directly, but a write leaves the target untouched until Close or destruction
 * puts the new content in place, and a failed write keeps the old file. The two Playbook classes
 * are tested mainly for how they turn a given path into a native one. One object can be opened
 * again and again, with each open replacing the previous handle.
 */
#include "VfsTestFolders.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/VfsAccess.h"
#include "engine/vfs/playbook/PlaybookFile.h"
#include "engine/vfs/playbook/PlaybookGameSaveFile.h"
#include "engine/vfs/posix/PosixFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace VfsTest;
using Vorn::PosixFile;
using Vorn::SmartPtr;

namespace {

// Lowers the file-size limit so writes past it fail as on a full disk; restored on scope exit.
class FileSizeLimit {
public:
    // The signal is ignored because its default action would end the process at the first write
    // past the limit. It stays ignored after the object is gone; only the limit is put back.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lowered = saved;
        // Only the soft limit is lowered: an unprivileged process may raise that again up to the
        // hard limit, which the destructor depends on.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }

private:
    rlimit saved;
};

TEST(PosixFile, ReadSeekTellAndLength) {
    std::string path = ScratchDir() + UniqueName();
    WriteText(path, "0123456789");
    SmartPtr<PosixFile> file = new PosixFile;
    ASSERT_TRUE(file->OpenRead(path.c_str()));
    EXPECT_TRUE(file->IsOpen());
    ASSERT_TRUE(file->Seek(3, Vorn::SeekableStream::kSeekSet));
    EXPECT_EQ(file->Length(), 10);
    EXPECT_EQ(file->Tell(), 3) << "Length keeps the position";
    EXPECT_FALSE(file->Seek(1, 3));
    EXPECT_EQ(file->Tell(), 3) << "a bad whence moves nothing";
    // Zero-filled, so the 7 bytes read form a terminated string for the comparison below.
    char buffer[20] = {};
    // Starting at 3 of 10, only 7 bytes are left, and the read returns them without an error.
    EXPECT_EQ(file->Read(buffer, 20), 7);
    EXPECT_STREQ(buffer, "3456789");
    EXPECT_TRUE(file->Seek(-2, Vorn::SeekableStream::kSeekEnd));
    EXPECT_EQ(file->Tell(), 8);
    EXPECT_TRUE(file->Flush());
    EXPECT_TRUE(file->Close());
    EXPECT_FALSE(file->IsOpen());
    // A closed file answers with 0 or false instead of failing hard, and its position is not kept.
    EXPECT_EQ(file->Read(buffer, 1), 0);
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_EQ(file->Length(), 0);
    EXPECT_FALSE(file->Seek(0, 0));
}

TEST(PosixFile, ReopeningClosesTheOldHandleAndAFailedOpenLeavesItClosed) {
    std::string a = ScratchDir() + UniqueName(), b = ScratchDir() + UniqueName();
    WriteText(a, "aaa");
    WriteText(b, "bb");
    SmartPtr<PosixFile> file = new PosixFile;
    ASSERT_TRUE(file->OpenRead(a.c_str()));
    ASSERT_TRUE(file->OpenRead(b.c_str()));
    // The length of 2 shows that the second open took over from the 3-byte file.
    EXPECT_EQ(file->Length(), 2);
    // The old handle is given up even though the new open fails, so the object does not fall back
    // to the earlier file.
    EXPECT_FALSE(file->OpenRead((ScratchDir() + "missing").c_str()));
    EXPECT_FALSE(file->IsOpen());
    EXPECT_TRUE(file->OpenRead(a.c_str())) << "a failed open leaves the object reusable";
}

TEST(PosixFile, SetsTheActivityFlag) {
    std::string path = ScratchDir() + UniqueName();
    WriteText(path, "x");
    // The flag is global and other file activity may have set it already, so it is cleared before
    // the open and read under test.
    Vorn::g_vfsAccess = false;
    SmartPtr<PosixFile> file = new PosixFile;
    ASSERT_TRUE(file->OpenRead(path.c_str()));
    char c;
    file->Read(&c, 1);
    EXPECT_TRUE(Vorn::g_vfsAccess.load());
}

TEST(PosixFile, WriteReplacesTheFileOnlyWhenClosed) {
    // A folder of its own, so that the listing at the end can name its whole content and would
    // reveal a leftover temporary file.
    std::string folder = ScratchDir() + UniqueName() + "/";
    std::string path = folder + "save.bin";
    WriteText(path, "old");
    SmartPtr<PosixFile> file = new PosixFile;
    ASSERT_TRUE(file->OpenWrite(path.c_str()));
    EXPECT_EQ(file->Write("new content", 11), 11);
    // Flush succeeds without publishing anything: the path still shows "old" afterwards, and only
    // Close makes the swap.
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ(ReadBytes(path), std::vector<unsigned char>({'o', 'l', 'd'})) << "old file intact until Close";
    EXPECT_TRUE(file->Close());
    std::string text = "new content";
    EXPECT_EQ(ReadBytes(path), std::vector<unsigned char>(text.begin(), text.end()));
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>({"save.bin"})) << "no temporary file left";
}

TEST(PosixFile, DestroyingAWriteFileStoresIt) {
    std::string path = ScratchDir() + UniqueName();
    {
        // No Close here: the end of the scope releases the only reference, and destruction has to
        // finish the store.
        SmartPtr<PosixFile> file = new PosixFile;
        ASSERT_TRUE(file->OpenWrite(path.c_str()));
        file->Write("abc", 3);
    }
    EXPECT_EQ(ReadBytes(path).size(), 3u);
}

TEST(PosixFile, AWriteThatFailsHalfWayKeepsTheOldFile) {
    std::string folder = ScratchDir() + UniqueName() + "/";
    std::string path = folder + "save.bin";
    std::vector<unsigned char> old = RandomBytes(1000, 1);
    WriteBytes(path, old);
    std::vector<unsigned char> big = RandomBytes(256 * 1024, 2);
    // Declared outside the block so that the result can be checked after the limit is lifted.
    bool closed;
    {
        // Has to come before the file: locals are destroyed in reverse order, so the file is gone
        // before the limit is restored.
        FileSizeLimit limit(64 * 1024); // the disk "fills up" at 64 KiB
        SmartPtr<PosixFile> file = new PosixFile;
        ASSERT_TRUE(file->OpenWrite(path.c_str()));
        // The result is not checked, as the failure is only required to show in Flush and Close.
        // 256 KiB against a limit of 64 KiB makes sure that it occurs.
        file->Write(big.data(), static_cast<int>(big.size()));
        EXPECT_FALSE(file->Flush());
        closed = file->Close();
    }
    EXPECT_FALSE(closed) << "Close reports the failed write";
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(ListFolder(folder), std::vector<std::string>({"save.bin"}));
}

TEST(PosixFile, OpenWriteFailsWhenTheFolderIsMissing) {
    SmartPtr<PosixFile> file = new PosixFile;
    // Missing parent folders are not created, and the object stays closed after the failure.
    EXPECT_FALSE(file->OpenWrite((ScratchDir() + "no/such/folder/file").c_str()));
    EXPECT_FALSE(file->IsOpen());
}

TEST(PlaybookFile, ReadsFromTheApplicationFolderAndWritesWhereTold) {
    WriteText(AppDir() + "data.pak", "pak");
    SmartPtr<Vorn::PlaybookFile> file = new Vorn::PlaybookFile;
    // A bare name is enough for reading because the application folder is put in front; the write
    // below uses a full path outside it.
    ASSERT_TRUE(file->OpenRead("data.pak"));
    EXPECT_EQ(file->Length(), 3);
    std::string outside = ScratchDir() + UniqueName();
    // Reuses the object while it is still open for reading.
    ASSERT_TRUE(file->OpenWrite(outside.c_str())) << "OpenWrite takes the path as given";
    file->Write("x", 1);
    EXPECT_TRUE(file->Close());
    EXPECT_TRUE(Exists(outside));
}

TEST(PlaybookGameSaveFile, FlattensThePathIntoTheDataFolder) {
    EXPECT_EQ(Vorn::PlaybookGameSaveFile::MapPath("a/b/c.xml"), DataDir() + "a_b_c.xml");
    // Each slash becomes an underscore, so ".." is merely the start of a file name and the result
    // stays in the data folder.
    EXPECT_EQ(Vorn::PlaybookGameSaveFile::MapPath("../x"), DataDir() + ".._x");
    SmartPtr<Vorn::PlaybookGameSaveFile> file = new Vorn::PlaybookGameSaveFile;
    ASSERT_TRUE(file->OpenWrite("save/config_0.xml"));
    file->Write("<r/>", 4);
    ASSERT_TRUE(file->Close());
    EXPECT_TRUE(Exists(DataDir() + "save_config_0.xml"));
    // Reading maps the path in the same way as writing, so the same name finds save_config_0.xml
    // again.
    ASSERT_TRUE(file->OpenRead("save/config_0.xml"));
    EXPECT_EQ(file->Length(), 4);
}

} // namespace
