// SDL is opened by the sdl backend when it is chosen, never linked: a headless run loads none of it (the dynamic
// loader's own record of every file it opened says so), and a machine whose SDL cannot be opened gets one console
// line and a headless run instead of a failed start. The window itself is the OnX tests' (DesktopTest.cpp).

#include "tests/apps/zentarok/ProgramRun.h"

#include <dirent.h>

namespace {

using namespace ZentarokTest;

class SdlOnFirstUse : public ProgramRun {
protected:
    void TearDown() override {
        // The loader's records (ld.<pid>) and the stand-in library folder.
        if (DIR* folder = opendir(dir.c_str())) {
            while (dirent* entry = readdir(folder))
                if (std::string(entry->d_name).rfind("ld.", 0) == 0)
                    unlink((dir + "/" + entry->d_name).c_str());
            closedir(folder);
        }
        unlink((dir + "/nosdl/libSDL2-2.0.so.0").c_str());
        rmdir((dir + "/nosdl").c_str());
        ProgramRun::TearDown();
    }

    // Everything the dynamic loader wrote (LD_DEBUG_OUTPUT makes one file per process).
    std::string LoaderRecords() {
        std::string all;
        if (DIR* folder = opendir(dir.c_str())) {
            while (dirent* entry = readdir(folder)) {
                if (std::string(entry->d_name).rfind("ld.", 0) != 0)
                    continue;
                std::ifstream in(dir + "/" + entry->d_name);
                all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            closedir(folder);
        }
        return all;
    }
};

TEST_F(SdlOnFirstUse, AHeadlessRunOpensNoneOfSdlsLibraries) {
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=480x320", "VORN_FRAMES=60",
                                 "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + dir + "/ld"});
    ASSERT_EQ(status, 0) << Output();
    const std::string records = LoaderRecords();
    // The record holds what was linked and what was opened later (Mesa's drivers), so an absence means something.
    ASSERT_NE(records.find("file=libpng16.so.16"), std::string::npos) << "no loader record was written";
    ASSERT_NE(records.find("dynamically loaded by"), std::string::npos) << records.substr(0, 2000);
    // SDL and what only SDL brings (Mesa's EGL brings xcb and Wayland's client of its own).
    for (const char* sdlOnly : {"libSDL2", "libX11.so", "libpulse", "libasound", "libdbus"})
        EXPECT_EQ(records.find(sdlOnly), std::string::npos) << sdlOnly << " was loaded in a headless run";
}

TEST_F(SdlOnFirstUse, WithoutSdlTheProgramSaysSoOnceAndRunsHeadless) {
    // A file under SDL's name that is no library, found first: opening it fails as a missing SDL would.
    ASSERT_EQ(mkdir((dir + "/nosdl").c_str(), 0755), 0);
    WriteFile("nosdl/libSDL2-2.0.so.0", "");
    int status = Run({program}, {"VORN_PLATFORM=sdl", "VORN_SCREEN=480x320", "VORN_FRAMES=60",
                                 "VORN_SCREENSHOT=" + dir + "/last.png", "LD_LIBRARY_PATH=" + dir + "/nosdl"});
    ASSERT_EQ(status, 0) << Output();
    const std::string output = Output();
    const std::string line = "platform: SDL is not available (libSDL2-2.0.so.0 cannot be opened (";
    const std::size_t at = output.find(line);
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_NE(output.find("); running headless", at), std::string::npos) << output;
    EXPECT_EQ(output.find("SDL", output.find('\n', at)), std::string::npos) << "SDL is named again:\n" << output;
    // The frames were drawn headless all the same, at the screen's size.
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image)) << output;
    EXPECT_EQ(image.width, 480);
    EXPECT_EQ(image.height, 320);
}

} // namespace
