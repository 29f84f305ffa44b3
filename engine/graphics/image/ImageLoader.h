#pragma once
// Vorn::ImageLoader: turns an image file into a Vorn::Surface. One subclass per file format; a format is known by
// the file's first bytes, never by its name. The static functions choose the loader for an open file, load a
// surface from a file or a VFS path, and find which of several image files exists for a base name, preferring
// the compressed-texture formats the GPU accepts.
//
// Formats register themselves (ImageLoader::Format, see the loaders' .cpp files) with their place in the fixed
// probe order: 1 PNG, 2 JPEG, 3 XML animation, 4 CRLE, 5 C565, 6 DDS, 7 PVR (PVRTC), 8 PVR (ETC1), 9 PVR+, 10 JPGA.
// The framework itself knows none of them.
//
// Two families: row-streaming loaders (C565, PNG, JPEG, JPGA) implement ReadHeader, the size and format getters
// and ReadLine; whole-file loaders implement only LoadPixelData. Load wraps what LoadPixelData made in a new
// surface. A damaged file gives null and a line on the console, never a crash.
//
// Threads: any thread may load (loader threads do); a loader and its file are used by one thread. No GL call
// happens here: compressed blocks wait in a PixelDataGL for the render thread. The extension list is built once,
// under a lock, from the capabilities (Vorn::OpenGL::Init must have run before the first image lookup).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/pixeldata/PixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/vfs/File.h"

#include <cstdint>

namespace Vorn {

class Surface;

class ImageLoader : public RefCounter {
public:
    // One registered file format.
    struct Format {
        int order;                 // place in the probe order (1 = asked first)
        const char* name;          // for messages: "PNG", "DDS", ...
        bool (*probe)(File* file); // reads from the current position; false for null or short files
        ImageLoader* (*create)();  // a new loader with no file
    };
    // Adds a format to the table (called during static initialisation by each loader's file).
    static bool RegisterFormat(const Format& format);

    ImageLoader() = default;
    ~ImageLoader() override = default;

    // The whole load: a new surface (count 0) on what LoadPixelData made, or null.
    virtual Surface* Load();
    // The image as pixel data (count 0), or null: memory or run-length pixels, compressed blocks in a texture,
    // or a colour-plus-alpha composite. Reads `file` from its current position.
    virtual PixelData* LoadPixelData();

    // Row-streaming loaders: prepares the decoder and fills width, height and format; true on success.
    virtual bool ReadHeader() { return false; }
    virtual int GetWidth() { return 0; }
    virtual int GetHeight() { return 0; }
    virtual PixelFormat GetFormat() { return PF_NONE; }
    // Decodes the next row into row (width x bytes per pixel bytes); false when the data is damaged or short.
    virtual bool ReadLine(uint8_t* row) { return false; }

    void SetFile(File* f) { file = f; }
    File* GetFile() const { return file.Get(); }

    // --- static entry points --------------------------------------------------------------------------------
    // Null-terminated extensions (no dot), most preferred first: "dds" (dxtc), "etc+" (etc), "pvr+" (pvr),
    // "etc" (etc), "pvr" (pvr), "png", "jpga", "jpg". Built once from the capabilities.
    static const char** GetExtensions();
    // The list GetExtensions builds for given flags (up to 9 entries with the null).
    static void BuildExtensions(bool dxtc, bool etc, bool pvr, const char* out[9]);
    // A new loader for the first format whose probe accepts the file (rewound before each probe), or null;
    // its file is not set.
    static ImageLoader* CreateLoader(File* file);
    static bool IsSupported(File* file);
    // CreateLoader, then the file is rewound and attached to the loader.
    static ImageLoader* CreateForFile(File* file);
    // A new surface (count 0) from the file or VFS path, or null.
    static Surface* LoadSurface(File* file);
    static Surface* LoadSurface(const NarrowString& path);
    // The image's pixel data without a surface (tools, tests): no texture conversion happens.
    static PixelData* LoadPixels(File* file);
    // base + the first extension whose file opens; empty when none does.
    static NarrowString FindImageFile(const NarrowString& base);

    // Decode compressed textures in software even when the GPU accepts them (tools that need CPU pixels).
    static void SetSoftwareDecoding(bool on);
    // Whether the GPU takes this compressed family as it is (and software decoding is not forced).
    static bool UseGpuDxt();
    static bool UseGpuEtc();
    static bool UseGpuPvrtc();

    // Largest side accepted from any header; larger images are refused as implausible.
    static constexpr int kMaxSide = 16384;
    // Largest pixel count: a few header bytes must not make the loader allocate more than 256 MiB of pixels.
    static constexpr int64_t kMaxPixels = 64 << 20;
    // True when width x height is a plausible image (1 .. kMaxSide each, at most kMaxPixels); else a console line
    // naming `what`.
    static bool CheckSize(int width, int height, const char* what);

protected:
    // The common shape of a row-streaming load: ReadHeader, memory pixels, ReadLine per row.
    PixelData* LoadRows();

    SmartPtr<File> file;
};

// Reads exactly `count` bytes; false on a short read.
bool ReadExactly(File* file, void* buffer, int count);
inline uint32_t ReadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Registers a loader class with a static Probe(File*) at its place in the probe order.
#define VORN_REGISTER_IMAGE_LOADER(order, name, Class)                                                        \
    extern const bool g_imageLoaderRegistered_##Class;                                                        \
    const bool g_imageLoaderRegistered_##Class = ::Vorn::ImageLoader::RegisterFormat(                         \
        ::Vorn::ImageLoader::Format{order, name, &Class::Probe, []() -> ::Vorn::ImageLoader* { return new Class; }})

// Every program that includes this header keeps the engine's standard loaders linked in (they sit in a static
// library and would otherwise be dropped, since nothing calls them by name).
extern const bool* const g_standardImageLoaders[];
#ifndef VORN_IMAGE_LOADER_FRAMEWORK_ONLY
[[gnu::used]] static const void* const s_standardImageLoadersAnchor = &g_standardImageLoaders;
#endif

} // namespace Vorn
