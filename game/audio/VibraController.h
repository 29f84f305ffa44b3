#pragma once
// VibraController: the game's vibration requests, turned into Vibrate and StopVibration of the engine application
// it was handed (the device layer's motor: a game controller's rumble, or recorded requests headless). It applies
// the player's setting "/krellix/settings/vibra" (off until the setting's watch first fires) and a gain, plays the
// named effects of the table "Vfx", and runs pulse loops: StartVibrationLoop gives the first pulse at once and
// Update, called once per frame with the frame time, gives the rest one period (pulse + pause) apart.
//
// One instance for the run, made by the application after the audio manager and handed on as Services::vibration;
// GetInstance returns the one made last; the states that bind it are handed theirs.
// Main thread only; the setting's watch may run on the start-up loader thread and writes only the enabled flag.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lunar.h"

#include <atomic>

namespace Vorn {
class AbstractApp;
class Lua;
class Registry;
class RegistryKey;
}

namespace KrellixAI {

class VibraController : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    // The "Vfx" ids.
    enum VfxId : int { VFX_MENU_SELECT_ITEM = 0, VFX_PLAYER_COLLECT_ITEM = 1, VFX_PLAYER_HIT = 2, kVfxCount = 3 };
    struct Effect {
        float duration;   // seconds
        float intensity;
    };
    static const Effect kEffects[kVfxCount];

    // No device: the requests go nowhere (tests of the loops and the setting).
    VibraController();
    // device (not owned, outlives the controller) receives the requests; default intensity and gain 1 unless given.
    explicit VibraController(Vorn::AbstractApp* device, float defaultIntensity = 1.0f, float gain = 1.0f);
    // Stops any loop and asks the device to stop.
    ~VibraController() override;

    static VibraController* GetInstance() { return s_instance; }

    // When enabled: the device vibrates for duration at intensity x gain.
    void Vibrate(float duration, float intensity);
    void Vibrate(float duration) { Vibrate(duration, defaultIntensity); }
    // When enabled: the effect's duration and intensity x gain. Ids outside the table are ignored.
    void PlayVfx(int id);
    // Nothing while a loop runs or for a count of 0. A negative count pulses until StopVibration.
    void StartVibrationLoop(float pulse, float pause, int count);
    // One step of a running loop, dt seconds after the last.
    void Update(float dt);
    // Ends any loop and asks the device to stop, enabled or not.
    void StopVibration();
    // Only asks the device to stop.
    void StopDeviceVibration();

    bool IsEnabled() const { return enabled.load(std::memory_order_relaxed); }
    bool IsLooping() const { return remaining != 0; }

    // The watch of "/krellix/settings/vibra" (user is the controller).
    static void OnVibraSettingChanged(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key);

    // Lua: the class "VibraController" (global object VibraController) and the table "Vfx".
    static void RegisterLua(VibraController* controller, Vorn::Lua* lua);
    static const char className[];
    static const Vorn::Lunar<VibraController>::MethodEntry methods[];
    int LuaStartLoop(lua_State* L);
    int LuaStartVfx(lua_State* L);
    int LuaStop(lua_State* L);

private:
    Vorn::AbstractApp* device = nullptr;
    float defaultIntensity = 1.0f;
    float gain = 1.0f;
    float pulse = 0.0f;
    float pause = 0.0f;
    float countdown = 0.0f;
    float loopIntensity = 0.0f;
    int remaining = 0;
    std::atomic<bool> enabled{false};
    // The registry the watch was registered with; it is removed from it again on destruction.
    Vorn::SmartPtr<Vorn::Registry> watchedRegistry;

    static VibraController* s_instance;
};

} // namespace KrellixAI
