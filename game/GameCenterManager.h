#pragma once
// GameCenterManager: the facade of score and social services. None exists on the desktop: the facade is made on
// first use and its operations do nothing. Main thread only.

namespace Vorn {
class Lua;
}

class GameCenterManager {
public:
    static GameCenterManager* GetInstance();
    static void Destroy();

    void Initialize() {}
    static void RegisterLua(GameCenterManager* manager, Vorn::Lua* lua) {}
};
