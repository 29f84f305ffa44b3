#pragma once
// Vorn::JpgaImageLoader: "JPGA 1" files, a text file of three lines (LF or CR LF): the magic line, the VFS path of
// a colour JPEG and the VFS path of a greyscale JPEG used as alpha. The two are decoded row by row together
// into PF_RGBA8888 (B, G, R from the colour image, A from the grey one). Both must have the same size; a missing
// or damaged part gives null and a console line. One thread.

#include "engine/graphics/image/FileBytes.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/graphics/image/JpegDecoder.h"

#include <vector>

namespace Vorn {

class JpgaImageLoader : public ImageLoader {
public:
    static bool Probe(File* file); // the first six bytes are "JPGA 1"

    PixelData* LoadPixelData() override;
    bool ReadHeader() override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    PixelFormat GetFormat() override { return PF_RGBA8888; }
    bool ReadLine(uint8_t* row) override;

private:
    bool StartPart(const NarrowString& path, FileBytes& data, JpegDecoder& decoder,
                   JpegDecoder::Output output);

    int width = 0;
    int height = 0;
    JpegDecoder colourDecoder;
    JpegDecoder alphaDecoder;
    FileBytes colourData;
    FileBytes alphaData;
    std::vector<uint8_t> colourRow;
    std::vector<uint8_t> alphaRow;
};

} // namespace Vorn
