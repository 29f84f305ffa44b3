// Runs the game as a person (or a test machine) would: headless with scripted input and a screenshot of the
// last frame, and in a real SDL window on a virtual X server. Headless frames are paced at 60 a second, so frame
// n comes no earlier than n / 60 seconds after the start: the start-up shows its logo for three seconds, then
// the intro movie (four and a half seconds), then the main menu.

#include "tests/apps/zentarok/ProgramRun.h"
#include "tests/support/GoldenImage.h"

#include <algorithm>

namespace {

using namespace ZentarokTest;

TEST_F(ProgramRun, HeadlessStartUpShowsTheLogoThenEntersTheMainMenu) {
    // At frame 30 (half a second) the logo plate at its natural size (720 x 300 in the retina set), centred on
    // black, the logo's orange bar across its middle.
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=30",
                                 "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    ExpectColor(image, 5, 5, 0, 0, 0, "black around the logo");
    ExpectColor(image, 512, 341, 250, 140, 30, "the logo's bar");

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
    // The plate fills the height at its background's width (1280 x 800 at 0.75: 960 wide), black beside it.
    const unsigned char* plateEnd = image.At(955, 590);
    EXPECT_GT(plateEnd[0] + plateEnd[1] + plateEnd[2], 6) << "the plate up to x 960";
    ExpectColor(image, 965, 590, 0, 0, 0, "black right of the plate");
    ExpectColor(image, 1020, 300, 0, 0, 0, "black right of the plate");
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
        gotIt += std::to_string(at) + " touchdown 0 512 448\n" + std::to_string(at + 1) + " touchup 0 512 448\n";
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
    status = Run({"timeout", "900", program},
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
    // The window is closed once the start-up data is in (three seconds at most): the end saves. The timeout only
    // catches a hang: a window paced on the real clock under the sanitizers on a busy machine takes minutes.
    WriteFile("input.txt", "180 exit\n");
    int status = Run({"timeout", "900", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", program},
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
