#pragma once
// The runs of a copy of an application folder whose package the test changes (ScriptGuardTest,
// FirstLevelFrameTest): the package of a built folder extracted into the run's folder ("stage"), the test's changes
// made there, and the stage packed again beside links to the built art sets and movies ("app"), which the runs that
// follow play.

#include "tests/apps/zentarok/StoryRun.h"

#include <filesystem>
#include <string>

namespace ZentarokTest {

class RepackedRun : public StoryRun {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir + "/stage", ignored);
        std::filesystem::remove_all(dir + "/app", ignored);
        StoryRun::TearDown();
    }

    // The package of the built application folder `from` (a path ending in a slash), extracted into the stage.
    void ExtractPackage(const std::string& from) {
        ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "extract", from + "data.pak", dir + "/stage"}, {}), 0) << Output();
    }

    // The stage packed as the application folder of the runs that follow.
    void PackStage() {
        const std::string native = ZENTAROK_APP_DIR;
        const std::string app = dir + "/app";
        std::filesystem::create_directories(app);
        for (const char* name : {"data-retina.pak", "data-android.pak", "data-normal.pak", "android_intro.mp4",
                                 "android_cs1.mp4", "android_cs2.mp4", "android_cs3.mp4"})
            std::filesystem::create_symlink(native + name, app + "/" + name);
        ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "create", dir + "/stage", app + "/data.pak"}, {}), 0) << Output();
        appDir = app + "/";
    }
};

} // namespace ZentarokTest
