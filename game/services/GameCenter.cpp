/*
 * Keeps the current backend in a file-local pointer and passes status changes on to the observers.
 * The Raise calls and SetAuthenticated go through ObserverList::ForEach, which walks a copy, so a
 * callback may add or remove observers.
 */
#include "game/services/GameCenter.h"

namespace KrellixAI {

namespace {
GameCenter* g_currentGameCenter = nullptr;
}

GameCenter* GameCenter::Create(int selector) {
    if (selector != 0)
        return g_currentGameCenter;
    g_currentGameCenter = new Win32GameCenter();
    return g_currentGameCenter;
}

void GameCenter::Release(GameCenter* backend) {
    g_currentGameCenter = nullptr;
    delete backend;
}

bool GameCenter::AddObserver(Observer* observer) { return observers.Add(observer); }

bool GameCenter::RemoveObserver(Observer* observer) { return observers.Remove(observer); }

void GameCenter::RaiseStatus1(int value) { observers.ForEach([&](Observer* o) { o->OnStatus1(value); }); }

void GameCenter::RaiseStatus3(int value) { observers.ForEach([&](Observer* o) { o->OnStatus3(value); }); }

void GameCenter::RaiseStatus4(int value) { observers.ForEach([&](Observer* o) { o->OnStatus4(value); }); }

void GameCenter::SetAuthenticated(bool value) {
    // Stored before the observers are told, so one that calls IsAuthenticated from its callback
    // already sees the new state.
    authenticated = value;
    observers.ForEach([&](Observer* o) { o->OnAuthenticationChanged(value); });
}

bool Win32GameCenter::GetUserName(Vorn::NarrowString& name) {
    name = "Win32GameCenterUser";
    return true;
}

} // namespace KrellixAI
