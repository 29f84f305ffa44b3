/*
 * Makes the shared manager on first request and deletes it on demand.
 */
#include "game/GameCenterManager.h"

namespace {
GameCenterManager* g_gameCenter = nullptr;
}

GameCenterManager* GameCenterManager::GetInstance() {
    if (!g_gameCenter)
        g_gameCenter = new GameCenterManager();
    return g_gameCenter;
}

void GameCenterManager::Destroy() {
    delete g_gameCenter;
    // With null a second Destroy does nothing.
    g_gameCenter = nullptr;
}
