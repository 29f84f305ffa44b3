// Keeps every loader of the engine in a program that uses the framework: each loader's file registers itself, and
// this table names their registrations so the linker cannot drop them from the static library.
#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

extern const bool g_imageLoaderRegistered_PngImageLoader;
extern const bool g_imageLoaderRegistered_JpegImageLoader;
extern const bool g_imageLoaderRegistered_RLEImageLoader;
extern const bool g_imageLoaderRegistered_ImageLoader565;
extern const bool g_imageLoaderRegistered_DdsImageLoader;
extern const bool g_imageLoaderRegistered_PvrImageLoader;
extern const bool g_imageLoaderRegistered_EtcImageLoader;
extern const bool g_imageLoaderRegistered_PvrPlusImageLoader;
extern const bool g_imageLoaderRegistered_JpgaImageLoader;
extern const bool g_imageLoaderRegistered_AnimImageLoader;

const bool* const g_standardImageLoaders[] = {
    &g_imageLoaderRegistered_PngImageLoader,  &g_imageLoaderRegistered_JpegImageLoader,
    &g_imageLoaderRegistered_RLEImageLoader,  &g_imageLoaderRegistered_ImageLoader565,
    &g_imageLoaderRegistered_DdsImageLoader,  &g_imageLoaderRegistered_PvrImageLoader,
    &g_imageLoaderRegistered_EtcImageLoader,  &g_imageLoaderRegistered_PvrPlusImageLoader,
    &g_imageLoaderRegistered_JpgaImageLoader, &g_imageLoaderRegistered_AnimImageLoader, nullptr};

} // namespace Vorn
