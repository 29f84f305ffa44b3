// The movie player: its failure table against a renderer that refuses chosen steps, the volume and URL it
// sends, and a movie on the device's renderer, which stops a file it cannot play by itself.
#include "engine/application/playbook/PlaybookMoviePlayer.h"

#include "engine/base/SmartPtr.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/FfmpegMovieRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Vorn::NarrowString;
using Vorn::PlaybookMoviePlayer;
using Vorn::SmartPtr;

// A renderer that writes every call into a log and refuses the step named in failAt.
class ScriptedRenderer : public Platform::MovieRenderer {
public:
    std::vector<std::string> log;
    std::string failAt;

    bool Fails(const std::string& step) const { return failAt == step; }

    class Context : public Platform::MovieContext {
    public:
        explicit Context(ScriptedRenderer& r) : renderer(r) {}
        ~Context() override { renderer.log.push_back("destroy context"); }
        int AttachOutput(const char* url, const char* type) override {
            renderer.log.push_back(std::string("attach ") + type + " " + url);
            return renderer.Fails(type) ? -1 : nextOutput++;
        }
        bool DetachOutput(int output) override {
            renderer.log.push_back("detach " + std::to_string(output));
            return true;
        }
        bool SetOutputParameters(int output, const Platform::MovieParameters& parameters) override {
            std::string line = "parameters " + std::to_string(output);
            for (const auto& entry : parameters)
                line += " " + entry.first + "=" + entry.second;
            renderer.log.push_back(line);
            return true;
        }
        bool AttachInput(const char* url, const char* type) override {
            renderer.log.push_back(std::string("input ") + type + " " + url);
            return !renderer.Fails("input");
        }
        bool SetSpeed(int speed) override {
            renderer.log.push_back("speed " + std::to_string(speed));
            return !renderer.Fails("speed " + std::to_string(speed));
        }
        bool Play() override {
            renderer.log.push_back("play");
            return !renderer.Fails("play");
        }
        bool Stop() override {
            renderer.log.push_back("stop");
            return true;
        }

    private:
        ScriptedRenderer& renderer;
        int nextOutput = 0;
    };

    class Connection : public Platform::MovieConnection {
    public:
        explicit Connection(ScriptedRenderer& r) : renderer(r) {}
        ~Connection() override { renderer.log.push_back("disconnect"); }
        std::unique_ptr<Platform::MovieContext> CreateContext(const char* name, unsigned mode) override {
            renderer.log.push_back(std::string("create ") + name + " " + std::to_string(mode));
            if (renderer.Fails("create"))
                return nullptr;
            return std::unique_ptr<Platform::MovieContext>(new Context(renderer));
        }

    private:
        ScriptedRenderer& renderer;
    };

    class Monitor : public Platform::MovieEventMonitor {
    public:
        explicit Monitor(ScriptedRenderer& r) : renderer(r) {}
        ~Monitor() override { renderer.log.push_back("stop events"); }

    private:
        ScriptedRenderer& renderer;
    };

    std::unique_ptr<Platform::MovieConnection> Connect() override {
        log.push_back("connect");
        if (Fails("connect"))
            return nullptr;
        return std::unique_ptr<Platform::MovieConnection>(new Connection(*this));
    }
    std::unique_ptr<Platform::MovieEventMonitor> RequestEvents(const char* name, int flags, void* user) override {
        log.push_back(std::string("events ") + name);
        lastUserData = user;
        if (Fails("events"))
            return nullptr;
        return std::unique_ptr<Platform::MovieEventMonitor>(new Monitor(*this));
    }

    void* lastUserData = nullptr;
};

// Each test runs in a fresh folder holding app/native/, the application folder named relative to the working
// folder (the program's own default is the one beside it).
class MoviePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VORN_APP_DIR", "./app/native/", 1);
        setenv("VORN_PLATFORM", "headless", 1); // the movie's sound goes to the memory sink
        char pattern[] = "/tmp/vorn_movie_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_EQ(system("mkdir -p app/native"), 0);
        Platform::EventQueue::Instance().Clear();
    }
    void TearDown() override {
        Platform::EventQueue::Instance().Clear();
        ASSERT_EQ(chdir("/"), 0);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    void MakeMovie(const std::string& name) { std::ofstream(folder + "/app/native/" + name) << "not a video"; }
    std::string UrlOf(const std::string& name) { return "file://" + folder + "/app/native/" + name; }

    std::vector<Platform::Event> DrainQueue() {
        std::vector<Platform::Event> events;
        Platform::Event event;
        while (Platform::EventQueue::Instance().Poll(event))
            events.push_back(event);
        return events;
    }

    std::string folder;
};

TEST(MoviePlayerInterfaceBase, PlaysNothingAndIsAlwaysDone) {
    SmartPtr<Vorn::MoviePlayerInterface> player(new Vorn::MoviePlayerInterface);
    EXPECT_TRUE(player->IsDone());
    EXPECT_FALSE(player->Play("intro.mp4", 50));
    EXPECT_TRUE(player->IsDone());
}

TEST_F(MoviePlayerTest, ASuccessfulPlayMakesTheCallsInOrder) {
    ScriptedRenderer renderer;
    SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
    EXPECT_TRUE(player->IsDone());
    ASSERT_TRUE(player->Play("intro.mp4", 70));
    EXPECT_FALSE(player->IsDone());
    std::vector<std::string> expected = {
        "connect",
        "create VornVideoContext 511",
        "attach video screen:?winid=VornApplication&wingrp=VornApplication",
        "attach audio audio:default",
        "input track " + UrlOf("intro.mp4"),
        "parameters 1 volume=70",
        "speed 1000",
        "play",
        "events VornVideoContext",
    };
    EXPECT_EQ(renderer.log, expected);
    EXPECT_EQ(renderer.lastUserData, static_cast<Vorn::MoviePlayerInterface*>(player.Get()));

    renderer.log.clear();
    player->Stop(true);
    EXPECT_TRUE(player->IsDone());
    expected = {"stop events", "detach 1", "detach 0", "stop", "destroy context", "disconnect"};
    EXPECT_EQ(renderer.log, expected);

    // A second stop, and the release of the stopped player, touch the renderer no more.
    renderer.log.clear();
    player->Stop(true);
    player = nullptr;
    EXPECT_TRUE(renderer.log.empty());
}

// Every refused step answers false, leaves the player done and releases exactly what was acquired, in the
// release order: audio output, video output, context (stopped, then destroyed), connection.
TEST_F(MoviePlayerTest, EveryRefusedStepReleasesWhatWasAcquired) {
    const std::vector<std::string> steps = {
        "attach video screen:?winid=VornApplication&wingrp=VornApplication",
        "attach audio audio:default",
        "input track " + UrlOf("intro.mp4"),
        "parameters 1 volume=50",
        "speed 1000",
        "play",
        "events VornVideoContext",
    };
    const std::vector<std::string> contextRelease = {"stop", "destroy context", "disconnect"};
    struct Case {
        const char* failAt;
        int stepsMade; // calls of Play up to and including the refused one
        std::vector<std::string> release;
    } cases[] = {
        {"connect", 0, {}},
        {"create", 0, {}},
        {"video", 1, contextRelease},
        {"audio", 2, {"detach 0", "stop", "destroy context", "disconnect"}},
        {"input", 3, {"detach 1", "detach 0", "stop", "destroy context", "disconnect"}},
        {"speed 1000", 5, {"detach 1", "detach 0", "stop", "destroy context", "disconnect"}},
        {"play", 6, {"detach 1", "detach 0", "stop", "destroy context", "disconnect"}},
        {"events", 7, {"detach 1", "detach 0", "stop", "destroy context", "disconnect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        ScriptedRenderer renderer;
        renderer.failAt = c.failAt;
        {
            SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
            std::vector<std::string> constructed = renderer.log;
            renderer.log.clear();
            EXPECT_FALSE(player->Play("intro.mp4", 50));
            EXPECT_TRUE(player->IsDone());
            std::vector<std::string> expected(steps.begin(), steps.begin() + c.stepsMade);
            expected.insert(expected.end(), c.release.begin(), c.release.end());
            EXPECT_EQ(renderer.log, expected);

            // Nothing is left to try again with, nor to release later.
            renderer.log.clear();
            EXPECT_FALSE(player->Play("intro.mp4", 50));
            player->Resume();
            player->Pause();
            player->Stop(true);
        }
        // Only a player whose context was refused still holds its connection until it goes.
        if (std::string(c.failAt) == "create") {
            EXPECT_EQ(renderer.log, std::vector<std::string>{"disconnect"});
        } else {
            EXPECT_TRUE(renderer.log.empty());
        }
    }
}

TEST_F(MoviePlayerTest, VolumeIsCappedAt100AndANegativeOneLeavesItAlone) {
    struct Case {
        int volume;
        const char* sent; // null: no parameters call
    } cases[] = {{150, "100"}, {100, "100"}, {55, "55"}, {0, "0"}, {-1, nullptr}, {INT_MIN, nullptr},
                 {INT_MAX, "100"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        ScriptedRenderer renderer;
        SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
        ASSERT_TRUE(player->Play("intro.mp4", c.volume));
        auto sent = std::find_if(renderer.log.begin(), renderer.log.end(),
                                 [](const std::string& line) { return line.rfind("parameters", 0) == 0; });
        if (c.sent)
            EXPECT_EQ(*sent, std::string("parameters 1 volume=") + c.sent);
        else
            EXPECT_EQ(sent, renderer.log.end());
    }
}

TEST_F(MoviePlayerTest, TheInputUrlNamesTheFileInTheApplicationFolder) {
    EXPECT_EQ(PlaybookMoviePlayer::MovieUrl("android_intro.mp4"), UrlOf("android_intro.mp4"));
    EXPECT_EQ(PlaybookMoviePlayer::MovieUrl("cut scenes/cs1.mp4"), UrlOf("cut%20scenes/cs1.mp4"));
    // Characters that would change what the URL means are escaped, not passed on.
    EXPECT_EQ(PlaybookMoviePlayer::MovieUrl("a#b?c%d.mp4"), UrlOf("a%23b%3Fc%25d.mp4"));
    // However deep the working folder, the URL is whole (no fixed-size buffer cuts it).
    std::string deep = folder;
    for (int i = 0; i < 30; ++i) {
        deep += "/" + std::string(60, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    ASSERT_EQ(chdir(deep.c_str()), 0);
    NarrowString url = PlaybookMoviePlayer::MovieUrl("intro.mp4");
    EXPECT_EQ(url, "file://" + deep + "/app/native/intro.mp4");
    EXPECT_GT(url.size(), 1024u + 100u);
}

TEST_F(MoviePlayerTest, RefusedPauseOrResumeEndsTheMovie) {
    for (const char* step : {"speed 0", "speed 1000"}) {
        SCOPED_TRACE(step);
        ScriptedRenderer renderer;
        SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
        ASSERT_TRUE(player->Play("intro.mp4", 50));
        player->Pause();
        player->Resume();
        EXPECT_FALSE(player->IsDone());
        renderer.failAt = step;
        renderer.log.clear();
        if (std::string(step) == "speed 0")
            player->Pause();
        else
            player->Resume();
        EXPECT_TRUE(player->IsDone());
        std::vector<std::string> expected = {step,       "stop events",     "detach 1",
                                             "detach 0", "stop", "destroy context", "disconnect"};
        EXPECT_EQ(renderer.log, expected);
    }
}

TEST_F(MoviePlayerTest, StopWithoutARequestOrBeforePlayDoesNothing) {
    ScriptedRenderer renderer;
    SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
    player->Stop(true); // not playing yet: done already
    ASSERT_TRUE(player->Play("intro.mp4", 50));
    renderer.log.clear();
    player->Stop(false);
    EXPECT_FALSE(player->IsDone());
    EXPECT_TRUE(renderer.log.empty());
    EXPECT_FALSE(player->Play("other.mp4", 50)); // one movie per player
    EXPECT_TRUE(renderer.log.empty());
}

// On the device's renderer: a file that is no movie plays, then stops by itself; the "playing" and "stopped"
// events carry the player as user data, and the loop's Stop then ends it.
TEST_F(MoviePlayerTest, OnTheDeviceAnUnplayableMovieStopsByItself) {
    MakeMovie("intro movie.mp4");
    Platform::FfmpegMovieRenderer renderer;
    SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
    ASSERT_TRUE(player->Play("intro movie.mp4", 80));
    EXPECT_FALSE(player->IsDone());
    std::vector<Platform::Event> events;
    // Only a guard against a hang: the decoding thread's refusal may come late on a busy machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((events.empty() || events.back().code != Platform::MEDIA_STOPPED) &&
           std::chrono::steady_clock::now() < deadline) {
        renderer.PumpEvents();
        for (const Platform::Event& event : DrainQueue())
            events.push_back(event);
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].code, Platform::MEDIA_PLAYING);
    EXPECT_EQ(events[1].domain, Platform::EventDomain::MediaRenderer);
    EXPECT_EQ(events[1].code, Platform::MEDIA_STOPPED);
    auto* target = static_cast<Vorn::MoviePlayerInterface*>(events[1].userData);
    EXPECT_EQ(target, player.Get());
    target->Stop(true);
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(renderer.LiveContexts(), 0u);
    EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(MoviePlayerTest, OnTheDeviceAMissingMovieFailsWithoutEvents) {
    Platform::FfmpegMovieRenderer renderer;
    SmartPtr<PlaybookMoviePlayer> player(new PlaybookMoviePlayer(renderer));
    EXPECT_FALSE(player->Play("missing.mp4", 80));
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(renderer.LiveContexts(), 0u);
    EXPECT_TRUE(DrainQueue().empty());
}

// A player released (or replaced) before the loop read its event takes the event with it: the loop never
// gets a pointer to a destroyed player. The events of others stay, in order.
TEST_F(MoviePlayerTest, AReleasedPlayerLeavesNoEventBehind) {
    MakeMovie("cs1.mp4");
    MakeMovie("cs2.mp4");
    Platform::FfmpegMovieRenderer renderer;
    Platform::Event touch;
    touch.domain = Platform::EventDomain::Screen;
    touch.code = Platform::SCREEN_TOUCH_DOWN;
    Platform::PushEvent(touch);

    SmartPtr<PlaybookMoviePlayer> held(new PlaybookMoviePlayer(renderer));
    ASSERT_TRUE(held->Play("cs1.mp4", 50));
    Platform::PushEvent(touch);
    // What PlayMovie does: the new player is made while the old one still holds its context.
    SmartPtr<PlaybookMoviePlayer> next(new PlaybookMoviePlayer(renderer));
    held = next;
    ASSERT_TRUE(held->Play("cs2.mp4", 50));
    next = nullptr;

    std::vector<Platform::Event> events = DrainQueue();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].domain, Platform::EventDomain::Screen);
    EXPECT_EQ(events[1].domain, Platform::EventDomain::Screen);
    EXPECT_EQ(events[2].domain, Platform::EventDomain::MediaRenderer);
    EXPECT_EQ(events[2].userData, held.Get());
    EXPECT_EQ(renderer.LiveContexts(), 1u);

    held = nullptr; // still playing: the release stops it
    EXPECT_EQ(renderer.LiveContexts(), 0u);
}

} // namespace
