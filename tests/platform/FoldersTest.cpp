// The device's folders: where the desktop keeps per-user data, the application folder beside the program, and
// the making of a data folder on the first start.

#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// An absolute xdg folder wins, then home with /.local/share; with neither, the answer is an empty
// string. An empty xdg counts as unset, a relative home is refused like a relative xdg, and a
// slash at the end of either is not doubled: "/x/data" and "/x/data/" both give
// "/x/data/zentarok/".
TEST(Folders, TheDesktopsDataFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/zentarok/"},
        {"/x/data/", "/home/p", "/x/data/zentarok/"},
        {nullptr, "/home/p", "/home/p/.local/share/zentarok/"},
        {"", "/home/p/", "/home/p/.local/share/zentarok/"},
        {"relative/data", "/home/p", "/home/p/.local/share/zentarok/"}, // a relative one is ignored
        {nullptr, nullptr, ""},
        {"x", "also-relative", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopDataFolder(c.xdg, c.home, "zentarok"), c.folder)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(Folders, TheApplicationFolderIsBesideTheProgram) {
    // The program's path is kept up to its last slash: "/opt/z/zentarok" leaves "/opt/z/", and a
    // bare name, having no slash, counts from "./".
    EXPECT_EQ(FolderBeside("/opt/z/zentarok", "app/native/"), "/opt/z/app/native/");
    EXPECT_EQ(FolderBeside("/zentarok", "app/native/"), "/app/native/");
    EXPECT_EQ(FolderBeside("zentarok", "app/native/"), "./app/native/");
}

// Gives each test a fresh temporary folder as root, so that the folders it makes are missing at
// the start, and removes it afterwards.
class MadeFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vorn-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // Deepest first, since rmdir takes only empty folders. It fails on a plain file, which
        // unlink then removes; a path the test never made fails both calls, with no effect. A test
        // that makes other paths must add them here, or root stays behind.
        for (const char* path : {"/a/b/c", "/a/b", "/a", "/file"}) {
            std::string full = root + path;
            if (rmdir(full.c_str()) != 0)
                unlink(full.c_str());
        }
        rmdir(root.c_str());
    }
    static bool IsFolder(const std::string& path, mode_t* mode = nullptr) {
        struct stat info{};
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        if (mode)
            *mode = info.st_mode & 0777;
        return true;
    }
    std::string root;
};

TEST_F(MadeFolders, MissingParentsAreMadeForTheUserAlone) {
    std::string error;
    ASSERT_TRUE(MakeFolders(root + "/a/b/c/", error)) << error;
    mode_t mode = 0;
    ASSERT_TRUE(IsFolder(root + "/a/b/c", &mode));
    // The mask keeps the bits of group and others: 0700 gives 0, while 0755 would give 055.
    EXPECT_EQ(mode & 0077, 0u) << "per-user data is the user's alone";
    // Folders that are there already are fine.
    EXPECT_TRUE(MakeFolders(root + "/a/b/c", error)) << error;
    EXPECT_TRUE(MakeFolders(root, error)) << error;
}

TEST_F(MadeFolders, AFileInTheWayIsReported) {
    std::FILE* file = std::fopen((root + "/file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string error;
    EXPECT_FALSE(MakeFolders(root + "/file/data/", error));
    EXPECT_NE(error.find("/file"), std::string::npos) << error;
    // Emptied so that the next search cannot match text left by the call before.
    error.clear();
    EXPECT_FALSE(MakeFolders(root + "/file", error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    EXPECT_FALSE(MakeFolders("", error));
}

} // namespace
} // namespace Platform
