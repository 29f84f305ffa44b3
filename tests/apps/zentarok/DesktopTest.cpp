// The game on a desktop: the first start from any folder (the packages found beside the program, the saves in
// the desktop's per-user data folder), a start that cannot go on (no application folder, no or a damaged
// data.pak) ending at once with one message, the device layer's settings refused out loud, the keyboard in play
// (direction keys, the back key), and the window on a virtual X server of its own: its title, the full-screen
// key and its pace.

#include "tests/apps/zentarok/ProgramRun.h"
#include "tests/support/Eventually.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using namespace ZentarokTest;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

class Desktop : public ProgramRun {
protected:
    void TearDown() override {
        std::error_code ignored;
        for (const char* name : {"/xdg", "/home", "/app", "/elsewhere"})
            std::filesystem::remove_all(dir + name, ignored);
        ProgramRun::TearDown();
    }

    // Starts the program in the folder cwd with the environment as it is less every VORN_ setting, XDG_DATA_HOME
    // and HOME, plus the given settings; its pid, or -1. Its output goes to out.txt.
    pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& settings,
                const std::string& cwd) {
        auto place = std::make_unique<RunSlot>();  // held until Wait sees the program end, or the test ends
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (entry.rfind("VORN_", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
                entry.rfind("HOME=", 0) != 0)
                env.push_back(entry);
        }
        env.insert(env.end(), settings.begin(), settings.end());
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
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        posix_spawnattr_t attributes;
        StartAsFromATerminal(attributes);
        pid_t pid = -1;
        int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            return -1;
        places[pid] = std::move(place);
        return pid;
    }

    int Wait(pid_t pid) {
        int status = 0;
        const bool ended = pid >= 0 && waitpid(pid, &status, 0) >= 0;
        places.erase(pid);
        if (!ended || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    int RunIn(const std::string& cwd, const std::vector<std::string>& settings) {
        return Wait(Start({"timeout", "900", program}, settings, cwd));
    }

    static bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

    std::map<pid_t, std::unique_ptr<RunSlot>> places;
};

// Run from a folder that is not the build's, with no folder settings: the packages are found beside the
// program (the start-up shows its plates and loads its fonts and data without a miss), and the saves go to the
// desktop's per-user data folder, made on this first start: under XDG_DATA_HOME, or under the home folder.
TEST_F(Desktop, TheFirstStartFromAnyFolderFindsItsPackagesAndMakesItsDataFolder) {
    const std::string elsewhere = dir + "/elsewhere";
    ASSERT_TRUE(std::filesystem::create_directories(elsewhere));
    struct Case {
        std::string setting, saves;
    } cases[] = {
        {"XDG_DATA_HOME=" + dir + "/xdg", dir + "/xdg/zentarok/"},
        {"HOME=" + dir + "/home", dir + "/home/.local/share/zentarok/"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(IsFolder(c.saves));
        // Past the start-up's loading (three seconds at most); the end of the run saves.
        int status = RunIn(elsewhere, {"VORN_PLATFORM=headless", "VORN_FRAMES=300", c.setting});
        ASSERT_EQ(status, 0) << c.setting << "\n" << Output();
        EXPECT_EQ(Output().find("cannot open"), std::string::npos) << c.setting << "\n" << Output();
        EXPECT_TRUE(IsFolder(c.saves)) << c.setting;
        EXPECT_TRUE(std::filesystem::exists(c.saves + "save_config_0.xml")) << c.setting << "\n" << Output();
        EXPECT_FALSE(std::filesystem::exists(elsewhere + "/data")) << "nothing in the working folder";
    }
}

// A start without its application folder, or without a readable data.pak, stops at once (not after frames of
// a black screen) with one line that names what is missing or damaged, and a failure status.
TEST_F(Desktop, AStartWithoutItsPackagesEndsWithOneMessageAndAFailure) {
    std::filesystem::create_directories(dir + "/app");
    struct Case {
        std::string appDir;
        std::string damage; // written as data.pak when not empty
        std::string named, what;
    } cases[] = {
        {dir + "/none/", "", dir + "/none/", "missing"},
        {dir + "/app/", "", dir + "/app/data.pak", "missing"},
        {dir + "/app/", "this is no pak", dir + "/app/data.pak", "damaged"},
    };
    const std::string times = dir + "/frames.txt";
    for (const Case& c : cases) {
        if (!c.damage.empty())
            WriteFile("app/data.pak", c.damage);
        std::filesystem::remove(times);
        int status = RunIn(dir, {"VORN_PLATFORM=headless", "VORN_FRAMES=600", "VORN_APP_DIR=" + c.appDir,
                                 "VORN_DATA_DIR=" + dir + "/data/", "VORN_FRAME_TIMES=" + times});
        std::string output = Output();
        EXPECT_EQ(status, 1) << c.named << "\n" << output;
        std::ifstream presented(times);
        std::string frame;
        EXPECT_FALSE(std::getline(presented, frame)) << "no frames of a black screen first";
        // The line that says it; for a damaged pak the reader's reason may come first.
        std::vector<std::string> lines = Lines(output);
        ASSERT_FALSE(lines.empty()) << c.named;
        EXPECT_LE(lines.size(), c.damage.empty() ? 1u : 2u) << output;
        EXPECT_NE(lines.back().find(c.named), std::string::npos) << output;
        EXPECT_NE(lines.back().find(c.what), std::string::npos) << output;
        EXPECT_EQ(output.find("cannot open"), std::string::npos) << output;
    }
}

// The device layer's settings that cannot be had are said, as every other one is: an unknown backend, and a
// screen too large to draw, which is scaled down to 4096 on its longer side.
TEST_F(Desktop, SettingsTheDeviceCannotHaveAreReported) {
    int status = Run({program}, {"VORN_PLATFORM=tablet", "VORN_FRAMES=2"});
    EXPECT_EQ(status, 0) << Output();
    EXPECT_NE(Output().find("VORN_PLATFORM \"tablet\""), std::string::npos) << Output();

    status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=8192x4800", "VORN_FRAMES=3",
                             "VORN_SCREENSHOT=" + dir + "/last.png"});
    ASSERT_EQ(status, 0) << Output();
    EXPECT_NE(Output().find("using 4096x2400"), std::string::npos) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image));
    EXPECT_EQ(image.width, 4096);
    EXPECT_EQ(image.height, 2400);
}

// --- The keyboard in play -----------------------------------------------------------------------------------

// The seeded save: the first-run questions answered (no auto-aim, the pads fixed at the bottom corners), every
// tutorial page seen.
std::string SeededSave(int unseenPage = 0) {
    std::string tutorials;
    for (int page = 1; page <= 8; ++page)
        if (page != unseenPage)
            tutorials += "<key name=\"" + std::to_string(page) + "\" type=\"bool\">true</key>";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">"
           "<key name=\"cash\" type=\"int\">300</key><key name=\"firstrun\" type=\"bool\">false</key>"
           "<key name=\"storyreached\" type=\"int\">1</key>"
           "<node name=\"settings\"><key name=\"autoaim\" type=\"bool\">false</key>"
           "<key name=\"fixedvpad\" type=\"bool\">true</key><key name=\"pausedone\" type=\"bool\">true</key>"
           "<key name=\"sound\" type=\"int\">0</key><key name=\"sfx\" type=\"int\">0</key></node>"
           "<node name=\"tutorial\">" + tutorials + "</node></node></registry>";
}

// A line of the level's state, printed through the developer console: the player's place and the fixed steps
// played.
const char* const kDefineDump =
    "function Dump(t) local x,y=PlayerPosition() print('STATE '..t,'x',x or -1,'y',y or -1,'ticks',Ticks) end";

class Keyboard : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        appDir = ZENTAROK_LEVEL_APP_DIR;
        // The first start to the level: the intro and the cut-scene skipped, Start tapped, the waves held back and
        // the player made too tough to die (on a slow machine a monster of the first wave can still reach him).
        script = kSkipTheIntro + "540 touchdown 0 340 297\n542 touchup 0 340 297\n"
                                 "640 touchdown 0 5 595\n641 touchup 0 5 595\n";
        Lua(660, kDefineDump);
        Lua(700, "LevelPaused=true Player:SetHitPoints(1000000)");
        // The move pad held at its centre, where it moves nothing, until the level is up however long that takes
        // on this machine (a level without a touch for five seconds pauses itself); let go before the keys.
        for (int frame = 650; frame <= 1000; frame += 50)
            script += std::to_string(frame - 1) + " touchup 0 110 490\n" + std::to_string(frame) +
                      " touchdown 0 110 490\n";
        script += "1019 touchup 0 110 490\n";
    }

    void Key(int down, int up, const std::string& key) {
        script += std::to_string(down) + " keydown " + key + "\n" + std::to_string(up) + " keyup " + key + "\n";
    }
    // A line run in the level's script state through the console (open, typed forty keys a frame, closed).
    void Lua(int frame, const std::string& code) {
        const std::string line = "lua " + code;
        script += std::to_string(frame) + " keydown tilde\n" + std::to_string(frame) + " keyup tilde\n";
        script += ProgramRun::TypeLine(frame + 1, line, 40);
        const int end = frame + 2 + int(line.size()) / 40 + 1;
        script += std::to_string(end) + " keydown tilde\n" + std::to_string(end) + " keyup tilde\n";
    }
    void Dump(int frame, const std::string& tag) { Lua(frame, "Dump'" + tag + "'"); }

    std::map<std::string, std::map<std::string, double>> Play(int frames, int unseenPage = 0) {
        WriteSave(0, SeededSave(unseenPage));
        WriteFile("input.txt", script);
        int status = Run({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600",
                                     "VORN_FRAMES=" + std::to_string(frames), "VORN_INPUT=" + dir + "/input.txt"});
        EXPECT_EQ(status, 0) << Output();
        std::map<std::string, std::map<std::string, double>> states;
        for (const std::string& line : Lines(Output())) {
            std::istringstream fields(line);
            std::string word, tag, key;
            double value;
            if (!(fields >> word >> tag) || word != "STATE")
                continue;
            while (fields >> key >> value)
                states[tag][key] = value;
        }
        return states;
    }

    std::string script;
};

// The arrows and W A S D move the player, without a finger on the screen: a key held longer than the pads'
// idle time (five seconds) keeps the game going as a held pad does. Escape pauses, and on the pause page
// Escape goes back to the game; Backspace, the back key, closes pages but never pauses.
TEST_F(Keyboard, DirectionKeysMoveThePlayerAndEscapePausesAndResumes) {
    Dump(1000, "start");
    Key(1020, 1050, "right");
    Dump(1055, "right");
    Key(1070, 1100, "a");
    Dump(1105, "left");
    Key(1120, 1150, "s");
    Dump(1155, "down");
    Key(1170, 1570, "w"); // six and a half seconds
    Dump(1571, "held");
    Dump(1590, "going");
    Key(1610, 1611, "escape");
    Dump(1620, "paused");
    Dump(1650, "still");
    Key(1670, 1671, "escape");
    Dump(1690, "resumed");
    Key(1700, 1701, "back");
    Dump(1730, "back");
    auto states = Play(1750);
    for (const char* tag : {"start", "right", "left", "down", "held", "going", "paused", "still", "resumed", "back"})
        ASSERT_EQ(states.count(tag), 1u) << tag << "\n" << Output();
    EXPECT_GT(states["right"]["x"], states["start"]["x"] + 20) << "the right arrow";
    EXPECT_LT(states["left"]["x"], states["right"]["x"] - 20) << "A";
    EXPECT_GT(states["down"]["y"], states["left"]["y"] + 20) << "S";
    EXPECT_LT(states["held"]["y"], states["down"]["y"] - 100) << "W, held";
    EXPECT_GT(states["going"]["ticks"], states["held"]["ticks"]) << "no idle pause while a key was held";
    EXPECT_EQ(states["still"]["ticks"], states["paused"]["ticks"]) << "Escape pauses";
    EXPECT_GT(states["resumed"]["ticks"], states["still"]["ticks"]) << "Escape resumes";
    EXPECT_GT(states["back"]["ticks"], states["resumed"]["ticks"] + 20) << "Backspace never pauses";
}

// A direction key held while a page opens over the game and is closed again moves the player on once the game
// goes on, as a finger held on a pad does, and keeps the game from pausing itself while it is held. (The page is
// the first-time page that the level's script asks for; the save has not seen it.)
TEST_F(Keyboard, ADirectionKeyHeldAcrossAPageMovesThePlayerOnAfterIt) {
    script += "1040 keydown right\n";
    Lua(1060, "GameManager:Tutorial5()");
    Dump(1100, "page");
    Dump(1130, "still");
    Key(1150, 1151, "escape");   // closes the page
    Dump(1160, "closed");
    Dump(1220, "moving");
    Dump(1480, "late");          // over five seconds after the page closed
    Dump(1500, "later");
    script += "1520 keyup right\n";
    auto states = Play(1540, 5);
    for (const char* tag : {"page", "still", "closed", "moving", "late", "later"})
        ASSERT_EQ(states.count(tag), 1u) << tag << "\n" << Output();
    EXPECT_EQ(states["still"]["ticks"], states["page"]["ticks"]) << "the page holds the game";
    EXPECT_GT(states["moving"]["x"], states["closed"]["x"] + 20) << "the held key moves the player after the page";
    EXPECT_GT(states["later"]["ticks"], states["late"]["ticks"]) << "no idle pause while the key is held";
}

// --- The window, on a virtual X server --------------------------------------------------------------------

// An X server of the test's own (Xvfb, 1280 x 800), its display number read back from the server.
class OnX : public Desktop {
protected:
    void SetUp() override {
        Desktop::SetUp();
        if (access("/usr/bin/Xvfb", X_OK) != 0)
            GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        int error = posix_spawn(&server, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_EQ(error, 0);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            GTEST_SKIP() << "Xvfb did not start";
        display = ":" + number;
        x = XOpenDisplay(display.c_str());
        ASSERT_NE(x, nullptr) << display;
        // SDL's D-Bus library keeps a block to the end of the process; that is not ours to free.
        WriteFile("lsan.supp", "leak:libdbus-1.so\n");
    }
    void TearDown() override {
        if (x)
            XCloseDisplay(x);
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
        Desktop::TearDown();
    }

    std::vector<std::string> Settings(const std::vector<std::string>& more) {
        std::vector<std::string> settings = {"DISPLAY=" + display, "VORN_PLATFORM=sdl", "SDL_AUDIODRIVER=dummy",
                                             "VORN_APP_DIR=" + appDir, "VORN_DATA_DIR=" + dir + "/data/",
                                             "LSAN_OPTIONS=suppressions=" + dir + "/lsan.supp"};
        settings.insert(settings.end(), more.begin(), more.end());
        return settings;
    }

    // The server's top-level windows that have a name, and their names.
    std::vector<std::pair<::Window, std::string>> NamedWindows() {
        std::vector<std::pair<::Window, std::string>> named;
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
            return named;
        for (unsigned i = 0; i < count; ++i) {
            // The bytes as they stand (SDL writes UTF-8, which an ASCII name is too).
            XTextProperty name{};
            if (XGetWMName(x, children[i], &name) && name.value) {
                named.emplace_back(children[i], std::string(reinterpret_cast<const char*>(name.value), name.nitems));
                XFree(name.value);
            }
        }
        if (children)
            XFree(children);
        return named;
    }

    std::vector<std::string> WindowNames() {
        std::vector<std::string> names;
        for (const auto& [window, name] : NamedWindows())
            names.push_back(name);
        return names;
    }

    // The lines of a file written as the program goes (VORN_FRAME_TIMES), so far.
    static std::size_t LinesIn(const std::string& path) {
        std::ifstream in(path);
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        return lines;
    }

    // A first run whose console adds 250 to its 300 in the menu, ended by what `end` does to its window once it
    // has drawn frame 640, past the console's line, however long the machine takes to get there. No frame limit:
    // only the window's end stops it (the limit of `timeout` guards against a hang). The run must end as a close
    // does, with a save of the cash.
    template <class End>
    void ExpectASavedClose(End end) {
        const std::string times = dir + "/frames.txt";
        WriteFile("input.txt", "560 keydown tilde\n560 keyup tilde\n" + TypeLine(561, "addcash 250") +
                                   "580 keydown tilde\n580 keyup tilde\n");
        pid_t pid = Start({"timeout", "1100", program},
                          Settings({"VORN_SCREEN=800x480", "VORN_INPUT=" + dir + "/input.txt",
                                    "VORN_FRAME_TIMES=" + times}),
                          dir);
        ASSERT_GT(pid, 0);
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(1000);
        int status = 0;
        while (LinesIn(times) < 640 && waitpid(pid, &status, WNOHANG) == 0 &&
               std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(LinesIn(times), 640u) << Output();
        std::vector<std::pair<::Window, std::string>> windows = NamedWindows();
        ASSERT_EQ(windows.size(), 1u) << Output();
        end(windows[0].first);
        XSync(x, False);
        EXPECT_EQ(Wait(pid), 0) << Output();
        std::string save = ReadSave(0);
        EXPECT_NE(save.find("<key name=\"cash\" type=\"int\">550</key>"), std::string::npos) << save << Output();
    }

    pid_t server = -1;
    std::string display;
    Display* x = nullptr;
};

TEST_F(OnX, TheWindowIsTitledWithTheGamesName) {
    pid_t pid = Start({program}, Settings({"VORN_FRAMES=240"}), dir);
    ASSERT_GT(pid, 0);
    std::vector<std::string> seen;
    // The window stays up for the run's 240 frames, however long the start-up before them takes.
    VornTest::Eventually([&] { return !(seen = WindowNames()).empty(); }, std::chrono::milliseconds(50));
    ASSERT_EQ(Wait(pid), 0) << Output();
    ASSERT_EQ(seen.size(), 1u) << Output();
    EXPECT_EQ(seen[0], "Zentarok");
}

// Without vsync (a virtual X server has none) the loop still keeps to the display's pace, 60 frames a second: the
// program's own times of its presented frames (VORN_FRAME_TIMES) never come faster than that. The frames are cheap
// ones (the notice of a screen too small for the game), which an unpaced loop would run through in a fraction of
// the time, and a pacer at twice the rate would take half of it. The pacer holds each swap until its tick, a
// sixtieth of a second after the one before (or later), so the last swap comes at least (last - i) sixtieths after
// swap i. A frame's log line comes after its swap, on a busy machine later still, which can shorten a span by as
// much as its first line was late: so each line of the first half is taken in turn as the start, and the best of
// them, one logged within a sixtieth of its swap, must show the pace. A loop at twice the rate falls short by
// dozens of sixtieths from every one of them. (The ticks themselves are checked on a clock the test moves,
// tests/platform/SwapPacerTest.cpp.)
TEST_F(OnX, FramesKeepToTheDisplaysRate) {
    const std::string times = dir + "/frames.txt";
    int status = Wait(Start({program},
                            Settings({"VORN_SCREEN=400x240", "VORN_FRAMES=240", "VORN_FRAME_TIMES=" + times}), dir));
    ASSERT_EQ(status, 0) << Output();
    std::vector<long long> at;
    std::ifstream in(times);
    for (long long time = 0; in >> time;)
        at.push_back(time);
    ASSERT_GE(at.size(), 200u) << "frame times in " << times << "\n" << Output();
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    const long long periodUs = 1000000 / 60;
    const long long last = static_cast<long long>(at.size()) - 1;
    long long best = at.back() - at.front() - last * periodUs;   // how far the span is past the pace, from line i
    for (long long i = 1; i < last / 2; ++i)
        best = std::max(best, at.back() - at[i] - (last - i) * periodUs);
    EXPECT_GE(best, -periodUs) << at.size() << " frames in " << at.back() - at.front() << " us";
}

// F11 fills the 1280 x 800 display with the 1024 x 600 game, its screen size kept: scaled by 1.25 and centred,
// black bars of 25 rows above and below. The last frame is the display as shown, and the scripted taps that
// skip the intro land (through the letterbox) where they would in a window: the main menu is up.
TEST_F(OnX, F11FillsTheDisplayLetterboxedAndTouchesStillLandOnTheGame) {
    WriteFile("input.txt", "30 f11\n" + kSkipTheIntro);
    int status = Wait(Start({program},
                            Settings({"VORN_SCREEN=1024x600", "VORN_FRAMES=520", "VORN_INPUT=" + dir + "/input.txt",
                                      "VORN_SCREENSHOT=" + dir + "/last.png"}),
                            dir));
    ASSERT_EQ(status, 0) << Output();
    Image image;
    ASSERT_TRUE(ReadPng(dir + "/last.png", image)) << Output();
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 800);
    for (int xAt : {0, 640, 1279}) {
        ExpectColor(image, xAt, 0, 0, 0, 0, "the top bar");
        ExpectColor(image, xAt, 24, 0, 0, 0, "the top bar");
        ExpectColor(image, xAt, 775, 0, 0, 0, "the bottom bar");
        ExpectColor(image, xAt, 799, 0, 0, 0, "the bottom bar");
    }
    // The menu's backdrop at (5, 595) and its band at (500, 365) of the game's screen.
    ExpectColor(image, 7, 25 + 743, 14, 12, 40, "the menu's backdrop");
    ExpectColor(image, 625, 25 + 456, 200, 80, 30, "the menu's band");

    // F11 again gives the window back at the game's size.
    WriteFile("input.txt", "30 f11\n60 f11\n");
    status = Wait(Start({program}, Settings({"VORN_SCREEN=1024x600", "VORN_FRAMES=90",
                                             "VORN_INPUT=" + dir + "/input.txt",
                                             "VORN_SCREENSHOT=" + dir + "/last.png"}),
                        dir));
    ASSERT_EQ(status, 0) << Output();
    ASSERT_TRUE(ReadPng(dir + "/last.png", image)) << Output();
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 600);
}

// --- What reaches the window -----------------------------------------------------------------------------

// The window's frames as the X server holds them, what a player sees (not the program's own read-back): taken
// from the server while the program runs.
class WindowContents : public OnX {
protected:
    // The game's one top-level window, or 0 while there is none.
    ::Window GameWindow() {
        ::Window root, parent, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XTextProperty name{};
            if (XGetWMName(x, children[i], &name) && name.value) {
                found = children[i];
                XFree(name.value);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    // The window's pixels now; false when it is not there (not yet mapped, or gone with the program).
    bool Grab(::Window window, Image& image) {
        // A window that goes between the question and the grab answers with an error, which is no failure here.
        auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XWindowAttributes attributes{};
        XImage* grabbed = nullptr;
        if (XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable)
            grabbed = XGetImage(x, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                                ZPixmap);
        XSync(x, False);
        XSetErrorHandler(previous);
        if (!grabbed)
            return false;
        image.width = grabbed->width;
        image.height = grabbed->height;
        image.rgb.resize(std::size_t(image.width) * std::size_t(image.height) * 3);
        for (int row = 0; row < image.height; ++row)
            for (int column = 0; column < image.width; ++column) {
                const unsigned long pixel = XGetPixel(grabbed, column, row);
                unsigned char* out = &image.rgb[(std::size_t(row) * std::size_t(image.width) + column) * 3];
                out[0] = (pixel & grabbed->red_mask) >> 16;
                out[1] = (pixel & grabbed->green_mask) >> 8;
                out[2] = pixel & grabbed->blue_mask;
            }
        XDestroyImage(grabbed);
        return true;
    }
};

// A point of the game's screen and the colour the window must show for it.
struct ShownPoint {
    int x, y;
    int r, g, b;
};

// The main menu reaches the window the right way up and in its own colours, in a window and letterboxed in full
// screen: the window's pixels are polled until the menu's backdrop and band show where they belong (or the
// program ends without them).
TEST_F(WindowContents, TheWindowShowsTheFrameAsDrawn) {
    struct Case {
        const char* name;
        std::string input;
        int width, height;
        std::vector<ShownPoint> points;
    };
    const std::vector<Case> cases = {
        {"window", kSkipTheIntro, 1024, 600, {{5, 595, 14, 12, 40}, {500, 365, 200, 80, 30}, {1000, 20, 14, 12, 40}}},
        // Scaled by 1.25 under a black bar of 25 rows.
        {"full screen", "30 f11\n" + kSkipTheIntro, 1280, 800,
         {{7, 25 + 743, 14, 12, 40}, {625, 25 + 456, 200, 80, 30}, {640, 10, 0, 0, 0}, {640, 790, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("input.txt", c.input);
        const pid_t pid = Start({program},
                                Settings({"VORN_SCREEN=1024x600", "VORN_FRAMES=1400", "VORN_INPUT=" + dir + "/input.txt"}),
                                dir);
        ASSERT_GT(pid, 0);
        Image image;
        bool shown = false;
        int status = 0;
        while (!shown && waitpid(pid, &status, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const ::Window window = GameWindow();
            if (!window || !Grab(window, image) || image.width != c.width || image.height != c.height)
                continue;
            shown = std::all_of(c.points.begin(), c.points.end(), [&](const ShownPoint& p) {
                return Near(image.At(p.x, p.y), p.r, p.g, p.b);
            });
        }
        if (shown) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
        }
        EXPECT_TRUE(shown) << "last seen " << image.width << "x" << image.height << "\n" << Output();
    }
}

// On a virtual X server (no direct rendering, so the frames are drawn in software) the frames are handed to the
// server in shared memory: the running program holds a System V segment the size of a frame.
TEST_F(WindowContents, FramesReachTheServerInSharedMemory) {
    const pid_t pid = Start({program}, Settings({"VORN_SCREEN=400x240", "VORN_FRAMES=600"}), dir);
    ASSERT_GT(pid, 0);
    const std::string maps = "/proc/" + std::to_string(pid) + "/maps";
    bool shared = false;
    int status = 0;
    while (!shared && waitpid(pid, &status, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(maps);
        for (std::string line; !shared && std::getline(in, line);) {
            unsigned long start = 0, end = 0;
            shared = line.find("/SYSV") != std::string::npos &&
                     std::sscanf(line.c_str(), "%lx-%lx", &start, &end) == 2 && end - start >= 400ul * 240 * 4;
        }
    }
    if (shared) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(shared) << Output();
}

// A window destroyed by the window system (another client's XDestroyWindow, as "xdotool windowclose" does) is a
// close: the program saves what was played and ends normally, as when the window's close button is pressed. The
// console adds cash in the menu first, so the save shows the run's own progress.
TEST_F(OnX, AWindowDestroyedByTheWindowSystemSavesAndEndsAsAClose) {
    ExpectASavedClose([this](::Window window) { XDestroyWindow(x, window); });
}

// The program's connection to the X server cut by the server (xkill, "xdotool windowkill": XKillClient on its
// window) is a close too: nothing more can be shown, but what was played is saved and the run ends normally,
// instead of Xlib's "X connection broken" and an exit without a save.
TEST_F(OnX, AConnectionCutByTheServerSavesAndEndsAsAClose) {
    ExpectASavedClose([this](::Window window) { XKillClient(x, window); });
    EXPECT_NE(Output().find("the connection to the window system is lost"), std::string::npos) << Output();
}

// The end of the session the window was opened from is a close too: its terminal closed (SIGHUP), or the session or
// a service manager ending it (SIGTERM). The signal goes to the program the window names as its own.
TEST_F(OnX, ASignalThatEndsTheSessionSavesAndEndsAsAClose) {
    for (int signal : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal == SIGHUP ? "SIGHUP" : "SIGTERM");
        RemoveSaves();
        unlink((dir + "/frames.txt").c_str());
        ExpectASavedClose([this, signal](::Window window) {
            const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            pid_t pid = 0;
            if (XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &value) == Success &&
                value && format == 32 && items == 1)
                pid = pid_t(*reinterpret_cast<unsigned long*>(value));
            if (value)
                XFree(value);
            if (pid > 0) {
                kill(pid, signal);
                return;
            }
            ADD_FAILURE() << "the window names no process";
            XKillClient(x, window);   // the run still ends
        });
    }
}

} // namespace
