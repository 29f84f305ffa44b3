#pragma once
// Vorn::MemPixelData: plain CPU pixels (kind 1), what image loaders fill with formats PF_A8 to PF_RGBA8888.
// Rows run top to bottom, pitch = width x bytes per pixel, no gaps. One thread at a time.
//
// The buffer has room (capacity) for the image padded to power-of-two sides, the texture it nearly always
// becomes: the texture conversion then takes the buffer over and pads it in place, with no second image-sized
// buffer and no copy.

#include "engine/graphics/pixeldata/PixelData.h"

namespace Vorn {

class MemPixelData : public PixelData {
public:
    // A buffer of width x height pixels, not cleared. Formats that are not flat arrays get pitch 0 and no bytes;
    // a negative or oversized request gives an empty 0 x 0 image and a console line.
    MemPixelData(int width, int height, PixelFormat format);
    // A copy of the source's size, pitch, format and pitch x height bytes of its pixels.
    explicit MemPixelData(PixelData* source);
    // An RGB888 image from a text picture: "w h colours cpp", one line per colour ("k\tc #RRGGBB", key of cpp
    // characters), then h lines of w keys. An unknown key or a short line gives black pixels.
    explicit MemPixelData(const char** lines);
    ~MemPixelData() override;

    uint8_t* GetData() override { return data; }
    const uint8_t* GetData() const override { return data; }
    void ReleaseData() override;

    // Gives up the buffer (allocated with new[]) to the caller: afterwards data is null, as after ReleaseData.
    uint8_t* TakeData();

    uint8_t* data = nullptr;
    size_t capacity = 0; // bytes allocated at data (at least pitch x height)

private:
    void Allocate(int width, int height, int format);
};

} // namespace Vorn
