// Stand-ins for the game manager's input, so that the gameplay job can drive a level before it lands in its own
// file: the map is given the view size, nothing else happens.
#include "game/GameManager.h"

#include "game/Map.h"

void GameManager::SetViewSize(int width, int height) {
    if (map)
        map->SetViewSize(width, height);
}

void GameManager::SetTouchControlsMode(bool) {}
void GameManager::SetActive(bool) {}
void GameManager::OnKeyDown(int) {}
void GameManager::OnTouchDown(int, int, int) {}
void GameManager::OnTouchMove(int, int, int) {}
void GameManager::OnTouchUp(int, int, int) {}
