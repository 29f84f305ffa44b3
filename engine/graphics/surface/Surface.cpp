/*
 * Builds surfaces around pixel data and owns the array of pieces that describes an atlas image.
 * Construction from a size or from data ends in AdoptSize, which takes the dimensions over from
 * the data. Pieces come either from SetPieceCount followed by SetPiece, or in one go from
 * LoadPieces; both free the earlier array and keep pieces and pieceCount in step. ConvertTo565
 * works on texels still waiting in memory, whereas Clone draws through the batcher.
 */
#include "engine/graphics/surface/Surface.h"

#include "engine/base/Console.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/vfs/IOStream.h"

#include <cstring>

namespace Vorn {

namespace {

// More pieces than any atlas holds; a larger count in a piece table is damage.
constexpr uint32_t kMaxPieces = 65536;

} // namespace

Surface::Surface() = default;

Surface::Surface(int w, int h, int format) {
    pixelData = new PixelDataGL(w, h, PixelFormat(format));
    AdoptSize();
}

// Null data or an unknown kind leaves pixelData empty, which makes a 0 x 0 surface that the blits
// refuse as source and as target.
Surface::Surface(PixelData* data) {
    if (data) {
        switch (data->kind) {
        case PixelData::KIND_MEMORY:
        case PixelData::KIND_RLE: pixelData = new PixelDataGL(data); break;
        case PixelData::KIND_TEXTURE:
        case PixelData::KIND_COMPOSITE: pixelData = data; break;
        default: ConsolePrint("Surface: pixel data of kind %i cannot be drawn", data->kind); break;
        }
    }
    AdoptSize();
}

void Surface::AdoptSize() {
    int w = pixelData ? pixelData->width : 0, h = pixelData ? pixelData->height : 0;
    clip = Rect{0, 0, w, h};
    width = w;
    height = h;
    flags = 0;
    alpha = 255;
}

Surface::~Surface() { delete[] pieces; }

void Surface::SetPieceCount(int n) {
    delete[] pieces;
    pieces = nullptr;
    pieceCount = 0;
    if (n <= 0)
        return;
    // A zeroed piece has no area, so the blits skip it until SetPiece fills it in.
    pieces = new Piece[size_t(n)]();
    pieceCount = n;
}

bool Surface::SetPiece(int i, const Piece& p) {
    if (!pieces || i < 0 || i >= pieceCount) {
        ConsolePrint("Surface: piece %i is outside the %i pieces of the image", i, pieces ? pieceCount : 0);
        return false;
    }
    pieces[i] = p;
    return true;
}

bool Surface::LoadPieces(IOStream* stream) {
    uint8_t header[4];
    if (!stream || stream->Read(header, 4) != 4) {
        ConsolePrint("Surface: piece table without its count");
        return false;
    }
    uint32_t count = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                     uint32_t(header[3]) << 24;
    if (count > kMaxPieces) {
        ConsolePrint("Surface: piece table claims %u pieces", count);
        return false;
    }
    // Filled apart from the current array, so a table that ends early can be dropped without loss.
    // A count of 0 still allocates one entry: pieces is then non-null with pieceCount 0, and a
    // plain blit draws nothing instead of the whole rectangle.
    Piece* loaded = new Piece[count > 0 ? count : 1]();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[8];
        if (stream->Read(b, 8) != 8) {
            ConsolePrint("Surface: piece table ends after %u of %u pieces", i, count);
            delete[] loaded;
            return false;
        }
        loaded[i].x = uint16_t(b[0] | b[1] << 8);
        loaded[i].y = uint16_t(b[2] | b[3] << 8);
        loaded[i].w = uint16_t(b[4] | b[5] << 8);
        loaded[i].h = uint16_t(b[6] | b[7] << 8);
    }
    delete[] pieces;
    pieces = loaded;
    pieceCount = int(count);
    return true;
}

bool Surface::ConvertTo565() {
    PixelDataGL* data = pixelData && pixelData->kind == PixelData::KIND_TEXTURE
                            ? static_cast<PixelDataGL*>(pixelData.Get()) : nullptr;
    // The kind is tested before the static_cast above, which checks nothing itself.
    if (!data || data->format != PF_RGB888 || data->uploaded || !data->upload || !data->upload->pixels) {
        ConsolePrint("Surface: only an RGB888 image that is not on the GPU yet converts to RGB565");
        return false;
    }
    PixelDataGL::UploadInfo* info = data->upload;
    size_t count = size_t(info->textureWidth) * size_t(info->textureHeight);
    uint8_t* bytes = info->pixels;
    // In place: pixel i is read at 3i and written at 2i, never ahead of what is still to be read.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* in = bytes + i * 3;
        // Keeps the top 5, 6 and 5 bits: (255, 128, 8) becomes 0xF800 | 0x0400 | 0x0001 = 0xFC01.
        uint16_t v = uint16_t(((in[0] & 0xF8) << 8) | ((in[1] & 0xFC) << 3) | (in[2] >> 3));
        std::memcpy(bytes + i * 2, &v, 2);
    }
    info->size = int32_t(count * 2);
    data->format = PF_RGB565;
    info->SetFormat(PF_RGB565);
    return true;
}

Surface* Surface::Clone() {
    if (!pixelData)
        return nullptr;
    Surface* copy = new Surface(width, height, pixelData->format);
    // Cleared first because the blit leaves key-coloured texels and everything outside its
    // rectangle undrawn.
    copy->Clear(0);
    copy->Blit(this, clip);
    return copy;
}

} // namespace Vorn
