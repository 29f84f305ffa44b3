/*
 * Keeps the sorted table of formats and runs the path from an open file to pixels. CreateLoader
 * probes the formats in turn, CreateForFile rewinds the file and attaches it, and LoadSurface or
 * LoadPixels then calls the loader's virtual methods. LoadRows serves the row-streaming subclasses
 * by driving ReadHeader, the getters and ReadLine in that order. Shared state is the format table,
 * the extension list built once, and an atomic switch that forces software decoding.
 */
#define VORN_IMAGE_LOADER_FRAMEWORK_ONLY
#include "engine/graphics/image/ImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/vfs/Vfs.h"

#include <memory>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace Vorn {

namespace {

// Filled during static initialisation (one thread), read-only afterwards.
std::vector<ImageLoader::Format>& Formats() {
    // A function-local static exists from its first use, so loaders in other source files can
    // register whatever the order of static initialisation.
    static std::vector<ImageLoader::Format> formats;
    return formats;
}

std::atomic<bool> s_softwareDecoding{false};

} // namespace

bool ImageLoader::RegisterFormat(const Format& format) {
    std::vector<Format>& formats = Formats();
    // Insertion keeps the table sorted: adding order 6 to 1, 5, 8 puts it before 8. Equal orders
    // stay in registration order.
    auto at = std::upper_bound(formats.begin(), formats.end(), format,
                               [](const Format& a, const Format& b) { return a.order < b.order; });
    formats.insert(at, format);
    return true;
}

bool ReadExactly(File* file, void* buffer, int count) {
    // A count of zero succeeds even without a file; a negative count fails.
    if (count == 0)
        return true;
    return file && count > 0 && file->Read(buffer, count) == count;
}

bool ImageLoader::CheckSize(int width, int height, const char* what) {
    // The product limit is tighter than the two sides together: 16384 x 4096 just passes, 16384 x
    // 4097 does not.
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide &&
        int64_t(width) * height <= kMaxPixels)
        return true;
    ConsolePrint("%s image: implausible size %i x %i", what, width, height);
    return false;
}

Surface* ImageLoader::Load() {
    SmartPtr<PixelData> pixels = LoadPixelData();
    if (!pixels)
        return nullptr;
    return new Surface(pixels.Get());
}

PixelData* ImageLoader::LoadPixelData() { return nullptr; }

PixelData* ImageLoader::LoadRows() {
    if (!ReadHeader())
        return nullptr;
    // The getters are valid only after ReadHeader. A subclass that leaves them at their defaults
    // reports 0 x 0 and is refused below.
    const int width = GetWidth(), height = GetHeight();
    const PixelFormat format = GetFormat();
    if (!CheckSize(width, height, "Streamed") || BytesPerPixel(format) == 0)
        return nullptr;
    std::unique_ptr<MemPixelData> pixels(new MemPixelData(width, height, format));
    uint8_t* row = pixels->GetData();
    if (!row)
        return nullptr;
    // Rows advance by the buffer's pitch, not by width; one bad row drops the whole image.
    for (int y = 0; y < height; ++y, row += pixels->pitch) {
        if (!ReadLine(row))
            return nullptr;
    }
    return pixels.release();
}

// With etc alone the list is etc+, etc, png, jpga, jpg, null. All three flags give eight names and
// the null, which fills out exactly.
void ImageLoader::BuildExtensions(bool dxtc, bool etc, bool pvr, const char* out[9]) {
    int n = 0;
    if (dxtc)
        out[n++] = "dds";
    if (etc)
        out[n++] = "etc+";
    if (pvr)
        out[n++] = "pvr+";
    if (etc)
        out[n++] = "etc";
    if (pvr)
        out[n++] = "pvr";
    out[n++] = "png";
    out[n++] = "jpga";
    out[n++] = "jpg";
    out[n] = nullptr;
}

const char** ImageLoader::GetExtensions() {
    static const char* list[9];
    static std::once_flag once;
    // Software decoding is not consulted, so switching it does not change which file FindImageFile
    // prefers.
    std::call_once(once, [] {
        const GLCaps& caps = OpenGL::GetCaps();
        BuildExtensions(caps.dxtc, caps.etc, caps.pvr, list);
    });
    return list;
}

ImageLoader* ImageLoader::CreateLoader(File* file) {
    if (!file)
        return nullptr;
    for (const Format& format : Formats()) {
        // The previous probe has moved the position, so each one needs its own rewind.
        if (!file->Seek(0, SeekableStream::kSeekSet))
            continue;
        if (format.probe(file))
            return format.create();
    }
    return nullptr;
}

bool ImageLoader::IsSupported(File* file) {
    // The smart pointer frees the trial loader on return.
    SmartPtr<ImageLoader> loader = CreateLoader(file);
    return loader.Get() != nullptr;
}

ImageLoader* ImageLoader::CreateForFile(File* file) {
    ImageLoader* loader = CreateLoader(file);
    if (!loader)
        return nullptr;
    // Probing consumed the first bytes, and the loader reads its header from the current position.
    if (!file->Seek(0, SeekableStream::kSeekSet)) {
        delete loader;
        return nullptr;
    }
    loader->file = file;
    return loader;
}

Surface* ImageLoader::LoadSurface(File* file) {
    SmartPtr<ImageLoader> loader = CreateForFile(file);
    if (!loader) {
        if (file)
            ConsolePrint("Image: the file is not an image format the engine reads");
        return nullptr;
    }
    return loader->Load();
}

Surface* ImageLoader::LoadSurface(const NarrowString& path) {
    SmartPtr<File> file = OpenFile(path.c_str());
    if (!file)
        return nullptr;
    Surface* surface = LoadSurface(file.Get());
    if (!surface)
        ConsolePrint("Image: \"%s\" did not load", path.c_str());
    return surface;
}

PixelData* ImageLoader::LoadPixels(File* file) {
    SmartPtr<ImageLoader> loader = CreateForFile(file);
    if (!loader)
        return nullptr;
    return loader->LoadPixelData();
}

NarrowString ImageLoader::FindImageFile(const NarrowString& base) {
    // The extensions carry no dot, so base must end with one: "logo." becomes "logo.png".
    for (const char** ext = GetExtensions(); *ext; ++ext) {
        NarrowString name = base + *ext;
        SmartPtr<File> file = OpenFile(name.c_str());
        if (file)
            return name;
    }
    return NarrowString();
}

// The UseGpu functions read the flag when called, so a change affects decisions made after it.
void ImageLoader::SetSoftwareDecoding(bool on) { s_softwareDecoding.store(on); }
bool ImageLoader::UseGpuDxt() { return OpenGL::GetCaps().dxtc && !s_softwareDecoding.load(); }
bool ImageLoader::UseGpuEtc() { return OpenGL::GetCaps().etc && !s_softwareDecoding.load(); }
bool ImageLoader::UseGpuPvrtc() { return OpenGL::GetCaps().pvr && !s_softwareDecoding.load(); }

} // namespace Vorn
