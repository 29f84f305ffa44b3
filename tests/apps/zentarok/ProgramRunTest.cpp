// Runs the game as a person (or a test machine) would: headless with scripted input and a screenshot of the
// last frame, and in a real SDL window on a virtual X server. Headless frames are paced at 60 a second, so frame
// n comes no earlier than n / 60 seconds after the start: the start-up shows its logo for three seconds, then
// the intro movie (four and a half seconds), then the main menu.

#include "engine/base/SmartPtr.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/RawCrypto.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <png.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + x) * 3]; }
};

bool ReadPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        program = ZENTAROK_PROGRAM;
        ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
        char folder[] = "/tmp/vorn-run-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        mkdir((dir + "/data").c_str(), 0755);
    }
    void TearDown() override {
        for (const char* name : {"/input.txt", "/last.png", "/lsan.supp", "/out.txt"})
            unlink((dir + name).c_str());
        RemoveSaves();
        rmdir((dir + "/data").c_str());
        rmdir(dir.c_str());
    }

    // Back to a first run.
    void RemoveSaves() {
        for (const char* name : {"save_config_0.xml", "save_config_1.xml", "save_config_2.xml"})
            unlink((dir + "/data/" + name).c_str());
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream out(dir + "/" + name);
        out << text;
    }

    // Runs argv with the current environment plus the given settings; the exit status, or -1.
    int Run(const std::vector<std::string>& argv, const std::vector<std::string>& settings) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("VORN_", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("VORN_APP_DIR=" + appDir);
        env.push_back("VORN_DATA_DIR=" + dir + "/data/");
        for (const std::string& s : settings)
            env.push_back(s);
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir + "/out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    std::string Output() {
        std::ifstream in(dir + "/out.txt");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void ExpectColor(const Image& image, int x, int y, int r, int g, int b, const char* what) {
        const unsigned char* p = image.At(x, y);
        EXPECT_NEAR(p[0], r, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], g, 3) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], b, 3) << what << " at " << x << "," << y;
    }

    static bool Near(const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3;
    }

    // The intro's second half: black bands left and right of the 16:10 movie and the splash plate's planet low
    // in the middle.
    static bool ShowsTheIntroPlanet(const Image& image) {
        const unsigned char* planet = image.At(512, 560);
        return Near(image.At(5, 300), 0, 0, 0) && Near(image.At(1018, 300), 0, 0, 0) && planet[0] > 90 &&
               planet[0] > planet[1] + 40 && planet[1] > planet[2];
    }

    static bool ShowsTheMainMenu(const Image& image) {
        return Near(image.At(5, 595), 14, 12, 40) && Near(image.At(500, 365), 200, 80, 30);
    }

    // The first of a few frames (every half second), from `first` on, at which a run without input shows the
    // intro's planet; 0 when none does. How long the start-up's loading lasts depends on the machine, so the intro
    // is looked for rather than expected at one frame; the menu showing first means the intro was never seen.
    int FindTheIntro(int first) {
        for (int frame = first; frame <= first + 480; frame += 30) {
            int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                                         "VORN_FRAMES=" + std::to_string(frame),
                                         "VORN_SCREENSHOT=" + dir + "/last.png"});
            Image image;
            if (status != 0 || !ReadPng(dir + "/last.png", image))
                return 0;
            if (ShowsTheIntroPlanet(image))
                return frame;
            if (ShowsTheMainMenu(image))
                return 0;
        }
        return 0;
    }

    static void ExpectMainMenu(const Image& image) {
        ExpectColor(image, 5, 595, 14, 12, 40, "the menu's backdrop");
        ExpectColor(image, 500, 365, 200, 80, 30, "the menu's band");
    }

    // The deciphered text of a save file of the data folder; empty when it is missing or does not decipher.
    std::string ReadSave(int slot) {
        std::ifstream in(dir + "/data/save_config_" + std::to_string(slot) + ".xml", std::ios::binary);
        std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Vorn::SmartPtr<Vorn::RawCrypto> cipher = new Vorn::RawCrypto(SaveKey().c_str());
        std::vector<unsigned char> plain;
        if (Vorn::EncryptedFormat::Decode(*cipher, stored.data(), int(stored.size()), plain) !=
            Vorn::EncryptedFormat::Result::Ok)
            return "";
        return std::string(plain.begin(), plain.end());
    }

    // The default save key, as the content sets it.
    static std::string SaveKey() {
        std::ifstream in(ZENTAROK_DEFAULTCONFIG);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string marker = "<key name=\"savekey\" type=\"string\">";
        std::size_t at = text.find(marker);
        if (at == std::string::npos)
            return "";
        at += marker.size();
        return text.substr(at, text.find('<', at) - at);
    }

    // Key presses that type a console line and enter it.
    static std::string TypeLine(long frame, const std::string& line) {
        std::string script;
        for (char c : line) {
            std::string key = c == ' ' ? "space" : std::string(1, c);
            script += std::to_string(frame) + " keydown " + key + "\n" + std::to_string(frame) + " keyup " + key + "\n";
            ++frame;
        }
        script += std::to_string(frame) + " keydown enter\n" + std::to_string(frame) + " keyup enter\n";
        return script;
    }

    std::string program;
    std::string dir;
    std::string appDir = ZENTAROK_APP_DIR;
};

TEST_F(ProgramRun, HeadlessStartUpShowsTheLogoThenEntersTheMainMenu) {
    // At frame 30 (half a second) the logo plate, 480 x 200, stands centred on black.
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=30",
                                 "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectColor(image, 5, 5, 0, 0, 0, "black around the logo");
    ExpectColor(image, 512, 327, 250, 140, 30, "the logo's bar");

    // Later (about six seconds on a quiet machine) the intro movie, 16:10 in the 1024 x 600 screen: black bands
    // left and right, and the planet of the splash plate low in the middle.
    EXPECT_GT(FindTheIntro(345), 0) << "the intro's planet before the main menu";

    // At frame 1500 the movie has long ended: the main menu, its backdrop and its band.
    status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=1500",
                             "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 600);
    ExpectMainMenu(image);
}

TEST_F(ProgramRun, ATouchDuringTheIntroSkipsItToTheMainMenu) {
    // A frame at which the intro plays; taps in the empty corner round it (a loaded machine starts the intro a
    // little earlier or later in the second run; a tap on the start-up logo does nothing), and half a second
    // later the menu stands where the movie would still run.
    const int frame = FindTheIntro(300);
    ASSERT_GT(frame, 0) << "the intro never showed";
    std::string taps;
    for (int at = std::max(1, frame - 60); at <= frame; at += 6)
        taps += std::to_string(at) + " touchdown 0 5 595\n" + std::to_string(at + 1) + " touchup 0 5 595\n";
    WriteFile("input.txt", taps);
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                                 "VORN_FRAMES=" + std::to_string(frame + 30),
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectMainMenu(image);
}

// Two taps in the menu's empty corner: the first that falls in the intro skips it; the other lands on the menu's
// backdrop or on the start-up logo, where a tap does nothing. So the menu is up well before frame 520 however long
// the start-up took on this machine.
const std::string kSkipTheIntro = "300 touchdown 0 5 595\n301 touchup 0 5 595\n"
                                  "370 touchdown 0 5 595\n371 touchup 0 5 595\n"
                                  "440 touchdown 0 5 595\n441 touchup 0 5 595\n";

TEST_F(ProgramRun, TheMainMenuShowsItsButtons) {
    WriteFile("input.txt", kSkipTheIntro);
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=520",
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(VornTest::ReadPng(dir + "/last.png", rgba, w, h));
    VornTest::ExpectGolden("main_menu", rgba, w, h);
}

// The share of a picture, sampled every 8 pixels, in the colours of the Mars ground (reddish brown).
double MarsGround(const Image& image) {
    int ground = 0, samples = 0;
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8, ++samples) {
            const unsigned char* p = image.At(x, y);
            ground += p[0] > 120 && p[0] > p[1] + 40 && p[1] > p[2];
        }
    return samples ? double(ground) / samples : 0;
}

// Start (a tap on the menu's first button) begins story level 1 with its cut-scene, which a tap skips; then the
// level's loading screen: its plate, logo, a hint and the auto-aim question of a first run. YES answers it, the
// level is built and drawn, and the answer is in the save the end of the run writes. These runs use the
// application folder in which the demo level stands as story level 1 (see CMakeLists.txt): a Mars field seen
// from its middle.
TEST_F(ProgramRun, StartPlaysTheCutSceneThenTheLoadingScreenAndItsQuestionThenTheLevel) {
    appDir = ZENTAROK_LEVEL_APP_DIR;
    const std::string start = kSkipTheIntro + "540 touchdown 0 340 297\n542 touchup 0 340 297\n"
                                              "640 touchdown 0 5 595\n641 touchup 0 5 595\n";
    WriteFile("input.txt", start);
    // About a second into the three-second cut-scene, past its fade-in.
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=610",
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectColor(image, 5, 300, 0, 0, 0, "the band left of the 16:10 cut-scene");
    ExpectColor(image, 1018, 300, 0, 0, 0, "the band right of the cut-scene");
    EXPECT_GT(image.At(512, 450)[0], 120) << "the cut-scene's planet";

    RemoveSaves();   // a first run again, which asks the question
    status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=760",
                             "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectColor(image, 130, 340, 200, 80, 30, "the question's YES button");
    ExpectColor(image, 390, 340, 200, 80, 30, "the question's NO button");
    ExpectColor(image, 1000, 300, 0, 0, 0, "the strip right of the plate");
    int hintPixels = 0;
    for (int y = 260; y < 340; ++y)
        for (int x = 560; x < 960; ++x)
            hintPixels += image.At(x, y)[0] > 200 && image.At(x, y)[1] > 200 && image.At(x, y)[2] > 200;
    EXPECT_GT(hintPixels, 300) << "a hint in white right of the middle";
    int logoPixels = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 600; x < 930; ++x)
            logoPixels += image.At(x, y)[0] > 200 && image.At(x, y)[1] > 170; // the gold lettering
    EXPECT_GT(logoPixels, 1000) << "the logo at the top right";

    RemoveSaves();
    // The first level opens with its tutorial page over the paused world: GOT IT (tapped a few times, since the
    // level is up sooner or later) closes it.
    std::string gotIt;
    for (int at = 900; at <= 1000; at += 20)
        gotIt += std::to_string(at) + " touchdown 0 512 455\n" + std::to_string(at + 1) + " touchup 0 512 455\n";
    WriteFile("input.txt", start + "770 touchdown 0 130 357\n772 touchup 0 130 357\n" + gotIt);
    // Building the level takes a second or two, more on a loaded machine.
    status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=1040",
                             "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    EXPECT_EQ(Output().find("cannot be played"), std::string::npos) << Output();
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    EXPECT_GT(MarsGround(image), 0.6) << "the level's Mars ground fills the screen";
    std::string save = ReadSave(0);
    EXPECT_NE(save.find("<key name=\"autoaim\" type=\"bool\">true</key>"), std::string::npos) << save;
}

// A map that cannot be played (here the developer console's "map" with a file that does not exist) is refused
// with a console line, and the player is back in the main menu.
TEST_F(ProgramRun, AMapThatCannotBePlayedReturnsToTheMainMenu) {
    appDir = ZENTAROK_LEVEL_APP_DIR;
    WriteFile("input.txt", kSkipTheIntro + "540 touchdown 0 340 297\n542 touchup 0 340 297\n"
                                           "640 touchdown 0 5 595\n641 touchup 0 5 595\n"
                                           "770 touchdown 0 130 357\n772 touchup 0 130 357\n"
                                           "1040 keydown tilde\n1040 keyup tilde\n" +
                               TypeLine(1041, "map gone") + "1080 keydown tilde\n1080 keyup tilde\n");
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=1330",
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    EXPECT_NE(Output().find("gone cannot be played"), std::string::npos) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectMainMenu(image);
}

TEST_F(ProgramRun, ATooSmallScreenShowsTheNoticeAndATapEndsTheProgram) {
    // The notice (its prompt blinks, so where it stands at a frame depends on the machine's pace).
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=400x240", "VORN_FRAMES=45",
                                 "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    auto litRows = [&](int top, int bottom) {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 400; ++x)
                lit += image.At(x, y)[0] > 128;
        return lit;
    };
    EXPECT_GT(litRows(80, 160), 200) << "the notice in white across the middle";
    ExpectColor(image, 2, 2, 0, 0, 0, "the black screen");

    // A move and a release do nothing; the press ends the program long before its frame limit (an hour).
    WriteFile("input.txt", "20 touchmove 0 30 30\n"
                           "21 touchup 0 30 30\n"
                           "40 touchdown 0 30 30\n");
    status = Run({"timeout", "120", program},
                 {"VORN_PLATFORM=headless", "VORN_SCREEN=400x240", "VORN_FRAMES=216000",
                  "VORN_INPUT=" + dir + "/input.txt"});
    ASSERT_EQ(status, 0) << Output();
    // Nothing was loaded, so nothing was saved.
    EXPECT_EQ(ReadSave(0), "");
}

TEST_F(ProgramRun, FocusLossInTheMenuSavesAndTheNextStartLoadsTheSave) {
    ASSERT_EQ(SaveKey().size(), 53u);
    // First run: the console adds cash in the menu, then the window loses focus.
    WriteFile("input.txt", "560 keydown tilde\n560 keyup tilde\n" + TypeLine(561, "addcash 250") +
                               "580 keydown tilde\n580 keyup tilde\n"
                               "590 focus out\n");
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_FRAMES=600", "VORN_INPUT=" + dir + "/input.txt"});
    ASSERT_EQ(status, 0) << Output();
    std::string first = ReadSave(0);
    EXPECT_NE(first.find("<key name=\"cash\" type=\"int\">550</key>"), std::string::npos) << first;
    EXPECT_NE(first.find("<key name=\"firstrun\" type=\"bool\">false</key>"), std::string::npos) << first;
    EXPECT_EQ(first.find("savekey"), std::string::npos) << "the key is never saved";
    // The end of the run saved once more, into the next file.
    EXPECT_NE(ReadSave(1), "");

    // Second run: the cash of the first is there, and the next save goes to the third file.
    WriteFile("input.txt", "560 focus out\n");
    status = Run({program}, {"VORN_PLATFORM=headless", "VORN_FRAMES=570", "VORN_INPUT=" + dir + "/input.txt"});
    ASSERT_EQ(status, 0) << Output();
    std::string second = ReadSave(2);
    EXPECT_NE(second.find("<key name=\"cash\" type=\"int\">550</key>"), std::string::npos) << second;
}

TEST_F(ProgramRun, ABadInputScriptStopsTheProgramWithAReason) {
    WriteFile("input.txt", "0 touchdown 0 20 20\n1 teleport\n");
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_FRAMES=5", "VORN_INPUT=" + dir + "/input.txt"});
    EXPECT_EQ(status, 255);
    EXPECT_NE(Output().find("line 2"), std::string::npos) << Output();
}

TEST_F(ProgramRun, SdlOpensARealWindowAndClosingItSavesAndExits) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    // SDL's D-Bus library keeps a block to the end of the process; that is not ours to free.
    WriteFile("lsan.supp", "leak:libdbus-1.so\n");
    // The window is closed once the start-up data is in (three seconds at most): the end saves.
    WriteFile("input.txt", "180 exit\n");
    int status = Run({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", program},
                     {"VORN_PLATFORM=sdl", "VORN_SCREEN=800x480", "VORN_INPUT=" + dir + "/input.txt",
                      "VORN_SCREENSHOT=" + dir + "/last.png", "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp"});
    std::string output = Output();
    if (status != 0 && output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "no virtual X server: " << output;
    ASSERT_EQ(status, 0) << output;
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image)) << output;
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 480);
    EXPECT_NE(ReadSave(0), "") << output;
}

} // namespace
