#include "game/audio/VibraController.h"

#include "engine/application/AbstractApp.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"

namespace KrellixAI {

VibraController* VibraController::s_instance = nullptr;

const VibraController::Effect VibraController::kEffects[kVfxCount] = {
    {1.0f, 1.0f},   // VFX_MENU_SELECT_ITEM
    {1.0f, 1.0f},   // VFX_PLAYER_COLLECT_ITEM
    {1.0f, 1.0f},   // VFX_PLAYER_HIT
};

namespace {

constexpr const char* kVibraSetting = RegistryKeys::kVibra.path;

} // namespace

VibraController::VibraController() : VibraController(nullptr) {}

VibraController::VibraController(Vorn::AbstractApp* device, float defaultIntensity, float gain)
    : device(device), defaultIntensity(defaultIntensity), gain(gain) {
    s_instance = this;
    watchedRegistry = Vorn::g_registry;
    if (watchedRegistry)
        watchedRegistry->RegisterCallback(kVibraSetting, &VibraController::OnVibraSettingChanged, this,
                                          "VibraController", __FILE__, __LINE__);
}

VibraController::~VibraController() {
    // The registry outlives the controller; a watch left behind would reach freed memory.
    if (watchedRegistry)
        watchedRegistry->UnregisterCallback(kVibraSetting, &VibraController::OnVibraSettingChanged, this);
    remaining = 0;
    StopDeviceVibration();
    if (s_instance == this)
        s_instance = nullptr;
}

void VibraController::Vibrate(float duration, float intensity) {
    if (IsEnabled() && device)
        device->Vibrate(duration, intensity * gain);
}

void VibraController::PlayVfx(int id) {
    if (id < 0 || id >= kVfxCount)
        return;
    Vibrate(kEffects[id].duration, kEffects[id].intensity);
}

void VibraController::StartVibrationLoop(float pulseSeconds, float pauseSeconds, int count) {
    if (remaining != 0 || count == 0)
        return;
    pulse = pulseSeconds;
    pause = pauseSeconds;
    loopIntensity = defaultIntensity;
    remaining = count - 1;
    countdown = pulse + pause;
    Vibrate(pulse, loopIntensity);
}

void VibraController::Update(float dt) {
    if (remaining == 0)
        return;
    if (countdown > dt) {
        countdown -= dt;
        return;
    }
    --remaining;
    if (remaining == 0) {
        countdown = 0.0f;
        return;
    }
    Vibrate(pulse, loopIntensity);
    // The overshoot of this step is carried into the next period.
    countdown = pulse + countdown + pause - dt;
}

void VibraController::StopVibration() {
    remaining = 0;
    StopDeviceVibration();
}

void VibraController::StopDeviceVibration() {
    if (device)
        device->StopVibration();
}

void VibraController::OnVibraSettingChanged(void* user, const Vorn::NarrowString& path, Vorn::RegistryKey* key) {
    auto* controller = static_cast<VibraController*>(user);
    // The watch hears every key that starts with the setting's path; only the setting itself counts.
    if (!controller || !key || path != kVibraSetting)
        return;
    // Any non-zero value counts as on, whatever type the key was stored with.
    controller->enabled = key->GetRaw().raw != 0;
}

} // namespace KrellixAI
