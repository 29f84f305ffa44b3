#pragma once
// Vorn::JpegDecoder: one libjpeg decompression object over a JPEG held in memory, wrapped so that a damaged file
// is an error result instead of the library's default of ending the process. libjpeg reports fatal errors by
// longjmp: every setjmp sits in a plain function of JpegDecoder.cpp that holds no object with a destructor.
// Library messages go to the console. Used by the JPEG and JPGA loaders; one thread.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/graphics/image/ImageLoader.h"

#include <jpeglib.h>

namespace Vorn {

struct JpegDecoder {
    enum Output {
        OUTPUT_NATURAL, // greyscale stays one byte per pixel, colour becomes B, G, R
        OUTPUT_BGR,     // always B, G, R
        OUTPUT_GREY,    // always one byte per pixel
    };

    struct ErrorManager {
        jpeg_error_mgr pub;
        jmp_buf jump;
        bool corrupt;    // a warning said the data is damaged (the decode was abandoned there)
        bool reported;   // one line for harmless warnings is enough
    };

    // The library's memory bound: the whole-image coefficient buffer of the largest accepted image (three
    // full-resolution components of 2-byte coefficients) plus room for its row buffers.
    static constexpr size_t kMemoryLimit = size_t(ImageLoader::kMaxPixels) * 3 * 2 + (size_t(32) << 20);

    jpeg_decompress_struct cinfo;
    ErrorManager error;
    bool created = false;
    bool started = false;

    JpegDecoder() = default;
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;
    ~JpegDecoder() { Destroy(); }

    // Reads the header of the size bytes at data (which must stay alive while decoding) and starts the
    // decompression in the requested output; false (with a console line) for a damaged file, an implausible
    // size or a colour space that cannot give that output (CMYK, for instance).
    bool Start(const uint8_t* data, size_t size, Output output, const char* what);
    // Decodes the next scanline into row (width x components bytes); false on damaged or truncated data.
    bool ReadRow(uint8_t* row);
    int Width() const { return int(cinfo.output_width); }
    int Height() const { return int(cinfo.output_height); }
    int Components() const { return cinfo.output_components; }
    bool RowsLeft() const { return cinfo.output_scanline < cinfo.output_height; }
    // Finishes (when every row was read) and frees the decoder.
    void Destroy();
};

} // namespace Vorn
