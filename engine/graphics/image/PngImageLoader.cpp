#include "engine/graphics/image/PngImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <memory>
#include <png.h>

#include <csetjmp>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(1, "PNG", PngImageLoader);

// libpng reports errors by longjmp to the point set in the calling function. Every setjmp lives in one of the
// plain functions below, which hold no object with a destructor, so a jump never skips C++ clean-up.
namespace {

struct PngHeader {
    int width, height, format, passes;
};

void ReadData(png_structp png, png_bytep data, size_t length) {
    File* file = static_cast<File*>(png_get_io_ptr(png));
    if (length > size_t(INT32_MAX) || !ReadExactly(file, data, int(length)))
        png_error(png, "the file ends inside the image");
}

void OnError(png_structp png, png_const_charp message) {
    ConsolePrint("PNG image: %s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

bool PngReadHeader(png_structp png, png_infop info, PngHeader* out) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_sig_bytes(png, 0);
    png_set_user_limits(png, ImageLoader::kMaxSide, ImageLoader::kMaxSide);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (trns)
        png_set_tRNS_to_alpha(png);
    if (type & PNG_COLOR_MASK_COLOR)
        png_set_bgr(png);
    // Grey with an alpha channel (its own or from a transparency chunk) has no format of its own: grey, grey,
    // grey, alpha.
    const bool greyAlpha = type == PNG_COLOR_TYPE_GRAY_ALPHA || (type == PNG_COLOR_TYPE_GRAY && trns);
    if (greyAlpha)
        png_set_gray_to_rgb(png);
    out->passes = interlace == PNG_INTERLACE_NONE ? 1 : png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (type == PNG_COLOR_TYPE_GRAY && !trns)
        out->format = PF_A8;
    else if ((type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_PALETTE) && !trns)
        out->format = PF_RGB888;
    else
        out->format = PF_RGBA8888;
    out->width = int(w);
    out->height = int(h);
    // The row the library will write must be exactly what the format holds, or a row would overflow.
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(w) * size_t(BytesPerPixel(out->format))) {
        ConsolePrint("PNG image: unexpected decoded row of %zu bytes", rowBytes);
        return false;
    }
    return true;
}

bool PngReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool PngReadEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_end(png, info);
    return true;
}

} // namespace

PngImageLoader::PngImageLoader(File* f) { file = f; }

PngImageLoader::~PngImageLoader() { Finish(); }

void PngImageLoader::Finish() {
    if (!png)
        return;
    // Reading up to the end chunk leaves the file just past this image (the PVR+ loader reads on from there).
    if (complete && !failed)
        PngReadEnd(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    png = nullptr;
    info = nullptr;
}

bool PngImageLoader::Probe(File* file) {
    uint8_t sig[4];
    return file && ReadExactly(file, sig, 4) && png_sig_cmp(sig, 0, 4) == 0;
}

bool PngImageLoader::ReadHeader() {
    // A second load on the same loader (a PVR+ alpha part of kind 3) starts a fresh decoder.
    Finish();
    complete = false;
    failed = false;
    if (!file)
        return false;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnError, &OnWarning);
    if (!png)
        return false;
    info = png_create_info_struct(png);
    if (!info)
        return false;
    png_set_read_fn(png, file.Get(), &ReadData);
    PngHeader header{};
    if (!PngReadHeader(png, info, &header)) {
        failed = true;
        return false;
    }
    width = header.width;
    height = header.height;
    format = PixelFormat(header.format);
    passes = header.passes;
    return true;
}

bool PngImageLoader::ReadLine(uint8_t* row) {
    if (!png || failed || !PngReadRow(png, row)) {
        failed = true;
        return false;
    }
    return true;
}

PixelData* PngImageLoader::LoadPixelData() {
    if (!ReadHeader())
        return nullptr;
    if (!CheckSize(width, height, "PNG"))
        return nullptr;
    std::unique_ptr<MemPixelData> pixels(new MemPixelData(width, height, format));
    if (!pixels->GetData())
        return nullptr;
    // Interlaced images come in passes over the same rows; each pass fills in more pixels of every row.
    for (int pass = 0; pass < passes; ++pass) {
        uint8_t* row = pixels->GetData();
        for (int y = 0; y < height; ++y, row += pixels->pitch) {
            if (!ReadLine(row))
                return nullptr;
        }
    }
    complete = true;
    return pixels.release();
}

} // namespace Vorn
