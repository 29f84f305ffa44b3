#include "StandInApplication.h"

#include "engine/base/Console.h"
#include "engine/graphics/playbook/PlaybookSurface.h"

#include <GLES2/gl2.h>

StandInApplication::StandInApplication() : PlaybookApplication(0) {}

void StandInApplication::BackgroundColor(long frame, std::uint8_t rgb[3]) {
    // Three phases apart, so every frame of a short run has its own colour.
    long step = frame % 64;
    rgb[0] = std::uint8_t(32 + step * 3);
    rgb[1] = std::uint8_t(96);
    rgb[2] = std::uint8_t(224 - step * 3);
}

void StandInApplication::OnTouchMove(int x, int y, int id) {
    auto found = touches.find(id);
    if (found != touches.end())
        found->second = {x, y};
}

void StandInApplication::OnKeyDown(int key) { Vorn::ConsolePrint("stand-in: key %d", key); }

void StandInApplication::Render(Vorn::PlaybookSurface* target) {
    int width = target->GetWidth();
    int height = target->GetHeight();
    std::uint8_t rgb[3];
    BackgroundColor(framesDrawn++, rgb);
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Markers are scissored clears: no shader needed. GL's y axis runs upwards.
    for (const auto& [id, point] : touches) {
        const std::uint8_t* color = kMarkerColors[unsigned(id) % 4];
        int half = kMarkerSize / 2;
        glScissor(point.x - half, height - (point.y + half), kMarkerSize, kMarkerSize);
        glClearColor(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glScissor(0, 0, width, height);
}
