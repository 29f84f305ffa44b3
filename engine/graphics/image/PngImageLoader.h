#pragma once
// Vorn::PngImageLoader: PNG files through libpng, streamed from the file one row at a time straight into the
// pixel buffer. Every colour type, bit depth, transparency chunk and interlacing decodes to the picture:
// grey -> PF_A8; RGB or palette -> PF_RGB888 (B, G, R); with alpha or a transparency chunk -> PF_RGBA8888
// (B, G, R, A; grey with alpha or transparency becomes grey, grey, grey, A); 16-bit channels keep their top byte.
//
// The loader reads from the file's current position, so the PVR+ loader can hand it a file positioned at an
// embedded PNG; after a completed load the end chunk is read too, which leaves the file just past the image.
// A damaged PNG gives null and a console line. One thread.

#include "engine/graphics/image/ImageLoader.h"

struct png_struct_def;
struct png_info_def;

namespace Vorn {

class PngImageLoader : public ImageLoader {
public:
    explicit PngImageLoader(File* f = nullptr);
    ~PngImageLoader() override;

    static bool Probe(File* file); // the first four bytes of the PNG signature

    PixelData* LoadPixelData() override;
    bool ReadHeader() override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    PixelFormat GetFormat() override { return format; }
    bool ReadLine(uint8_t* row) override;

private:
    void Finish();

    int width = 0;
    int height = 0;
    PixelFormat format = PF_NONE;
    png_struct_def* png = nullptr;
    png_info_def* info = nullptr;
    int passes = 1;
    bool complete = false;
    bool failed = false;
};

} // namespace Vorn
