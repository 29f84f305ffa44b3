#pragma once
// Vorn::PixelData: the description of one image (size, format, pitch, colour key, texel size) and the base of
// its storages: memory (MemPixelData, kind 1), run-length (PixelDataRLE, kind 2), texture (PixelDataGL, kind 4)
// and colour-plus-alpha composite (PixelDataComposite, kind 5).
//
// Loader threads build pixel data and hand it to the main thread through a surface; one object is used by one
// thread at a time.

#include "engine/base/RefCounter.h"
#include "engine/graphics/pixeldata/PixelFormat.h"

#include <cstdint>

namespace Vorn {

class PixelData : public RefCounter {
public:
    enum Kind : int32_t { KIND_PLAIN = 0, KIND_MEMORY = 1, KIND_RLE = 2, KIND_TEXTURE = 4, KIND_COMPOSITE = 5 };

    PixelData() = default;
    // Copies the description (size, pitch, format, colour key, texel size); the copy is a new, unowned plain object.
    PixelData(const PixelData& other)
        : RefCounter(), width(other.width), height(other.height), pitch(other.pitch), format(other.format),
          colourKey{other.colourKey[0], other.colourKey[1], other.colourKey[2], other.colourKey[3]},
          texelWidth(other.texelWidth), texelHeight(other.texelHeight), kind(KIND_PLAIN) {}
    PixelData& operator=(const PixelData&) = delete;
    ~PixelData() override = default;

    // The CPU pixels, or null; both overloads return the same pointer.
    virtual uint8_t* GetData() { return nullptr; }
    virtual const uint8_t* GetData() const { return nullptr; }
    // Frees the CPU pixels.
    virtual void ReleaseData() {}
    // Notes that the data was drawn or drawn into in this frame.
    virtual void MarkUsed() {}

    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t format = PF_NONE;
    uint8_t colourKey[4] = {255, 0, 255, 255};
    float texelWidth = 1.0f;
    float texelHeight = 1.0f;
    int32_t kind = KIND_PLAIN;
};

} // namespace Vorn
