#include "engine/graphics/image/JpegDecoder.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/ImageLoader.h"

#include <jerror.h>

namespace Vorn {

namespace {

void OnErrorExit(j_common_ptr cinfo) {
    JpegDecoder::ErrorManager* error = reinterpret_cast<JpegDecoder::ErrorManager*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    ConsolePrint("JPEG image: %s", text);
    longjmp(error->jump, 1);
}

// Warnings that say nothing about the image data itself; every other warning means the data is damaged (a
// segment that ends early, a bad Huffman code, missing bytes that the library would fill with grey) and the
// image is refused rather than shown with invented rows.
bool IsHarmlessWarning(int code) { return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM; }

void OnMessage(j_common_ptr cinfo, int level) {
    JpegDecoder::ErrorManager* error = reinterpret_cast<JpegDecoder::ErrorManager*>(cinfo->err);
    if (level >= 0)
        return; // trace messages
    cinfo->err->num_warnings++;
    const bool harmless = IsHarmlessWarning(cinfo->err->msg_code);
    if (harmless && error->reported)
        return;
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    ConsolePrint("JPEG image: %s", text);
    error->reported = true;
    if (!harmless) {
        error->corrupt = true;
        longjmp(error->jump, 1);
    }
}

void OnOutput(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, text);
    ConsolePrint("JPEG image: %s", text);
}

bool CreateC(JpegDecoder* d) {
    d->cinfo.err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = &OnErrorExit;
    d->error.pub.emit_message = &OnMessage;
    d->error.pub.output_message = &OnOutput;
    d->error.corrupt = false;
    d->error.reported = false;
    if (setjmp(d->error.jump))
        return false;
    jpeg_create_decompress(&d->cinfo);
    return true;
}

// 0 ok, 1 library error, 2 refused after the header
int StartC(JpegDecoder* d, const uint8_t* data, size_t size, int output, const char* what) {
    if (setjmp(d->error.jump))
        return 1;
    jpeg_mem_src(&d->cinfo, data, (unsigned long)size);
    jpeg_read_header(&d->cinfo, TRUE);
    if (!ImageLoader::CheckSize(int(d->cinfo.image_width), int(d->cinfo.image_height), what))
        return 2;
    // Progressive and multi-scan images keep every coefficient until the end: bound that by what the largest
    // accepted image needs, so a small file that declares a huge image cannot make the library take more.
    d->cinfo.mem->max_memory_to_use = long(JpegDecoder::kMemoryLimit);
    const J_COLOR_SPACE in = d->cinfo.jpeg_color_space;
    const bool grey = in == JCS_GRAYSCALE;
    const bool colour = in == JCS_YCbCr || in == JCS_RGB;
    if (!grey && !colour) {
        ConsolePrint("%s image: colour space %i is not read (only greyscale and YCbCr)", what, int(in));
        return 2;
    }
    if (output == JpegDecoder::OUTPUT_GREY)
        d->cinfo.out_color_space = JCS_GRAYSCALE;
    else if (output == JpegDecoder::OUTPUT_BGR || colour)
        d->cinfo.out_color_space = JCS_EXT_BGR;
    else
        d->cinfo.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&d->cinfo);
    return 0;
}

bool ReadRowC(JpegDecoder* d, uint8_t* row) {
    if (setjmp(d->error.jump))
        return false;
    JSAMPROW rows[1] = {row};
    return jpeg_read_scanlines(&d->cinfo, rows, 1) == 1;
}

void FinishC(JpegDecoder* d) {
    if (setjmp(d->error.jump))
        return;
    jpeg_finish_decompress(&d->cinfo);
}

} // namespace

bool JpegDecoder::Start(const uint8_t* data, size_t size, Output output, const char* what) {
    Destroy();
    if (!CreateC(this))
        return false;
    created = true;
    const int result = StartC(this, data, size, output, what);
    if (result != 0)
        return false;
    started = true;
    const int want = output == OUTPUT_GREY ? 1 : output == OUTPUT_BGR ? 3 : cinfo.out_color_space == JCS_GRAYSCALE ? 1 : 3;
    if (cinfo.output_components != want) {
        ConsolePrint("%s image: %i components where %i were expected", what, cinfo.output_components, want);
        return false;
    }
    return true;
}

bool JpegDecoder::ReadRow(uint8_t* row) {
    if (!started || !RowsLeft())
        return false;
    return ReadRowC(this, row);
}

void JpegDecoder::Destroy() {
    if (!created)
        return;
    if (started && !RowsLeft() && !error.corrupt)
        FinishC(this);
    jpeg_destroy_decompress(&cinfo);
    created = false;
    started = false;
}

} // namespace Vorn
