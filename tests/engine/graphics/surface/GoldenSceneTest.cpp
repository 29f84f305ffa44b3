// Scenes a person would look at, compared with golden PNGs under data/golden (written by the first run and
// checked by eye once): a sprite sheet drawn in several ways, rotated and mirrored sprites, lines and circles.

#include "tests/engine/graphics/surface/SurfaceTestSupport.h"

#include <cmath>

using namespace Vorn;
using namespace VornTest;

namespace {

// A 16 x 16 arrow pointing right: a yellow-to-red shaft and head on transparent ground, so rotation and
// mirroring are easy to see.
SmartPtr<Surface> Arrow() {
    SmartPtr<MemPixelData> image = new MemPixelData(16, 16, PF_RGBA8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = image->GetData() + (y * 16 + x) * 4;
            bool shaft = x < 10 && y >= 6 && y < 10;
            bool head = x >= 10 && std::abs(y - 8) < 16 - x;
            bool on = shaft || head || (x < 2 && y < 4); // a notch at the top-left marks the image's corner
            p[0] = 30;
            p[1] = uint8_t(240 - x * 12);
            p[2] = 255;
            p[3] = on ? 255 : 0;
        }
    return new Surface(image.Get());
}

// Four 16 x 16 frames side by side: disc, ring, cross, checker, each in its own colour.
SmartPtr<Surface> Sheet() {
    SmartPtr<MemPixelData> image = new MemPixelData(64, 16, PF_RGBA8888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) {
            int frame = x / 16, fx = x % 16;
            float dx = float(fx) - 7.5f, dy = float(y) - 7.5f, d = std::sqrt(dx * dx + dy * dy);
            bool on = frame == 0 ? d < 7 : frame == 1 ? (d < 7.5f && d > 4.5f)
                    : frame == 2 ? (std::abs(dx) < 2 || std::abs(dy) < 2) : ((fx / 4 + y / 4) % 2 == 0);
            static const uint8_t colours[4][3] = {{255, 80, 40}, {60, 220, 90}, {80, 120, 255}, {240, 240, 240}};
            uint8_t* p = image->GetData() + (y * 64 + x) * 4;
            p[0] = colours[frame][2];
            p[1] = colours[frame][1];
            p[2] = colours[frame][0];
            p[3] = on ? 255 : 0;
        }
    return new Surface(image.Get());
}

class GoldenScene : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        if (IsSkipped())
            return;
        scene = new Surface(128, 96, PF_RGBA8888);
        scene->FillRectangle(0, 0, 128, 96, Color{20, 24, 40, 255});
    }
    void TearDown() override {
        scene = nullptr;
        SurfaceTest::TearDown();
    }
    void Check(const char* name) {
        std::vector<uint8_t> pixels = ReadTarget(static_cast<PixelDataGL*>(scene->GetPixelData()), 128, 96);
        ExpectGolden(name, pixels, 128, 96);
    }
    SmartPtr<Surface> scene;
};

} // namespace

TEST_F(GoldenScene, SpriteSheet) {
    SmartPtr<Surface> sheet = Sheet();
    for (int frame = 0; frame < 4; ++frame) {
        Rect r{frame * 16, 0, 16, 16};
        scene->Blit(float(8 + frame * 28), 8, sheet, r);
        scene->BlitColored(float(8 + frame * 28), 32, Color{255, 200, 120, 255}, sheet, r);
        sheet->alpha = 140;
        scene->Blit(float(8 + frame * 28), 56, sheet, r);
        sheet->alpha = 255;
        scene->BlitAdditive(float(14 + frame * 28), 62, sheet, r);
    }
    scene->Blit(0, 80, sheet, Rect{0, 0, 64, 16});
    Check("sprite_sheet");
}

TEST_F(GoldenScene, RotatedSprites) {
    SmartPtr<Surface> arrow = Arrow();
    Rect all{0, 0, 16, 16};
    for (int i = 0; i < 8; ++i)
        scene->BlitRotated(arrow, float(16 + (i % 4) * 32), float(16 + (i / 4) * 32), float(i) * 0.785398f,
                           Vector<float>(1, 1), Vector<float>(8, 8), 0, all);
    for (int m = 0; m < 4; ++m)
        scene->BlitRotated(arrow, float(8 + m * 32), 72, 0, Vector<float>(1, 1), Vector<float>(0, 0), uint8_t(m), all);
    scene->BlitRotatedAdditive(arrow, 120, 88, 3.14159f, Vector<float>(0.5f, 0.5f), Vector<float>(0, 0), 0, all);
    Check("rotated_sprites");
}

TEST_F(GoldenScene, LinesAndCircles) {
    scene->DrawRectangle(4, 4, 124, 92, Color{255, 255, 255, 255});
    for (int i = 0; i < 8; ++i)
        scene->DrawLine(10, 10, float(10 + i * 14), 60, Color{uint8_t(255 - i * 25), uint8_t(i * 30), 200, 255});
    scene->DrawHorizontalLine(10, 118, 70.5f, Color{255, 255, 0, 255});
    scene->DrawVerticalLine(118.5f, 10, 70, Color{0, 255, 255, 255});
    scene->FillCircle(90, 40, 20, Color{200, 60, 60, 255});
    scene->DrawCircle(90, 40, 24, Color{255, 255, 255, 255});
    scene->FillCircle(30, 80, 8, Color{60, 200, 60, 160});
    scene->FillRectangle(40, 74, 70, 88, Color{60, 60, 255, 128});
    scene->DrawCircle(55, 81, 10, Color{255, 200, 0, 255});
    Check("lines_and_circles");
}
