/*
 * Converts the engine's kinds of pixel data into one tightly packed array with 1, 3 or 4 channels,
 * red first. From selects the route by kind. Memory pixels go straight to Flat; run-length data
 * and compressed textures are first expanded to B, G, R, A and pass through FromBGRA, which uses
 * Flat as well. A composite converts its two parts by calling From on each and merges the results.
 */
#include "engine/graphics/image/ImagePixels.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/DxtDecoder.h"
#include "engine/graphics/image/Etc1Decoder.h"
#include "engine/graphics/image/PvrtcDecoder.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"
#include "engine/graphics/pixeldata/RLEDecoder.h"

namespace Vorn {

namespace {

// Rows of `bpp`-byte pixels in a given byte order (blueFirst: the CPU layout; else the GPU's) to RGB(A).
void Flat(const uint8_t* src, int srcPitch, int width, int height, int format, bool blueFirst, ImagePixels& out) {
    // Formats other than A8, RGB565 and RGBA8888 are read as three bytes per pixel, so callers
    // must filter out what does not fit. Width and height of out are not set here; From does that.
    out.channels = format == PF_A8 ? 1 : format == PF_RGBA8888 ? 4 : 3;
    out.data.resize(size_t(width) * size_t(height) * size_t(out.channels));
    uint8_t* o = out.data.data();
    for (int y = 0; y < height; ++y) {
        // Rows start at srcPitch steps, so padding or unused texture columns are skipped while the
        // output stays packed.
        const uint8_t* s = src + size_t(y) * size_t(srcPitch);
        for (int x = 0; x < width; ++x) {
            if (format == PF_A8) {
                *o++ = s[x];
            } else if (format == PF_RGB565) {
                const unsigned v = unsigned(s[2 * x] | (s[2 * x + 1] << 8));
                // Shifting each field up and refilling it with its own top bits maps full scale to
                // 255: red 31 gives 248 | 7, green 63 gives 252 | 3.
                const unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                *o++ = uint8_t(r << 3 | r >> 2);
                *o++ = uint8_t(g << 2 | g >> 4);
                *o++ = uint8_t(b << 3 | b >> 2);
            } else {
                const int n = format == PF_RGBA8888 ? 4 : 3;
                const uint8_t* p = s + size_t(x) * size_t(n);
                *o++ = blueFirst ? p[2] : p[0];
                *o++ = p[1];
                *o++ = blueFirst ? p[0] : p[2];
                if (n == 4)
                    *o++ = p[3];
            }
        }
    }
}

// The input must be packed at width x 4. Flat first produces four channels; for three, alpha is
// then squeezed out, so pixel 2 moves from offset 8 to offset 6.
void FromBGRA(const std::vector<uint8_t>& bgra, int width, int height, int channels, ImagePixels& out) {
    Flat(bgra.data(), width * 4, width, height, PF_RGBA8888, true, out);
    if (channels == 3) {
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[i * 3 + size_t(c)] = out.data[i * 4 + size_t(c)];
        out.data.swap(rgb);
        out.channels = 3;
    }
}

bool FromTexture(const PixelDataGL* texture, ImagePixels& out) {
    const uint8_t* pixels = texture->GetData();
    if (!pixels || !texture->upload) {
        ConsolePrint("Image pixels: the texture holds no CPU copy");
        return false;
    }
    // The stored texture can be larger than the image: tw and th describe the stored rows, w and h
    // the part to keep.
    const int tw = texture->upload->textureWidth, th = texture->upload->textureHeight;
    const int w = texture->width, h = texture->height;
    switch (texture->format) {
    case PF_A8:
    case PF_RGB565:
    case PF_RGB888:
    case PF_RGBA8888:
        // The pitch comes from the texture width, so only the first w pixels of each stored row
        // are used. Textures are in the GPU's byte order, hence blueFirst is false.
        Flat(pixels, tw * BytesPerPixel(texture->format), w, h, texture->format, false, out);
        return true;
    default: break;
    }
    // Compressed blocks: decode the whole texture as stored (block rows are texture-wide), then crop.
    std::vector<uint8_t> bgra(size_t(tw) * size_t(th) * 4);
    // Formats left at 3 channels lose the decoder's alpha, so a transparent black DXT1 pixel comes
    // out as plain black.
    int channels = 3;
    switch (texture->format) {
    case PF_DXT1: DxtDecoder::DecodeDXT1(pixels, tw, th, bgra.data()); break;
    case PF_DXT5: DxtDecoder::DecodeDXT5(pixels, tw, th, bgra.data()); channels = 4; break;
    case PF_ETC1: Etc1Decoder::Decode(pixels, tw, th, bgra.data(), 4); break;
    case PF_PVRTC2_RGB:
    case PF_PVRTC2_RGBA:
    case PF_PVRTC4_RGB:
    case PF_PVRTC4_RGBA: {
        // Relies on the enum placing both 2-bit PVRTC formats before the 4-bit ones.
        const int bpp = texture->format <= PF_PVRTC2_RGBA ? 2 : 4;
        // Compares the bytes needed for the full texture with those held, before the decoder reads
        // them.
        if (PvrtcDecoder::DataSize(tw, th, bpp) > size_t(texture->upload->size))
            return false;
        PvrtcDecoder::Decode(pixels, tw, th, bpp, bgra.data());
        channels = (texture->format == PF_PVRTC2_RGBA || texture->format == PF_PVRTC4_RGBA) ? 4 : 3;
        break;
    }
    default: ConsolePrint("Image pixels: texture format %i has no CPU form", texture->format); return false;
    }
    std::vector<uint8_t> cropped(size_t(w) * size_t(h) * 4);
    // With tw = 128 and w = 100, row 1 is taken from bytes 512 to 912 and lands at byte 400.
    for (int y = 0; y < h; ++y)
        std::copy(bgra.begin() + ptrdiff_t(size_t(y) * size_t(tw) * 4),
                  bgra.begin() + ptrdiff_t((size_t(y) * size_t(tw) + size_t(w)) * 4),
                  cropped.begin() + ptrdiff_t(size_t(y) * size_t(w) * 4));
    FromBGRA(cropped, w, h, channels, out);
    return true;
}

} // namespace

bool ImagePixels::From(const PixelData* pixels) {
    // Results are written only once a route can no longer fail, so a false return leaves data
    // empty and channels 0. Width and height may already be set by then.
    data.clear();
    channels = 0;
    if (!pixels)
        return false;
    width = pixels->width;
    height = pixels->height;
    switch (pixels->kind) {
    case PixelData::KIND_MEMORY:
        if (!pixels->GetData() || BytesPerPixel(pixels->format) == 0)
            return false;
        Flat(pixels->GetData(), pixels->pitch, width, height, pixels->format, true, *this);
        return true;
    case PixelData::KIND_RLE: {
        const PixelDataRLE* rle = static_cast<const PixelDataRLE*>(pixels);
        if (!rle->data)
            return false;
        std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
        RLEDecoder decoder(rle->data, size_t(rle->dataSize));
        // The decoder gets no row number and continues where the last row ended, so rows must be
        // decoded from the top, in order.
        for (int y = 0; y < height; ++y)
            decoder.DecodeRow(bgra.data() + size_t(y) * size_t(width) * 4, width);
        FromBGRA(bgra, width, height, 4, *this);
        return true;
    }
    case PixelData::KIND_TEXTURE: return FromTexture(static_cast<const PixelDataGL*>(pixels), *this);
    case PixelData::KIND_COMPOSITE: {
        const PixelDataComposite* composite = static_cast<const PixelDataComposite*>(pixels);
        ImagePixels colour, alpha;
        // Both parts may be of any kind this method handles, but their sizes must match because
        // one pixel index serves both.
        if (!colour.From(composite->colour.Get()) || !alpha.From(composite->alpha.Get()) ||
            alpha.width != colour.width || alpha.height != colour.height)
            return false;
        // The alpha image stores transparency in its first channel: black is opaque.
        channels = 4;
        data.resize(size_t(width) * size_t(height) * 4);
        for (size_t i = 0, n = size_t(width) * size_t(height); i < n; ++i) {
            // A one-channel colour image is spread as grey over R, G and B; a fourth channel in
            // the colour image is ignored.
            for (int c = 0; c < 3; ++c)
                data[i * 4 + size_t(c)] = colour.channels == 1 ? colour.data[i] : colour.data[i * size_t(colour.channels) + size_t(c)];
            // A stored 0 becomes alpha 255, and 200 becomes 55.
            data[i * 4 + 3] = uint8_t(255 - alpha.data[i * size_t(alpha.channels)]);
        }
        return true;
    }
    default: ConsolePrint("Image pixels: pixel data of kind %i has no CPU form", pixels->kind); return false;
    }
}

} // namespace Vorn
