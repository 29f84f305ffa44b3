#pragma once
// Vorn::AnimImageLoader: the image loader of XML frame animations (third in the probe order). A file that begins
// with the 19 bytes <?xml version="1.0" becomes a Vorn::AnimatedSurface.
//
// Description: any root with optional "loop" (boolean) and "script" (path of a Lua script that does the timing),
// and "frame" children in order, each with "image" (an image asset name, "@" options allowed) and "time"
// (milliseconds, "%i") required, and optional "x", "y" draw offsets. A file that is not XML, has no frames, a frame
// without its image or time, a negative time, an unreadable attribute or a frame image that does not load is
// refused (null and a console line). Animations that (through their frames) contain themselves are refused too.
//
// Threads: any (loader threads); one loader per file, as for every image loader.

#include "engine/graphics/image/ImageLoader.h"

namespace Vorn {

class AnimImageLoader : public ImageLoader {
public:
    static bool Probe(File* file);
    Surface* Load() override;
    // An animation has no pixel data of its own.
    PixelData* LoadPixelData() override { return nullptr; }
};

// Keeps the animation format linked into every program that includes this header.
extern const bool g_imageLoaderRegistered_AnimImageLoader;
[[gnu::used]] static const void* const s_animImageLoaderAnchor = &g_imageLoaderRegistered_AnimImageLoader;

} // namespace Vorn
