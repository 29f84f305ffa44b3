#include "engine/graphics/pixeldata/PixelFormat.h"

namespace Vorn {

const PixelFormatInfo g_pixelFormats[kPixelFormatCount] = {
    {1, 8, 0, 0, 0, 8},   // PF_A8
    {2, 16, 5, 6, 5, 0},  // PF_RGB565
    {3, 24, 8, 8, 8, 0},  // PF_RGB888
    {4, 32, 8, 8, 8, 8},  // PF_RGBA8888
    {0, 32, 5, 6, 5, 5},  // PF_RLE
    {0, 24, 8, 8, 8, 0},  // PF_DXT1
    {0, 32, 8, 8, 8, 8},  // PF_DXT5
    {0, 32, 8, 8, 8, 0},  // PF_PVRTC2_RGB
    {0, 32, 8, 8, 8, 8},  // PF_PVRTC2_RGBA
    {0, 32, 8, 8, 8, 0},  // PF_PVRTC4_RGB
    {0, 32, 8, 8, 8, 8},  // PF_PVRTC4_RGBA
    {0, 32, 8, 8, 8, 0},  // PF_ETC1
};

} // namespace Vorn
