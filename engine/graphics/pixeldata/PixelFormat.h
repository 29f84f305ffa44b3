#pragma once
// The engine's pixel formats and their constant table, shared by the whole renderer. Any thread.
//
// CPU layouts: PF_RGB888 is stored blue, green, red; PF_RGBA8888 blue, green, red, alpha; PF_RGB565 a native
// 16-bit word with red in the top five bits. Formats with 0 bytes per pixel are not flat arrays (run-length
// rows or compressed blocks). PF_NONE has no table row.

#include <cstdint>

namespace Vorn {

enum PixelFormat : int32_t {
    PF_A8 = 0,
    PF_RGB565 = 1,
    PF_RGB888 = 2,
    PF_RGBA8888 = 3,
    PF_RLE = 4,
    PF_DXT1 = 5,
    PF_DXT5 = 6,
    PF_PVRTC2_RGB = 7,
    PF_PVRTC2_RGBA = 8,
    PF_PVRTC4_RGB = 9,
    PF_PVRTC4_RGBA = 10,
    PF_ETC1 = 11,
    PF_NONE = 12,
};

constexpr int kPixelFormatCount = 12;

struct PixelFormatInfo {
    int32_t bytesPerPixel;
    int32_t bitsPerPixel;
    int32_t redBits;
    int32_t greenBits;
    int32_t blueBits;
    int32_t alphaBits;
};

extern const PixelFormatInfo g_pixelFormats[kPixelFormatCount];

inline bool IsValidPixelFormat(int format) { return format >= 0 && format < kPixelFormatCount; }
// 0 for formats outside the table.
inline int BytesPerPixel(int format) { return IsValidPixelFormat(format) ? g_pixelFormats[format].bytesPerPixel : 0; }
inline int AlphaBits(int format) { return IsValidPixelFormat(format) ? g_pixelFormats[format].alphaBits : 0; }

} // namespace Vorn
