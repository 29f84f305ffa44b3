// Game-centre backends: observers, creation and release, and the local backend.

#include "game/services/GameCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

using KrellixAI::GameCenter;

// LoggingObserver turns each callback into a line of a log that several observers share, so one
// comparison checks who was told, what, and in which order. The tests create backends with
// GameCenter::Create, drive them directly and hand them back to Release. Create also works on a
// shared current backend, so a test that left one behind would upset the test that expects none at
// its start.
class LoggingObserver : public GameCenter::Observer {
public:
    // The log and the backend are borrowed and must outlive the observer. Without a backend only
    // the callback itself is logged.
    LoggingObserver(std::vector<std::string>* log, std::string name, const GameCenter* backend = nullptr)
        : log(log), name(std::move(name)), backend(backend) {}
    void OnStatus1(int v) override { Add("status1", v); }
    void OnAuthenticationChanged(int v) override {
        Add("auth", v);
        // Asking from inside the callback shows that the new state is already set when observers
        // are told.
        if (backend)
            log->push_back(name + " sees " + (backend->IsAuthenticated() ? "signed in" : "signed out"));
    }
    void OnStatus3(int v) override { Add("status3", v); }
    void OnStatus4(int v) override { Add("status4", v); }

private:
    void Add(const char* what, int v) { log->push_back(name + " " + what + " " + std::to_string(v)); }
    std::vector<std::string>* log;
    std::string name;
    const GameCenter* backend;
};

TEST(GameCenterBackend, ObserversAreKeptOnceAndToldInTheOrderTheyCame) {
    GameCenter* backend = GameCenter::Create(0);
    std::vector<std::string> log;
    LoggingObserver a(&log, "a", backend), b(&log, "b");
    EXPECT_TRUE(backend->AddObserver(&a));
    EXPECT_TRUE(backend->AddObserver(&b));
    // A second add is refused, and the log below proves it had no effect: a hears each event once.
    EXPECT_FALSE(backend->AddObserver(&a));
    backend->SetAuthenticated(true);
    backend->RaiseStatus3(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a auth 1", "a sees signed in", "b auth 1", "a status3 7",
                                             "b status3 7"}));
    // Only the first removal finds the observer. Afterwards b alone is told.
    EXPECT_TRUE(backend->RemoveObserver(&a));
    EXPECT_FALSE(backend->RemoveObserver(&a));
    log.clear();
    backend->RaiseStatus1(1);
    backend->RaiseStatus4(4);
    EXPECT_EQ(log, (std::vector<std::string>{"b status1 1", "b status4 4"}));
    GameCenter::Release(backend);
}

TEST(GameCenterBackend, CreateMakesANewLocalBackendOnlyForSelectorZero) {
    // Selector 1 makes nothing: it returns the current backend, or null when there is none, as
    // here.
    EXPECT_EQ(GameCenter::Create(1), nullptr);
    GameCenter* first = GameCenter::Create(0);
    GameCenter* second = GameCenter::Create(0);
    EXPECT_NE(first, second);
    EXPECT_EQ(GameCenter::Create(1), second);
    GameCenter::Release(first);
    // Releasing first clears the current backend even though that was second, so second can now be
    // reached only through its own pointer and must still be released.
    EXPECT_EQ(GameCenter::Create(1), nullptr);
    GameCenter::Release(second);
    GameCenter::Release(nullptr);
}

TEST(GameCenterBackend, TheLocalBackendAcceptsEverythingAndKeepsNothing) {
    GameCenter* backend = GameCenter::Create(0);
    EXPECT_TRUE(backend->Initialize({{0, "Zentarok"}}));
    // Initialize succeeds, but submissions answer false, which is the answer that stops a replay
    // from the local cache.
    EXPECT_FALSE(backend->SubmitScore("board", 5));
    EXPECT_FALSE(backend->SubmitAchievement("id", 100.0f));
    EXPECT_FALSE(backend->ShowLeaderboard(""));
    EXPECT_FALSE(backend->ShowAchievements());
    // Initialize alone does not sign the player in.
    EXPECT_FALSE(backend->IsAuthenticated());
    GameCenter::Release(backend);
}

} // namespace
