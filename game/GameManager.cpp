#include "game/GameManager.h"

GameManager* GameManager::s_instance = nullptr;
