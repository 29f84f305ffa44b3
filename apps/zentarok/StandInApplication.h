#pragma once
// A stand-in for the game's application class until the game exists: it proves the whole road from device to
// frame. Each frame it clears the screen to a colour that cycles with the frame count and draws a square
// marker (40 x 40 pixels) at every touch that is down; touch id n is drawn in kMarkerColors[n % 4]. While
// unfocused the base pauses it, so nothing changes on screen. It makes the registry and the developer console
// (the tilde key opens it). Main thread only.

#include "engine/application/playbook/PlaybookApplication.h"

#include <cstdint>
#include <map>

class StandInApplication : public Vorn::PlaybookApplication {
public:
    static constexpr int kMarkerSize = 40;
    static constexpr std::uint8_t kMarkerColors[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

    StandInApplication();

    // The background of the n-th drawn frame (red, green, blue).
    static void BackgroundColor(long frame, std::uint8_t rgb[3]);

    void Initialize() override;
    void Render(Vorn::Surface* target) override;
    void OnTouchDown(int x, int y, int id) override { touches[id] = {x, y}; }
    void OnTouchMove(int x, int y, int id) override;
    void OnTouchUp(int x, int y, int id) override { touches.erase(id); }
    void OnKeyDown(int key) override;

private:
    struct Point {
        int x, y;
    };
    std::map<int, Point> touches;
    long framesDrawn = 0;
};
