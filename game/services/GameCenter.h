#pragma once
// GameCenter: one score, leaderboard and achievement service behind the game-centre manager, with observers that
// hear status changes (the authenticated state above all). Create(0) makes this platform's backend,
// Win32GameCenter, which accepts every call and keeps nothing; it is never authenticated. Main thread only.

#include "engine/base/NarrowString.h"

#include <map>
#include "game/services/ObserverList.h"

namespace KrellixAI {

class GameCenter {
public:
    using Settings = std::map<int, Vorn::NarrowString>;

    class Observer {
    public:
        virtual void OnStatus1(int value) = 0;
        virtual void OnAuthenticationChanged(int authenticated) = 0;
        virtual void OnStatus3(int value) = 0;
        virtual void OnStatus4(int value) = 0;

    protected:
        ~Observer() = default;
    };

    virtual ~GameCenter() = default;
    virtual bool Initialize(const Settings& settings) = 0;
    virtual bool SubmitScore(const Vorn::NarrowString& leaderboardId, int score) = 0;
    virtual bool SubmitAchievement(const Vorn::NarrowString& achievementId, float percent) = 0;
    virtual bool ShowLeaderboard(const Vorn::NarrowString& leaderboardId) = 0;
    virtual bool ShowAchievements() = 0;
    virtual bool GetUserName(Vorn::NarrowString& name) = 0;

    // Selector 0: a new Win32GameCenter, which becomes the current backend; any other: the current one (or null).
    static GameCenter* Create(int selector);
    // Clears the current backend, then destroys the given one.
    static void Release(GameCenter* backend);

    bool AddObserver(Observer* observer);
    bool RemoveObserver(Observer* observer);
    void RaiseStatus1(int value);
    void RaiseStatus3(int value);
    void RaiseStatus4(int value);
    // Stores the state, then tells every observer in the order they were added.
    void SetAuthenticated(bool value);
    bool IsAuthenticated() const { return authenticated; }

private:
    ObserverList<Observer> observers;
    bool authenticated = false;
};

class Win32GameCenter : public GameCenter {
public:
    bool Initialize(const Settings&) override { return true; }
    bool SubmitScore(const Vorn::NarrowString&, int) override { return false; }
    bool SubmitAchievement(const Vorn::NarrowString&, float) override { return false; }
    bool ShowLeaderboard(const Vorn::NarrowString&) override { return false; }
    bool ShowAchievements() override { return false; }
    bool GetUserName(Vorn::NarrowString& name) override;
};

} // namespace KrellixAI
