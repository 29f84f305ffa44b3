#pragma once
// Shared pieces of the surface tests: a fixture with a render-texture target, generated source images and
// golden-image comparison (tests/support/GoldenImage.h).

#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/support/GoldenImage.h"

#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VornTest {

// An RGB888 image whose pixel (x, y) is red 30x + 15, green 30y + 15, blue `blue` (x, y below 8).
inline Vorn::SmartPtr<Vorn::Surface> Gradient(int w, int h, uint8_t blue = 77) {
    Vorn::SmartPtr<Vorn::MemPixelData> image = new Vorn::MemPixelData(w, h, Vorn::PF_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image->GetData() + (y * w + x) * 3;
            p[0] = blue;
            p[1] = uint8_t(30 * y + 15);
            p[2] = uint8_t(30 * x + 15);
        }
    return new Vorn::Surface(image.Get());
}

inline std::vector<uint8_t> GradientColour(int x, int y, uint8_t blue = 77) {
    return {uint8_t(30 * x + 15), uint8_t(30 * y + 15), blue, 255};
}

// A surface of one colour (RGBA8888 pixels given red, green, blue, alpha).
inline Vorn::SmartPtr<Vorn::Surface> Plain(int w, int h, std::vector<uint8_t> rgba) {
    Vorn::SmartPtr<Vorn::MemPixelData> image = new Vorn::MemPixelData(w, h, Vorn::PF_RGBA8888);
    for (int i = 0; i < w * h; ++i) {
        uint8_t* p = image->GetData() + i * 4;
        p[0] = rgba[2];
        p[1] = rgba[1];
        p[2] = rgba[0];
        p[3] = rgba[3];
    }
    return new Vorn::Surface(image.Get());
}

class SurfaceTest : public GraphicsTest {
protected:
    static constexpr int kSize = 32;

    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        target = new Vorn::Surface(kSize, kSize, Vorn::PF_RGBA8888);
        target->Clear(Vorn::Color{0, 0, 0, 255});
    }
    void TearDown() override {
        target = nullptr;
        GraphicsTest::TearDown();
    }

    std::vector<uint8_t> Pixels() {
        return ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), target->width, target->height);
    }
    std::vector<uint8_t> At(int x, int y) {
        std::vector<uint8_t> all = Pixels();
        size_t at = size_t(y * target->width + x) * 4;
        return std::vector<uint8_t>(all.begin() + long(at), all.begin() + long(at) + 4);
    }

    Vorn::SmartPtr<Vorn::Surface> target;
};

const std::vector<uint8_t> kBlack = {0, 0, 0, 0};

} // namespace VornTest
