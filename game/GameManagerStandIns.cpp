// Stand-ins for the game manager's frame update, drawing and input, so that the gameplay job can drive a level
// before those land in their own files: the ground of the map is drawn, nothing else happens.
#include "game/GameManager.h"

#include "engine/graphics/surface/Surface.h"
#include "game/Map.h"

void GameManager::Update(float) {}

void GameManager::Render(Vorn::Surface* target) {
    if (!target)
        return;
    target->Clear(0);
    if (map)
        map->Render(target);
}

void GameManager::RenderOverlay(Vorn::Surface*) {}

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
