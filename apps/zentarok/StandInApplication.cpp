/*
 * Touch handlers keep a map of the touches that are down. Render reads it each frame, painting the
 * background first so the markers lie on top.
 */
#include "StandInApplication.h"

#include "engine/application/console/DebugOverlay.h"
#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "engine/graphics/surface/Surface.h"

StandInApplication::StandInApplication() : PlaybookApplication(0) {}

void StandInApplication::Initialize() {
    Vorn::g_applicationName = "Zentarok";
    Vorn::g_registry = new Vorn::Registry();
    Vorn::DebugOverlay::Create();
}

void StandInApplication::BackgroundColor(long frame, std::uint8_t rgb[3]) {
    // A new colour every drawn frame for 64 frames, so a screenshot tells which frame it shows.
    long step = frame % 64;
    // Step runs 0 to 63, so red climbs from 32 to 221 and blue falls from 224 to 35, both within a
    // byte.
    rgb[0] = std::uint8_t(32 + step * 3);
    rgb[1] = std::uint8_t(96);
    rgb[2] = std::uint8_t(224 - step * 3);
}

void StandInApplication::OnTouchMove(int x, int y, int id) {
    // A move for an id not in the map is dropped; indexing would add a marker without a touch
    // down.
    auto found = touches.find(id);
    if (found != touches.end())
        found->second = {x, y};
}

void StandInApplication::OnKeyDown(int key) { Vorn::ConsolePrint("stand-in: key %d", key); }

void StandInApplication::Render(Vorn::Surface* target) {
    std::uint8_t rgb[3];
    BackgroundColor(framesDrawn++, rgb);
    target->Clear(Vorn::Color{rgb[0], rgb[1], rgb[2], 255});
    const float half = kMarkerSize / 2.0f;
    for (const auto& [id, point] : touches) {
        // The unsigned cast keeps the index within 0 to 3 for negative ids too: -1 gives 3.
        const std::uint8_t* c = kMarkerColors[unsigned(id) % 4];
        target->FillRectangle(point.x - half, point.y - half, point.x + half, point.y + half,
                              Vorn::Color{c[0], c[1], c[2], 255});
    }
}
