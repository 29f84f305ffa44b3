// Runs the program as a person (or a test machine) would: headless with scripted input and a screenshot of
// the last frame, and in a real SDL window on a virtual X server. The stand-in application draws a background
// that changes with every drawn frame and a 40 x 40 marker under each touch (id 0 white, id 1 red).

#include <gtest/gtest.h>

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
    }
    void TearDown() override {
        for (const char* name : {"/input.txt", "/last.png", "/lsan.supp", "/out.txt"})
            unlink((dir + name).c_str());
        rmdir(dir.c_str());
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
        EXPECT_EQ(p[0], r) << what << " at " << x << "," << y;
        EXPECT_EQ(p[1], g) << what << " at " << x << "," << y;
        EXPECT_EQ(p[2], b) << what << " at " << x << "," << y;
    }

    std::string program;
    std::string dir;
};

TEST_F(ProgramRun, HeadlessRunsTheFramesWithScriptedInputAndWritesTheLastOne) {
    WriteFile("input.txt", "# touches, a move, a focus loss of two frames\n"
                           "1 touchdown 0 50 50\n"
                           "2 touchdown 1 200 120\n"
                           "4 touchmove 0 100 60\n"
                           "6 focus out\n"
                           "6 touchdown 2 300 20\n" // dropped: the application is paused
                           "8 focus in\n");
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=320x200", "VORN_FRAMES=10",
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 200);
    // Ten frames ran; frames 6 and 7 were paused, so the last one is the eighth drawn: background step 7.
    ExpectColor(image, 5, 195, 32 + 7 * 3, 96, 224 - 7 * 3, "background");
    ExpectColor(image, 100, 60, 255, 255, 255, "touch 0 after its move");
    ExpectColor(image, 50, 45, 32 + 7 * 3, 96, 224 - 7 * 3, "where touch 0 was");
    ExpectColor(image, 200, 120, 255, 0, 0, "touch 1");
    ExpectColor(image, 219, 139, 255, 0, 0, "touch 1's corner");
    ExpectColor(image, 300, 20, 32 + 7 * 3, 96, 224 - 7 * 3, "the touch while paused");
}

TEST_F(ProgramRun, AScriptedExitEndsTheRunAndTheFrameBeforeItIsWritten) {
    WriteFile("input.txt", "0 touchdown 0 20 20\n3 exit\n");
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=600x1024", "VORN_FRAMES=1000",
                                 "VORN_INPUT=" + dir + "/input.txt", "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    // A portrait screen is rebuilt landscape for angle 0.
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 600);
    ExpectColor(image, 500, 500, 32 + 2 * 3, 96, 224 - 2 * 3, "background of frame 2");
    ExpectColor(image, 20, 20, 255, 255, 255, "touch 0");
}

TEST_F(ProgramRun, ABadInputScriptStopsTheProgramWithAReason) {
    WriteFile("input.txt", "0 touchdown 0 20 20\n1 teleport\n");
    int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_FRAMES=5", "VORN_INPUT=" + dir + "/input.txt"});
    EXPECT_EQ(status, 255);
    EXPECT_NE(Output().find("line 2"), std::string::npos) << Output();
}

TEST_F(ProgramRun, SdlOpensARealWindowTakesScriptedInputAndExitsOnClose) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    // SDL's D-Bus library keeps a block to the end of the process; that is not ours to free.
    WriteFile("lsan.supp", "leak:libdbus-1.so\n");
    // Space reaches the application; tilde opens the developer console and a second tilde closes it again.
    WriteFile("input.txt", "1 touchdown 0 100 100\n"
                           "2 keydown space\n"
                           "2 keyup space\n"
                           "3 keydown tilde\n"
                           "3 keyup tilde\n"
                           "4 keydown tilde\n"
                           "4 keyup tilde\n"
                           "5 touchmove 0 150 120\n"
                           "6 focus out\n"
                           "7 focus in\n"
                           "9 exit\n");
    int status = Run({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", program},
                     {"VORN_PLATFORM=sdl", "VORN_SCREEN=400x300", "VORN_INPUT=" + dir + "/input.txt",
                      "VORN_SCREENSHOT=" + dir + "/last.png", "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp"});
    std::string output = Output();
    if (status != 0 && output.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "no virtual X server: " << output;
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("stand-in: key 27"), std::string::npos) << output;
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image)) << output;
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);
    ExpectColor(image, 150, 120, 255, 255, 255, "touch 0 after its move");
    const unsigned char* corner = image.At(2, 297);
    EXPECT_EQ(corner[1], 96) << "background";
}

} // namespace
