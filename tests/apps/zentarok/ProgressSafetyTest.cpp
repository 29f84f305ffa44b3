// The program with progress or content that cannot be trusted: a data folder it cannot write, a damaged save
// beside an older good one, a damaged picture in the art package. The player is told once when progress could
// not be saved or read; the console reports each failed asset once, however often the game asks for it.

#include "tests/apps/zentarok/ProgramRun.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace {

using namespace ZentarokTest;

class ProgressSafety : public ProgramRun {
protected:
    void TearDown() override {
        chmod((dir + "/data").c_str(), 0755);
        std::error_code ignored;
        std::filesystem::remove_all(dir + "/app", ignored);
        std::filesystem::remove_all(dir + "/pak", ignored);
        std::filesystem::remove(dir + "/zentarok", ignored);
        ProgramRun::TearDown();
    }

    // Runs a command as nobody; true when it ends with 0.
    static bool AsNobody(const std::vector<std::string>& command) {
        std::vector<char*> args;
        for (const char* a : {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"})
            args.push_back(const_cast<char*>(a));
        for (const std::string& a : command)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = 0;
        int status = 0;
        return posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 &&
               waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The build's program and application folder may lie where only their owner may enter (a checkout in a
    // private folder): nobody gets copies in the run's own folder, opened to all, the packages and movies as
    // files whatever links the folder holds. Empty when nobody can read them then, else why not.
    std::string OpenTheProgramToNobody() {
        namespace fs = std::filesystem;
        const fs::path app = dir + "/app";
        std::error_code error;
        fs::create_directories(app, error);
        chmod(app.c_str(), 0755);
        fs::directory_iterator files(ZENTAROK_APP_DIR, error);
        for (; !error && files != fs::directory_iterator(); files.increment(error)) {
            const fs::path copy = app / files->path().filename();
            if (files->is_regular_file(error) && fs::copy_file(files->path(), copy, error))   // follows a link
                chmod(copy.c_str(), 0644);
        }
        if (error)
            return "the application folder could not be copied: " + error.message();
        const std::string copy = dir + "/zentarok";
        if (!fs::copy_file(program, copy, error))
            return "the program could not be copied: " + error.message();
        chmod(copy.c_str(), 0755);
        program = copy;
        appDir = app.string() + "/";
        if (!AsNobody({"/usr/bin/test", "-x", program, "-a", "-r", appDir + "data.pak"}))
            return "nobody cannot reach " + dir;
        return "";
    }

    // How many console lines contain part.
    int Lines(const std::string& part) {
        std::istringstream in(Output());
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find(part) != std::string::npos;
        return count;
    }

    // The main menu's popup stands on its panel over the dimmed menu, its OK button below the message.
    static bool ShowsThePopup(const Image& image) {
        const unsigned char* ok = image.At(370, 375);
        return std::abs(ok[0] - 70) <= 12 && std::abs(ok[1] - 80) <= 12 && std::abs(ok[2] - 120) <= 12;
    }
};

TEST_F(ProgressSafety, AReadOnlyDataFolderIsToldOnceOnScreen) {
    // The folder belongs to the test; the program runs as a user who may only read it (root would write anyway, so
    // it runs as nobody then, from copies nobody can reach wherever the build lies).
    std::vector<std::string> command;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "setpriv (util-linux), which runs the program as nobody, is missing";
        chmod(dir.c_str(), 0777);   // for the screenshot
        chmod((dir + "/data").c_str(), 0755);
        if (std::string unreachable = OpenTheProgramToNobody(); !unreachable.empty())
            GTEST_SKIP() << "the program cannot run as nobody here: " << unreachable;
        command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    } else {
        chmod((dir + "/data").c_str(), 0555);
    }
    command.push_back(program);
    // The menu is up well before frame 520; each focus loss saves, and neither save can be written.
    WriteFile("input.txt", kSkipTheIntro + "560 focus out\n565 focus in\n620 focus out\n625 focus in\n");
    chmod((dir + "/input.txt").c_str(), 0644);
    int status = Run(command, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=700",
                               "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png",
                               "MESA_SHADER_CACHE_DISABLE=true"});
    ASSERT_EQ(status, 0) << Output();
    EXPECT_GE(Lines("save: writing save/config_"), 2) << Output();
    EXPECT_EQ(Lines("progress notice shown: your progress could not be saved"), 1) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    EXPECT_TRUE(ShowsThePopup(image)) << "the notice's popup over the menu";
    EXPECT_EQ(ReadSave(0), "");
}

TEST_F(ProgressSafety, ADamagedNewestSaveIsRefusedTheOlderOneLoadsAndThePlayerIsTold) {
    const std::string older = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<registry>\n\t<node name=\"/krellix\">\n"
                              "\t\t<key name=\"cash\" type=\"int\">777</key>\n"
                              "\t\t<key name=\"savecount\" type=\"int\">5</key>\n"
                              "\t\t<key name=\"storyreached\" type=\"int\">3</key>\n"
                              "\t\t<key name=\"timestamp\" type=\"int\">1700000000</key>\n\t</node>\n</registry>\n";
    WriteSave(0, older);
    // The newer save as a flipped bit leaves it: the text still parses, its checksum line no longer matches.
    std::string newer = older;
    newer.replace(newer.find("777"), 3, "999");
    newer.replace(newer.find(">5<"), 3, ">6<");
    newer.replace(newer.find(">3<"), 3, ">2<");
    WriteSave(1, newer + "<!-- crc32 00000000 -->\n");
    WriteFile("input.txt", kSkipTheIntro);
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=600",
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    EXPECT_EQ(Lines("save/config_1.xml is damaged"), 1) << Output();
    EXPECT_EQ(Lines("progress notice shown: a save file could not be read"), 1) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    EXPECT_TRUE(ShowsThePopup(image));

    // The end of the run saved what the older file held, into the file after it.
    std::string saved = ReadSave(1);
    EXPECT_NE(saved.find("<key name=\"cash\" type=\"int\">777</key>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<key name=\"storyreached\" type=\"int\">3</key>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<key name=\"savecount\" type=\"int\">6</key>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<!-- crc32 "), std::string::npos) << "written with its checksum line";
}

TEST_F(ProgressSafety, ASaveNestedPastEveryLimitLoadsWhatFitsAndKeepsTheRest) {
    // Thousands of nodes inside one another, each with an empty name (a path grows by a character a level), between
    // the progress's keys, read by the start-up's loader thread.
    std::string save = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<registry>\n<node name=\"/krellix\">\n"
                       "<key name=\"cash\" type=\"int\">777</key>\n<node name=\"nest\">";
    for (int i = 0; i < 5000; ++i)
        save += "<node name=\"\"><key name=\"k\" type=\"int\">1</key>";
    for (int i = 0; i < 5000; ++i)
        save += "</node>";
    save += "</node>\n<key name=\"savecount\" type=\"int\">5</key>\n<key name=\"storyreached\" type=\"int\">3</key>\n"
            "<key name=\"timestamp\" type=\"int\">1700000000</key>\n</node>\n</registry>\n";
    WriteSave(0, save);
    WriteFile("input.txt", kSkipTheIntro);
    int status = RunWatchingFrames({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=600",
                                               "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"},
                                   60);
    ASSERT_EQ(status, 0) << Output();
    EXPECT_GE(Lines("path too long"), 1) << Output();
    EXPECT_LT(Lines("path too long"), 10) << "a few lines where the branch stops, not one a level";
    EXPECT_EQ(Lines("progress notice shown"), 0) << "the save was read: " << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectMainMenu(image);

    // The end of the run saved the progress, and the nest as deep as a path reaches.
    std::string saved = ReadSave(1);
    EXPECT_NE(saved.find("<key name=\"cash\" type=\"int\">777</key>"), std::string::npos) << saved.substr(0, 400);
    EXPECT_NE(saved.find("<key name=\"storyreached\" type=\"int\">3</key>"), std::string::npos);
    EXPECT_NE(saved.find("<key name=\"savecount\" type=\"int\">6</key>"), std::string::npos);
    const std::size_t nested = std::size_t(std::count(saved.begin(), saved.end(), '\n'));
    EXPECT_GT(nested, 400u) << "the nest's levels down to the path limit, two lines each at least";
}

#ifdef VORNTOOL_PROGRAM
TEST_F(ProgressSafety, ADamagedPictureInTheArtPackageIsReportedOnce) {
    // The big font's glyph sheet damaged inside the package of the 1024 x 600 screen; every menu label and button
    // is set in that font.
    const std::string native = ZENTAROK_APP_DIR;
    const std::string pak = dir + "/pak", app = dir + "/app";
    std::filesystem::create_directories(app);
    for (const char* name : {"data.pak", "data-android.pak", "data-normal.pak", "android_intro.mp4",
                             "android_cs1.mp4", "android_cs2.mp4", "android_cs3.mp4"})
        std::filesystem::create_symlink(native + name, app + "/" + name);
    ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "extract", native + "data-retina.pak", pak}, {}), 0) << Output();
    {
        std::fstream sheet(pak + "/gfx/font/font_big.png", std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(sheet.good());
        std::string bytes((std::istreambuf_iterator<char>(sheet)), std::istreambuf_iterator<char>());
        for (std::size_t i = 200; i + 20 < bytes.size(); i += 97)
            bytes[i] = char(~bytes[i]);
        sheet.seekp(0);
        sheet.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "create", pak, app + "/data-retina.pak"}, {}), 0) << Output();

    // About 23 seconds: the start-up, the intro and the main menu, whose pages are built and shown.
    appDir = app + "/";
    WriteFile("input.txt", kSkipTheIntro);
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=1400",
                                 "VORN_INPUT=" + dir + "/input.txt"});
    ASSERT_EQ(status, 0) << Output();
    std::map<std::string, int> seen;
    std::istringstream in(Output());
    for (std::string line; std::getline(in, line);)
        ++seen[line];
    for (const auto& [line, count] : seen)
        EXPECT_EQ(count, 1) << line;
    EXPECT_EQ(Lines("AssetDict: image \"gfx/font/font_big.png\" did not load"), 1) << Output();
    EXPECT_EQ(Lines("Text: no font with glyphs and a sheet"), 1) << Output();
    EXPECT_LT(seen.size(), 20u) << Output();
}
#endif

} // namespace
