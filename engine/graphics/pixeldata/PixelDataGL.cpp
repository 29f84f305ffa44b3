/*
 * Prepares textures on the CPU, sends them to GL on demand and takes their GL objects away again.
 * A constructor settles the power-of-two sides, converts or reserves the pixels and leaves them in
 * an upload record, without a GL call. Upload turns that record into a texture and drops it unless
 * pixel data is kept; a later Upload without a record rebuilds one from size and format alone. A
 * locked registry of live objects lets ageing and shutdown reach them, and a second lock guards
 * the GL names left behind by objects destroyed away from the GL thread.
 */
#include "engine/graphics/pixeldata/PixelDataGL.h"

#include "engine/base/Console.h"
#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"
#include "engine/graphics/pixeldata/RLEDecoder.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>

namespace Vorn {

namespace {

// Beyond any GL_MAX_TEXTURE_SIZE of the devices we run on; keeps every byte count far from overflow.
constexpr int kMaxSide = 16384;

// Not recursive, and held while ReleaseAll and ReleaseUnused call ReleaseGL, so nothing reached
// from there may create or destroy a PixelDataGL: Register and the destructor take this same lock.
std::mutex s_registryLock;
std::set<PixelDataGL*>& Registry() {
    static std::set<PixelDataGL*>* registry = new std::set<PixelDataGL*>; // outlives every static texture
    return *registry;
}

std::mutex s_queueLock;
std::vector<PixelDataGL::QueuedNames> s_queued;
std::atomic<bool> s_keepPixelData{false};

// 300 gives 512, 512 stays 512, and 0 gives 1, so an empty image still has a 1 x 1 texture. The
// callers' limit of 16384 keeps the shift from overflowing.
int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// A side out of range becomes 0, not the nearest limit, so the image counts as empty and nothing
// is read from its source.
int ClampSide(int v, const char* what) {
    if (v < 0 || v > kMaxSide) {
        ConsolePrint("PixelDataGL: refused %s %i", what, v);
        return 0;
    }
    return v;
}

// Bytes of one compressed image, never less than one block (what glCompressedTexImage2D expects).
size_t BlockBytes(int format, int w, int h) {
    // Sides round up to whole 4 x 4 blocks: a 5 x 5 DXT1 image takes 2 x 2 blocks of 8 bytes, 32
    // in all. PVRTC has a larger minimum, 8 x 8 or 16 x 8 pixels, which is 32 bytes either way.
    // Uncompressed formats return 0, which callers take as "reserve no pixels".
    size_t bw = size_t((w + 3) / 4), bh = size_t((h + 3) / 4);
    switch (format) {
    case PF_DXT1:
    case PF_ETC1: return (bw > 0 ? bw : 1) * (bh > 0 ? bh : 1) * 8;
    case PF_DXT5: return (bw > 0 ? bw : 1) * (bh > 0 ? bh : 1) * 16;
    case PF_PVRTC4_RGB:
    case PF_PVRTC4_RGBA: return size_t(w < 8 ? 8 : w) * size_t(h < 8 ? 8 : h) / 2;
    case PF_PVRTC2_RGB:
    case PF_PVRTC2_RGBA: return size_t(w < 16 ? 16 : w) * size_t(h < 8 ? 8 : h) / 4;
    default: return 0;
    }
}

// Framebuffer 0 is the window's own and invalid_fbo means none was made; neither may be passed to
// GL for deletion.
void DeleteNames(GLuint texture, GLuint framebuffer) {
    if (framebuffer != PixelDataGL::invalid_fbo && framebuffer != 0)
        g_gl.DeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        g_gl.DeleteTextures(1, &texture);
}

} // namespace

// --- UploadInfo -------------------------------------------------------------------------------------------

PixelDataGL::UploadInfo::~UploadInfo() {
    // The record owns pixels unless source still exposes the same buffer, which is then left for
    // source to free. This body runs before the members are destroyed, so source can still be
    // asked here.
    if (pixels && !(source && source->GetData() == pixels))
        delete[] pixels;
}

// OpenGL ES 2.0 wants internalFormat equal to glFormat for uncompressed data, so those are set as
// pairs. PF_RLE counts as RGBA because its rows are decoded to four bytes per pixel before upload.
// PF_A8 takes the default branch.
void PixelDataGL::UploadInfo::SetFormat(int format) {
    glType = GL_UNSIGNED_BYTE;
    switch (format) {
    case PF_RGB565: internalFormat = glFormat = GL_RGB; glType = GL_UNSIGNED_SHORT_5_6_5; break;
    case PF_RGB888: internalFormat = glFormat = GL_RGB; break;
    case PF_RGBA8888:
    case PF_RLE: internalFormat = glFormat = GL_RGBA; break;
    case PF_DXT1: internalFormat = GL_COMPRESSED_RGB_S3TC_DXT1_EXT; glFormat = 0; break;
    case PF_DXT5: internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT; glFormat = 0; break;
    case PF_PVRTC2_RGB: internalFormat = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG; glFormat = 0; break;
    case PF_PVRTC2_RGBA: internalFormat = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG; glFormat = 0; break;
    case PF_PVRTC4_RGB: internalFormat = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG; glFormat = 0; break;
    case PF_PVRTC4_RGBA: internalFormat = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG; glFormat = 0; break;
    case PF_ETC1: internalFormat = GL_ETC1_RGB8_OES; glFormat = 0; break;
    default: internalFormat = glFormat = GL_ALPHA; break;
    }
}

// --- construction -----------------------------------------------------------------------------------------

PixelDataGL::PixelDataGL() { kind = KIND_TEXTURE; }

// Constructors call this last, so ageing on the GL thread never meets an object whose fields are
// still being filled by a loader thread.
void PixelDataGL::Register() {
    std::lock_guard<std::mutex> lock(s_registryLock);
    Registry().insert(this);
}

PixelDataGL::PixelDataGL(int w, int h, PixelFormat f) : PixelDataGL() {
    width = ClampSide(w, "width");
    height = ClampSide(h, "height");
    pitch = width;
    format = (IsValidPixelFormat(f) && f != PF_RLE) ? f : PF_RGB888;

    upload = new UploadInfo;
    upload->SetFormat(format);
    // The image keeps its own size and sits in the texture's first columns and rows: 100 x 60
    // lives in 128 x 64, with texel sizes of 1/128 and 1/64.
    upload->textureWidth = NextPowerOfTwo(width);
    upload->textureHeight = NextPowerOfTwo(height);
    texelWidth = 1.0f / float(upload->textureWidth);
    texelHeight = 1.0f / float(upload->textureHeight);
    // Only compressed formats reserve bytes here. The others keep pixels null, so their texture
    // starts with undefined contents, enough for a target that is drawn into.
    size_t blocks = BlockBytes(format, upload->textureWidth, upload->textureHeight);
    if (blocks > 0) {
        // Zeroed rather than left undefined: a loader that fills less still uploads defined bytes.
        upload->pixels = new uint8_t[blocks]();
        upload->size = int32_t(blocks);
    }
    Register();
}

// Works in a fixed order: pick the buffer, place the rows at the padded pitch, repeat the edges,
// swap red and blue, and only then release the source.
PixelDataGL::PixelDataGL(PixelData* source) : PixelDataGL() {
    upload = new UploadInfo;
    int sourceFormat = source ? source->format : PF_NONE;
    if (source) {
        width = ClampSide(source->width, "width");
        height = ClampSide(source->height, "height");
        pitch = source->pitch;
        colourKey[0] = source->colourKey[0];
        colourKey[1] = source->colourKey[1];
        colourKey[2] = source->colourKey[2];
        colourKey[3] = source->colourKey[3];
    }
    format = sourceFormat == PF_RLE ? PF_RGBA8888 : sourceFormat;
    // This reference keeps the source object alive for as long as the upload record exists, even
    // after its pixels are released.
    upload->source = source;
    upload->SetFormat(sourceFormat);
    int tw = NextPowerOfTwo(width), th = NextPowerOfTwo(height);
    upload->textureWidth = tw;
    upload->textureHeight = th;
    texelWidth = 1.0f / float(tw);
    texelHeight = 1.0f / float(th);

    int outBytes = 0;
    switch (sourceFormat) {
    case PF_A8: outBytes = 1; break;
    case PF_RGB565: outBytes = 2; break;
    case PF_RGB888: outBytes = 3; break;
    case PF_RGBA8888:
    case PF_RLE: outBytes = 4; break;
    default:
        // A null source arrives here too, as PF_NONE, so below this switch source is not null. The
        // object is still registered, but the source's data is not released.
        ConsolePrint("PixelDataGL: no texture conversion for pixel format %i", sourceFormat);
        Register();
        return;
    }

    // For 100 x 60 in PF_RGB565, inRow is 200 bytes, rowBytes 256 and total 16384. The largest
    // total, 16384 x 16384 x 4, is 1073741824 and still fits the int32_t size.
    size_t rowBytes = size_t(tw) * size_t(outBytes);
    size_t total = rowBytes * size_t(th);
    const uint8_t* in = static_cast<const PixelData*>(source)->GetData();
    size_t inRow = size_t(width) * size_t(outBytes);
    bool haveRows = width > 0 && height > 0 && in;

    // Memory pixels with room for the padded texture are taken over and padded in place; otherwise a new buffer,
    // not cleared: with rows to convert, every byte is written below (image, edge repeat, row copies).
    uint8_t* out = nullptr;
    bool inPlace = false;
    // Run-length data is excluded because it must be decoded into a separate buffer. The row
    // length must match exactly, since the in-place move below finds row y at y * inRow.
    if (haveRows && source->kind == KIND_MEMORY && sourceFormat != PF_RLE && size_t(source->pitch) == inRow) {
        MemPixelData* memory = static_cast<MemPixelData*>(source);
        if (memory->capacity >= total) {
            out = memory->TakeData();
            inPlace = true;
        }
    }
    if (!out)
        out = new uint8_t[total];
    upload->pixels = out;
    upload->size = int32_t(total);

    if (inPlace) {
        // Rows move down to their padded places, the last first, so none is overwritten before it has moved.
        if (rowBytes != inRow)
            for (int y = height - 1; y > 0; --y)
                std::memmove(out + size_t(y) * rowBytes, out + size_t(y) * inRow, inRow);
    } else if (haveRows && sourceFormat == PF_RLE) {
        // dataSize exists only in PixelDataRLE, so the cast below needs this check. Other kinds
        // clear haveRows, which leads to the zero fill and skips the edge repeat.
        if (source->kind != KIND_RLE) {
            ConsolePrint("PixelDataGL: run-length pixels without their length");
            haveRows = false;
        } else {
            RLEDecoder decoder(in, size_t(static_cast<PixelDataRLE*>(source)->dataSize));
            // The |= still calls DecodeRow after damage was found, so later rows are decoded as
            // well. A damaged row is filled up to width, leaving no undefined bytes.
            bool damaged = false;
            for (int y = 0; y < height; ++y)
                damaged |= !decoder.DecodeRow(out + size_t(y) * rowBytes, width);
            if (damaged)
                ConsolePrint("PixelDataGL: damaged run-length rows in a %i x %i image", width, height);
        }
    } else if (haveRows) {
        for (int y = 0; y < height; ++y)
            std::memcpy(out + size_t(y) * rowBytes, in + size_t(y) * inRow, inRow);
    }
    if (!haveRows)
        std::memset(out, 0, total); // nothing to convert: an empty (transparent black) texture
    if (haveRows) {
        // Edge repeat: the padding samples like the image's border under linear filtering.
        for (int y = 0; y < height; ++y) {
            // haveRows guarantees a width of at least 1, so last points at a real pixel.
            uint8_t* row = out + size_t(y) * rowBytes;
            const uint8_t* last = row + size_t(width - 1) * size_t(outBytes);
            for (int x = width; x < tw; ++x)
                std::memcpy(row + size_t(x) * size_t(outBytes), last, size_t(outBytes));
        }
        // Comes after the columns, so each copied row already has its right padding and the corner
        // is filled as well. With height 60 and th 64, rows 60 to 63 all end up equal to row 59.
        for (int y = height; y < th; ++y)
            std::memcpy(out + size_t(y) * rowBytes, out + size_t(y - 1) * rowBytes, rowBytes);
        // CPU pixels, decoded run-length rows included, are blue first, while GL_RGB and GL_RGBA
        // expect red first. Running over total after the edge repeat also swaps the padding.
        // PF_RGB565 needs no swap, as red is already in the top bits GL expects.
        if (outBytes >= 3) {
            for (size_t i = 0; i + 2 < total; i += size_t(outBytes)) {
                uint8_t b = out[i];
                out[i] = out[i + 2];
                out[i + 2] = b;
            }
        }
    }
    // Must stay behind the last read through in, which may point into the memory given up here.
    if (source)
        source->ReleaseData();
    Register();
}

// Texture 0, framebuffer 0 and uploaded set are together what Upload recognises as the window and
// leaves alone; ReleaseGL skips it because texture is 0.
PixelDataGL* PixelDataGL::CreateWindowTarget(int w, int h) {
    PixelDataGL* target = new PixelDataGL();
    target->format = PF_RGBA8888;
    target->texture = 0;
    target->framebuffer = 0;
    target->uploaded = true;
    target->SetWindowSize(w, h);
    target->Register();
    return target;
}

// The window is no texture, so its size is neither limited nor rounded to a power of two; negative
// sides become 0.
void PixelDataGL::SetWindowSize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pitch = width * 4;
}

PixelDataGL::~PixelDataGL() {
    // Out of the registry first, so the GL thread's ageing can no longer reach this object.
    {
        std::lock_guard<std::mutex> lock(s_registryLock);
        Registry().erase(this);
    }
    if (OpenGL::IsGLThread()) {
        // Told even without a texture (the window's framebuffer), so the batcher keeps no pointer to this.
        if (g_batcher)
            g_batcher->ReleaseTarget(this);
        DeleteNames(texture, framebuffer);
    } else if (texture != 0) {
        // Only the names are queued, as the object itself is about to vanish. The flag is set
        // under the lock, so TakeQueuedNames cannot clear it over a name that was just added.
        std::lock_guard<std::mutex> lock(s_queueLock);
        s_queued.push_back({texture, framebuffer});
        s_hasQueuedNames.store(true, std::memory_order_release);
    }
    DropUpload();
}

// Frees the CPU pixels and lets go of the source; GetData returns null from here on.
void PixelDataGL::DropUpload() {
    delete upload;
    upload = nullptr;
}

// --- GL side ----------------------------------------------------------------------------------------------

void PixelDataGL::Upload(int surfaceFlags) {
    // Without its upload record (dropped after the first upload) a texture comes back by size, uninitialised.
    UploadInfo* info = upload;
    // Lives only for this call: its destructor frees the zeroed compressed blocks once GL has
    // copied them.
    UploadInfo rebuilt;
    if (!info) {
        if (kind == KIND_TEXTURE && texture == 0 && framebuffer == 0 && uploaded)
            return; // the window's framebuffer has no texture to make
        rebuilt.SetFormat(format);
        rebuilt.textureWidth = NextPowerOfTwo(width);
        rebuilt.textureHeight = NextPowerOfTwo(height);
        size_t blocks = BlockBytes(format, rebuilt.textureWidth, rebuilt.textureHeight);
        if (blocks > 0) {
            rebuilt.pixels = new uint8_t[blocks]();
            rebuilt.size = int32_t(blocks);
        }
        info = &rebuilt;
    }

    // Expects texture to be 0, because a name already held would be overwritten without being
    // deleted.
    g_gl.GenTextures(1, &texture);
    g_gl.BindTexture(GL_TEXTURE_2D, texture);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The minifying filter has to be set as well: GL's default uses mipmaps, and with level 0
    // alone the texture would be incomplete and sample as black.
    GLint filter = (surfaceFlags & 2) ? GL_LINEAR : GL_NEAREST;
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    g_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    // Rows are packed without padding (an A8 row of 2 bytes, an RGB888 row of 6).
    g_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (info->glFormat != 0)
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, GLint(info->internalFormat), info->textureWidth, info->textureHeight, 0,
                        info->glFormat, info->glType, info->pixels);
    else
        g_gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, info->internalFormat, info->textureWidth, info->textureHeight, 0,
                                  info->size, info->pixels);
    // Without the keep flag the CPU copy ends here, so a texture released later returns with its
    // size but not its image.
    if (upload && !GetKeepPixelData())
        DropUpload();
    uploaded = true;
}

// A GL_ALPHA texture samples as 0 in red, green and blue, whereas GL_LUMINANCE repeats the grey
// value in all three. Once the upload record is gone this does nothing.
void PixelDataGL::UploadGreyAsLuminance() {
    if (format == PF_A8 && upload)
        upload->internalFormat = upload->glFormat = GL_LUMINANCE;
}

void PixelDataGL::ReleaseGL() {
    if (texture == 0)
        return;
    // The batcher lets go of this target before the names are deleted, as GL may hand the same
    // names out again.
    if (g_batcher)
        g_batcher->ReleaseTarget(this);
    DeleteNames(texture, framebuffer);
    framebuffer = invalid_fbo;
    texture = 0;
    uploaded = false;
}

void PixelDataGL::ReleaseAll() {
    std::lock_guard<std::mutex> lock(s_registryLock);
    for (PixelDataGL* data : Registry())
        data->ReleaseGL();
}

void PixelDataGL::ReleaseUnused() {
    std::lock_guard<std::mutex> lock(s_registryLock);
    for (PixelDataGL* data : Registry()) {
        // MarkUsed sets the count back to 0. Without it, calls 1 to 50 leave the texture alone and
        // call 51 releases it.
        if (++data->framesUnused > 50 && data->texture != 0)
            data->ReleaseGL();
    }
}

// Relaxed order is enough, since the flag announces no other data.
void PixelDataGL::SetKeepPixelData(bool keep) { s_keepPixelData.store(keep, std::memory_order_relaxed); }
bool PixelDataGL::GetKeepPixelData() { return s_keepPixelData.load(std::memory_order_relaxed); }

size_t PixelDataGL::LiveCount() {
    std::lock_guard<std::mutex> lock(s_registryLock);
    return Registry().size();
}

// Appends to out and keeps what it already holds; the caller then has to delete the names.
void PixelDataGL::TakeQueuedNames(std::vector<QueuedNames>& out) {
    std::lock_guard<std::mutex> lock(s_queueLock);
    out.insert(out.end(), s_queued.begin(), s_queued.end());
    s_queued.clear();
    s_hasQueuedNames.store(false, std::memory_order_release);
}

} // namespace Vorn
