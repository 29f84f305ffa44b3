#pragma once
// VibraController: the game's vibration effects, enabled by "/krellix/settings/vibra" and "/internal/vibra".
// The constructor makes it the global instance. Only what the shell calls exists yet; the effects table, the
// platform rumble and the Lua class come with the player-interface work. Main thread only.

#include "engine/base/RefCounter.h"

namespace Vorn {
class Lua;
}

class VibraController : public Vorn::RefCounter {
public:
    VibraController();
    ~VibraController() override;

    static VibraController* GetInstance() { return s_instance; }
    void PlayVfx(int id) {}
    void StopVibration() {}
    static void RegisterLua(VibraController* controller, Vorn::Lua* lua) {}

private:
    static VibraController* s_instance;
};
