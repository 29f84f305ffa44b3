/*
 * Update alone moves the clock; Render works out the whole picture from that time through the two
 * static functions, and the timeout and a touch share one way out.
 */
#include "game/job/EndGameJob.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "game/job/IntermediateJob.h"
#include "game/services/Shell.h"

#include <algorithm>

namespace KrellixAI {

EndGameJob::EndGameJob(Shell* shell) : shell(shell) {}

void EndGameJob::Initialize() {
    if (Vorn::g_assetDict)
        plate = Vorn::g_assetDict->Get<Vorn::Surface>("plate/end.@linear");
}

void EndGameJob::StartBonusLevel() {
    // Stored before the switch because a GameplayJob reads this setting when it starts, to choose
    // its cut-scene and event name.
    Settings::Set(RegistryKeys::kStoryLevel, kBonusStoryLevel);
    if (shell)
        shell->SwitchJob(new IntermediateJob(shell, kBonusMap));
}

void EndGameJob::Update(float dt) {
    elapsed += dt;
    if (elapsed > 9)
        StartBonusLevel();
}

void EndGameJob::OnTouchDown(int, int, int) {
    if (elapsed > 8)
        StartBonusLevel();
}

float EndGameJob::PanOffset(float t, float overflow) {
    if (t < 4)
        return -overflow;
    // Meets both neighbours without a jump: with an overflow of 200 it gives -200 at 4 s, -100 at
    // 6 s and 0 at 8 s.
    if (t <= 8)
        return overflow * ((t - 4) * 0.25f - 1);
    return 0;
}

int EndGameJob::FadeAlpha(float t) {
    if (t >= 1.25f)
        return 0;
    // The clamp matters below 0.25 s, where the product passes 255 (318 at time 0); 0.75 s gives
    // 127.
    return std::clamp(int((1.25f - t) * 255), 0, 255);
}

void EndGameJob::Render(Vorn::Surface* target) {
    if (elapsed < 0.25f) {
        target->Clear(0);
        return;
    }
    // The width test keeps the scale below from dividing by zero.
    if (plate && plate->width > 0) {
        float s = float(target->width) / float(plate->width);
        // Fitted to the width, a 1000 by 1000 plate on an 800 by 600 target has scale 0.8 and
        // overflow 200.
        float overflow = s * float(plate->height) - float(target->height);
        target->BlitRotated(plate, 0, PanOffset(elapsed, overflow), 0, Vector<float>(s, s), Vector<float>(0, 0), 0,
                            Vorn::Rect{0, 0, plate->width, plate->height});
    }
    if (int alpha = FadeAlpha(elapsed))
        target->FillRectangle(float(target->clip.x), float(target->clip.y), float(target->clip.x + target->clip.w),
                              float(target->clip.y + target->clip.h), Vorn::Color{0, 0, 0, std::uint8_t(alpha)});
}

} // namespace KrellixAI
