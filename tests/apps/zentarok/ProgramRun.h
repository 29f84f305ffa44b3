#pragma once
// The fixture of the tests that run the game itself: a fresh data folder, the program started with settings of
// the device layer (VORN_*), its output and last frame read back, and its saves deciphered. Headless frames are
// paced at 60 a second, so frame n comes no earlier than n / 60 seconds after the start, and the run is driven by
// its frames (VORN_CLOCK=frames): its game time, movies and sound reach n / 60 seconds at frame n, whatever the
// machine's speed, and no frame starts while a loader works, before a movie has its picture or before the mixer has
// mixed the frame's sound.

#include "engine/base/SmartPtr.h"
#include "engine/vfs/EncryptedFormat.h"
#include "engine/vfs/RawCrypto.h"
#include "tests/apps/zentarok/RunSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <png.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace ZentarokTest {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * std::size_t(width) + x) * 3]; }
};

inline bool ReadPng(const std::string& path, Image& image) {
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

// The share of a picture, sampled every 8 pixels, in the colours of the Mars ground (reddish brown).
inline double MarsGround(const Image& image) {
    int ground = 0, samples = 0;
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8, ++samples) {
            const unsigned char* p = image.At(x, y);
            ground += p[0] > 120 && p[0] > p[1] + 40 && p[1] > p[2];
        }
    return samples ? double(ground) / samples : 0;
}

// Two taps in the menu's empty corner: the first that falls in the intro skips it; the other lands on the menu's
// backdrop or on the start-up logo, where a tap does nothing. So the menu is up well before frame 520 however long
// the start-up took on this machine.
inline const std::string kSkipTheIntro = "300 touchdown 0 5 595\n301 touchup 0 5 595\n"
                                  "370 touchdown 0 5 595\n371 touchup 0 5 595\n"
                                  "440 touchdown 0 5 595\n441 touchup 0 5 595\n";

// Spawn attributes (initialised here; the caller destroys them) that start a program with the signals that end a
// session at their defaults, as from a terminal, whatever the test runner ignores (a shell's background job
// ignores SIGINT).
inline void StartAsFromATerminal(posix_spawnattr_t& attributes) {
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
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
        for (const char* name : {"/input.txt", "/last.png", "/lsan.supp", "/out.txt", "/frames.txt"})
            unlink((dir + name).c_str());
        RemoveSaves();
        rmdir((dir + "/data").c_str());
        rmdir(dir.c_str());
    }

    // Back to a first run.
    void RemoveSaves() {
        for (int slot = 0; slot < kSaveSlots; ++slot)
            unlink(SavePath(slot).c_str());
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream out(dir + "/" + name);
        out << text;
    }

    struct Guard {
        int seconds = 0;      // the run's limit; 0: none
        int stallSeconds = 0; // the longest time without a presented frame; 0: not watched
        int signal = 0;       // sent once the program has presented signalFrame frames (watched runs); 0: none
        long signalFrame = 0;
    };

    // Runs argv with the current environment plus the given settings (which replace inherited entries of the same
    // name); the exit status, or -1. With a limit of `seconds`, a program still running then is stopped with
    // SIGABRT (a sanitizer that handles it prints where it was), killed soon after, and timedOut is set.
    // LeakSanitizer's own thread now and then crashes while it stops the program's threads at exit, after the run
    // has ended well, at times twice in a row: the run then goes again from the same saves, at most
    // twice more. Only a run whose one report is that crash goes again, so a fault of ours fails at once.
    int Run(const std::vector<std::string>& argv, const std::vector<std::string>& settings, int seconds = 0) {
        return RunGuarded(argv, settings, {seconds, 0});
    }

    // Run with a guard that follows the frames instead of the clock: a program that presents no frame for
    // `stallSeconds` (VORN_FRAME_TIMES, written to the run's folder) is taken for hung and stopped as Run stops one
    // at its limit. A busy machine draws slowly but still draws, so a run is never stopped for its speed, and a
    // program stuck in a loader, a join or its exit still is. framesPresented then says how far it came.
    int RunWatchingFrames(const std::vector<std::string>& argv, std::vector<std::string> settings, int stallSeconds) {
        settings.push_back("VORN_FRAME_TIMES=" + FrameTimesPath());
        return RunGuarded(argv, settings, {0, stallSeconds});
    }

    // A watched run that is sent `signal` once it has presented `frame` frames, as a session's end or a kill sends
    // it to a program while it runs.
    int RunSignalledAtFrame(const std::vector<std::string>& argv, std::vector<std::string> settings, long frame,
                            int signal, int stallSeconds) {
        settings.push_back("VORN_FRAME_TIMES=" + FrameTimesPath());
        return RunGuarded(argv, settings, {0, stallSeconds, signal, frame});
    }

    // The lines of the frame times a watched run wrote: the frames it presented.
    long FramesPresented() const {
        std::ifstream in(FrameTimesPath());
        return long(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    }

    int RunGuarded(const std::vector<std::string>& argv, const std::vector<std::string>& settings, Guard guard) {
        std::vector<std::string> saves;
        for (int slot = 0; slot < kSaveSlots; ++slot)
            saves.push_back(ReadFileText(SavePath(slot)));
        int status = RunOnce(argv, settings, guard);
        for (int again = 0; again < kLeakCheckerRetries && status != 0 && !timedOut &&
                            OnlyTheLeakCheckerCrashed(Output());
             ++again) {
            std::printf("the leak checker itself crashed at the program's exit; the run goes again\n");
            for (int slot = 0; slot < kSaveSlots; ++slot) {
                unlink(SavePath(slot).c_str());
                if (!saves[slot].empty())
                    std::ofstream(SavePath(slot), std::ios::binary) << saves[slot];
            }
            status = RunOnce(argv, settings, guard);
        }
        return status;
    }

    // True when the run's only report is LeakSanitizer's tracer crashing: no sanitizer found a fault of ours.
    static bool OnlyTheLeakCheckerCrashed(const std::string& output) {
        auto has = [&](const char* text) { return output.find(text) != std::string::npos; };
        return has("Tracer caught signal") && has("LeakSanitizer has encountered a fatal error") &&
               !has("ERROR: AddressSanitizer") && !has("ERROR: LeakSanitizer") && !has("runtime error:") &&
               !has("ERROR: UndefinedBehaviorSanitizer");
    }

    static constexpr int kLeakCheckerRetries = 2;
    static constexpr int kSaveSlots = 3;
    std::string SavePath(int slot) const { return dir + "/data/save_config_" + std::to_string(slot) + ".xml"; }
    static std::string ReadFileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string FrameTimesPath() const { return dir + "/frames.txt"; }

    int RunOnce(const std::vector<std::string>& argv, const std::vector<std::string>& settings, Guard guard) {
        timedOut = false;
        residentPeakKiB = 0;
        const RunSlot place;
        unlink(FrameTimesPath().c_str());
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            bool replaced = false;
            for (const std::string& s : settings)
                replaced = replaced || entry.substr(0, entry.find('=')) == s.substr(0, s.find('='));
            if (entry.rfind("VORN_", 0) != 0 && !replaced)
                env.push_back(entry);
        }
        env.push_back("VORN_APP_DIR=" + appDir);
        env.push_back("VORN_DATA_DIR=" + dir + "/data/");
        // Driven by its frames, a headless run shows at frame n what it would on a quiet machine, however slowly
        // a busy one draws; a setting given here may say otherwise.
        auto isClock = [](const std::string& setting) { return setting.rfind("VORN_CLOCK=", 0) == 0; };
        if (std::none_of(settings.begin(), settings.end(), isClock))
            env.push_back("VORN_CLOCK=frames");
        // And with one seed its monsters and drops do the same at frame n in every run.
        auto isSeed = [](const std::string& setting) { return setting.rfind("VORN_SEED=", 0) == 0; };
        if (std::none_of(settings.begin(), settings.end(), isSeed))
            env.push_back("VORN_SEED=1");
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
        posix_spawnattr_t attributes;
        StartAsFromATerminal(attributes);
        pid_t pid = 0;
        int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            return -1;
        int status = 0;
        if (guard.seconds > 0 || guard.stallSeconds > 0) {
            pid_t done = WaitGuarded(pid, status, guard);
            if (done == 0) {
                timedOut = true;
                kill(pid, SIGABRT);
                if (WaitUntil(pid, status, 10) == 0) {
                    kill(pid, SIGKILL);
                    waitpid(pid, &status, 0);
                }
                return -1;
            }
            return done < 0 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
        }
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    // waitpid with a limit: the pid once the program ended, 0 while it still runs after `seconds`, -1 on an error.
    static pid_t WaitUntil(pid_t pid, int& status, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done != 0 || std::chrono::steady_clock::now() >= deadline)
                return done;
            usleep(50000);
        }
    }

    // The program's own peak resident size (VmHWM), in KiB, as last read while it ran; 0 where none was read.
    // The kernel's count for a child (getrusage, wait4) is no use here: a child spawned as this process's vfork
    // starts its count from this process's own peak.
    static long ResidentPeakKiB(pid_t pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string key;
        long value = 0;
        while (status >> key) {
            if (key == "VmHWM:" && status >> value)
                return value;
            status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        }
        return 0;
    }

    // waitpid under a guard: the pid once the program ended, 0 while it still runs past the guard, -1 on an error.
    // Samples the program's peak resident size into residentPeakKiB as it waits.
    pid_t WaitGuarded(pid_t pid, int& status, Guard guard) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point lastFrame = start;
        off_t framesSize = 0;
        bool signalled = false;
        for (;;) {
            residentPeakKiB = std::max(residentPeakKiB, ResidentPeakKiB(pid));
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done != 0)
                return done;
            if (guard.signal != 0 && !signalled && FramesPresented() >= guard.signalFrame) {
                kill(pid, guard.signal);
                signalled = true;
            }
            const Clock::time_point now = Clock::now();
            if (guard.seconds > 0 && now >= start + std::chrono::seconds(guard.seconds))
                return 0;
            if (guard.stallSeconds > 0) {
                struct stat frames {};
                if (stat(FrameTimesPath().c_str(), &frames) == 0 && frames.st_size != framesSize) {
                    framesSize = frames.st_size;
                    lastFrame = now;
                } else if (now >= lastFrame + std::chrono::seconds(guard.stallSeconds)) {
                    return 0;
                }
            }
            usleep(50000);
        }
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
        std::ifstream in(SavePath(slot), std::ios::binary);
        std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Vorn::SmartPtr<Vorn::RawCrypto> cipher = new Vorn::RawCrypto(SaveKey().c_str());
        std::vector<unsigned char> plain;
        if (Vorn::EncryptedFormat::Decode(*cipher, stored.data(), int(stored.size()), plain) !=
            Vorn::EncryptedFormat::Result::Ok)
            return "";
        return std::string(plain.begin(), plain.end());
    }

    // Writes text as the save file of a slot, enciphered as the program writes it.
    void WriteSave(int slot, const std::string& text) {
        Vorn::SmartPtr<Vorn::RawCrypto> cipher = new Vorn::RawCrypto(SaveKey().c_str());
        std::vector<unsigned char> stored = Vorn::EncryptedFormat::Encode(*cipher, text.data(), int(text.size()));
        std::ofstream out(SavePath(slot), std::ios::binary);
        out.write(reinterpret_cast<const char*>(stored.data()), std::streamsize(stored.size()));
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

public:
    // Key presses that type a console line and enter it, some characters a frame (shift for capitals and signs).
    static std::string TypeLine(long frame, const std::string& line, int perFrame = 1) {
        static const std::string kShiftedDigits = ")!@#$%^&*(";
        struct Sign {
            char plain, shifted;
            int key;
        };
        static const Sign kSigns[] = {{'\'', '"', 31}, {'/', '?', 32}, {'.', '>', 33}, {'=', '+', 34},
                                      {';', ':', 35},  {',', '<', 36}, {'-', '_', 37}, {'[', '{', 38},
                                      {']', '}', 39}};
        std::string script;
        int typed = 0;
        auto press = [&](const std::string& key, bool shift) {
            const std::string at = std::to_string(frame) + " ";
            if (shift)
                script += at + "keydown shift\n";
            script += at + "keydown " + key + "\n" + at + "keyup " + key + "\n";
            if (shift)
                script += at + "keyup shift\n";
        };
        for (char c : line) {
            if (c == ' ')
                press("space", false);
            else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
                press(std::string(1, c), false);
            else if (c >= 'A' && c <= 'Z')
                press(std::string(1, char(c - 'A' + 'a')), true);
            else if (std::size_t digit = kShiftedDigits.find(c); digit != std::string::npos)
                press(std::to_string(digit), true);
            else
                for (const Sign& sign : kSigns)
                    if (c == sign.plain || c == sign.shifted)
                        press(std::to_string(sign.key), c == sign.shifted);
            if (++typed % perFrame == 0)
                ++frame;
        }
        script += std::to_string(frame) + " keydown enter\n" + std::to_string(frame) + " keyup enter\n";
        return script;
    }

protected:
    std::string program;
    std::string dir;
    std::string appDir = ZENTAROK_APP_DIR;
    bool timedOut = false;
    long residentPeakKiB = 0;   // of the last run, sampled every 50 ms while it ran (RunGuarded with a guard)
};

} // namespace ZentarokTest
