// Input, pause and focus during play: the view size and touch pads, the routing of touches (the centre box
// pauses unless an item button lies there, the in-game menu has the first chance, then the pads; pointer buttons
// without pads), the keys, and the pause, perk-menu and focus changes that freeze the world.
#include "game/level/GameManager.h"

#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/world/Map.h"
#include "game/world/TimeController.h"
#include "game/audio/VibraController.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/script/ScriptCatalogue.h"
#include "platform/KeyCodes.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

constexpr unsigned kScreenTouches = 256;   // ids at or above come from other input areas
constexpr unsigned kPointerMove = ~0u;     // a pointer move without a pressed button
constexpr int kDebugSpawnType = 10;
constexpr int kAimHoldSteps = 60;

// The world point under a view pixel, as whole units of the pixel and of the camera.
Vector<float> WorldPoint(int x, int y, const KrellixAI::Map* map) {
    float scale = KrellixAI::Renderable::s_gameScale;
    int cameraX = map ? map->camera[0] : 0, cameraY = map ? map->camera[1] : 0;
    return Vector<float>(float(int(float(x) / scale) + int(float(cameraX) / scale)),
                         float(int(float(y) / scale) + int(float(cameraY) / scale)));
}

// SetKey's four characters, in the order of GameManager::keysDown.
constexpr char kDirections[4] = {'(', '+', '>', ':'};

// The desktop's direction keys, the arrows and W, A, S, D, as indices of kDirections; -1 for other keys.
int DirectionKey(int key) {
    switch (key) {
    case Platform::KEY_LEFT:
    case Platform::KEY_A:
        return 0;
    case Platform::KEY_RIGHT:
    case Platform::KEY_A + ('d' - 'a'):
        return 1;
    case Platform::KEY_UP:
    case Platform::KEY_A + ('w' - 'a'):
        return 2;
    case Platform::KEY_DOWN:
    case Platform::KEY_A + ('s' - 'a'):
        return 3;
    default:
        return -1;
    }
}

// Strictly inside the middle 40 % of a span.
bool InCentre(int coordinate, int span) {
    float size = float(span);
    float low = (size - 0.4f * size) / 2.0f, high = (size + 0.4f * size) / 2.0f;
    return float(coordinate) > low && float(coordinate) < high;
}

} // namespace

bool GameManager::IsOnItemButton(int x, int y) const {
    if (!state.touchControls || !state.touchMode)
        return false;   // the buttons are drawn only in touch mode
    return state.touchControls->IsOnShownItemButton(x, y);
}

void GameManager::SetViewSize(int width, int height) {
    state.viewWidth = width;
    state.viewHeight = height;
    if (state.map)
        state.map->SetViewSize(width, height);
    state.touchControls.reset(state.touchControlsFactory
                                  ? state.touchControlsFactory(width, height, state.services->shell, this)
                                  : nullptr);
}

void GameManager::SetTouchControlsMode(bool mode) {
    if (mode == state.touchMode)
        return;
    state.hudFeed.itemCountersShown = !mode;
    state.touchMode = mode;
    if (state.menuInGame)
        state.menuInGame->SetXperiaTutorialVisible();
    if (state.touchControls)
        state.touchControls->Reset();
}

void GameManager::SetTouchEnabled(bool flag) {
    state.input.touchEnabled = flag;
    if (HasScript()) {
        int top = lua_gettop(state.lua->state);
        state.lua->RunString(flag ? "TouchEnabled = true" : "TouchEnabled = false");
        lua_settop(state.lua->state, top);
    }
}

void GameManager::SetInput(const Vector<float>& move, const Vector<float>& aim) {
    state.input.move = move;
    state.input.aim = aim;
    if (aim.x == 0 && aim.y == 0)
        state.autoAimTarget = nullptr;
}

void GameManager::SetKey(char key, bool pressed) {
    switch (key) {
    case '(': state.input.left = pressed; break;
    case '+': state.input.right = pressed; break;
    case '>': state.input.up = pressed; break;
    case ':': state.input.down = pressed; break;
    default: break;
    }
}

void GameManager::ClearKeys() {
    state.input.left = state.input.right = state.input.up = state.input.down = false;
}

void GameManager::SetWeaponSlowDown(float acceleration) {
    if (state.entityManager)
        state.entityManager->playerAcceleration = acceleration;
}

void GameManager::OnKeyDown(int key) {
    if (state.menuInGame && state.menuInGame->OnKeyDown(key))
        return;
    // Escape that the menu leaves (no page open) pauses, as the tap in the middle does; the back key only ever
    // closes pages.
    if (key == Platform::KEY_ESCAPE) {
        if (!state.paused)
            Pause();
        return;
    }
    if (int direction = DirectionKey(key); direction >= 0) {
        keysDown[direction] = true;
        if (!state.paused)
            SetKey(kDirections[direction], true);
    }
}

void GameManager::OnKeyUp(int key) {
    // Releases count while paused too, so no key is left held.
    if (int direction = DirectionKey(key); direction >= 0) {
        keysDown[direction] = false;
        SetKey(kDirections[direction], false);
    }
}

bool GameManager::RouteToMenuOrPads(int x, int y, unsigned id, MenuTouch menuTouch, PadsTouch padsTouch) {
    if (id < kScreenTouches && state.menuInGame && (state.menuInGame->*menuTouch)(x, y, id))
        return true;
    if (state.paused)
        return true;
    if (!state.touchControls)
        return false;
    if (state.touchMode || id >= kScreenTouches)
        (state.touchControls.get()->*padsTouch)(x, y, id);
    return true;
}

void GameManager::OnTouchDown(int x, int y, unsigned id) {
    // A tap in the middle of the view pauses, unless an item button drawn there takes it.
    if (state.touchControls && !state.paused && InCentre(x, state.viewWidth) && InCentre(y, state.viewHeight) &&
        !IsOnItemButton(x, y)) {
        if (Vorn::g_registry)
            Vorn::g_registry->SetBool(RegistryKeys::kPauseDone.path, true);
        Pause();
        return;
    }
    if (RouteToMenuOrPads(x, y, id, &KrellixAI::GameplayMenu::OnTouchDown, &KrellixAI::GameplayPads::OnTouchDown))
        return;
    if (!HasScript() && id != 2)
        return;
    lua_State* L = state.lua ? state.lua->state : nullptr;
    switch (id) {
    case 0:
        lua_pushboolean(L, 1);
        CallScript(KrellixAI::ScriptFunction::Shot);
        break;
    case 1: {
        Vector<float> at = WorldPoint(x, y, state.map);
        lua_pushnumber(L, kDebugSpawnType);
        lua_pushnumber(L, at.x);
        lua_pushnumber(L, at.y);
        CallScript(KrellixAI::ScriptFunction::SpawnEntity);
        break;
    }
    case 2:
        FireGrenade();
        break;
    default:
        break;
    }
}

void GameManager::OnTouchMove(int x, int y, unsigned id) {
    if (RouteToMenuOrPads(x, y, id, &KrellixAI::GameplayMenu::OnTouchMove, &KrellixAI::GameplayPads::OnTouchMove))
        return;
    if (id == kPointerMove) {
        if (state.input.autoAim || !state.player)
            return;
        Vector<float> d = WorldPoint(x, y, state.map) - Vector<float>(state.player->x, state.player->y);
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        state.player->target = length > 0 ? d * (1.0f / length) : Vector<float>();
        if (state.entityManager)
            state.entityManager->aimHoldSteps = kAimHoldSteps;
    } else if (id == 1) {
        float scale = KrellixAI::Renderable::s_gameScale;
        OnTouchDown(2 * int(float(x) / scale), 2 * int(float(y) / scale), 1);
    }
}

void GameManager::OnTouchUp(int x, int y, unsigned id) {
    if (id < kScreenTouches && state.menuInGame)
        state.menuInGame->OnTouchUp(x, y, id);
    // Releases reach the pads even while paused, so no pad stays held.
    if (state.touchControls) {
        if (state.touchMode || id >= kScreenTouches)
            state.touchControls->OnTouchUp(x, y, id);
        return;
    }
    if (id == 0) {
        if (HasScript()) {
            lua_pushboolean(state.lua->state, 0);
            CallScript(KrellixAI::ScriptFunction::Shot);
        }
        state.autoAimTarget = nullptr;
    }
}

void GameManager::EasePause(bool flag) {
    if (state.timeController)
        state.timeController->Start(0.25f);
    state.paused = flag;
    if (VibraController* vibra = state.services->vibration)
        vibra->StopVibration();
    ClearKeys();
    if (!flag) {
        for (int i = 0; i < 4; ++i)
            SetKey(kDirections[i], keysDown[i]);
    }
}

void GameManager::Pause() {
    state.inGameMenu = true;
    SaveGame();
    if (state.menuInGame)
        state.menuInGame->StartPauseMenu();
    EasePause(true);
}

void GameManager::SetPaused(bool flag) {
    state.inGameMenu = flag;
    if (flag) {
        SaveGame();
        if (state.menuInGame)
            state.menuInGame->StartPauseMenu();
    }
    EasePause(flag);
}

void GameManager::SetPerkMenu(bool flag) {
    state.inGameMenu = false;
    if (flag && state.menuInGame)
        state.menuInGame->StartPerkMenu();
    EasePause(flag);
}

void GameManager::SetActive(bool active) {
    if (!active) {
        std::fill(keysDown, keysDown + 4, false);
        SaveGame();
    }
    if (!state.paused)
        Pause();
}

} // namespace KrellixAI
