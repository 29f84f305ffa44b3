/*
 * Joins two JPEG images into one picture with alpha. ReadHeader takes two paths from the text file
 * and starts a decoder on each, colour first; ReadLine then advances both by one row and
 * interleaves the results. The decoders read from the byte buffers held beside them, so
 * LoadPixelData ends the decoders before it releases the buffers.
 */
#include "engine/graphics/image/JpgaImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/JpegImageLoader.h"
#include "engine/vfs/Vfs.h"

#include <cstring>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(10, "JPGA", JpgaImageLoader);

namespace {

// The file's lines are paths: short ones.
constexpr int kMaxLine = 1024;

void DropCR(NarrowString& line) {
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
}

} // namespace

bool JpgaImageLoader::Probe(File* file) {
    uint8_t magic[6];
    return file && ReadExactly(file, magic, 6) && std::memcmp(magic, "JPGA 1", 6) == 0;
}

bool JpgaImageLoader::StartPart(const NarrowString& path, FileBytes& data, JpegDecoder& decoder,
                                JpegDecoder::Output output) {
    SmartPtr<File> part = OpenFile(path.c_str());
    if (!part) {
        ConsolePrint("JPGA image: \"%s\" does not open", path.c_str());
        return false;
    }
    if (!data.Read(part.Get(), "JPGA"))
        return false;
    return decoder.Start(data.Data(), data.Size(), output, "JPGA");
}

bool JpgaImageLoader::ReadHeader() {
    if (!file)
        return false;
    NarrowString magic, colourPath, alphaPath;
    // The third line may end the file without a line feed.
    if (!file->ReadLine(magic, kMaxLine) || !file->ReadLine(colourPath, kMaxLine) ||
        (!file->ReadLine(alphaPath, kMaxLine) && (alphaPath.empty() || alphaPath.size() >= size_t(kMaxLine)))) {
        // A failed third read is accepted when it still left 1 to 1023 characters; an empty or
        // full-length line ends here.
        ConsolePrint("JPGA image: the file does not hold three lines");
        return false;
    }
    // CR LF files leave a CR at the end of a path, which would otherwise become part of the name
    // to open.
    DropCR(colourPath);
    DropCR(alphaPath);
    if (!StartPart(colourPath, colourData, colourDecoder, JpegDecoder::OUTPUT_BGR) ||
        !StartPart(alphaPath, alphaData, alphaDecoder, JpegDecoder::OUTPUT_GREY))
        return false;
    if (colourDecoder.Width() != alphaDecoder.Width() || colourDecoder.Height() != alphaDecoder.Height()) {
        ConsolePrint("JPGA image: colour %i x %i and alpha %i x %i differ", colourDecoder.Width(),
                     colourDecoder.Height(), alphaDecoder.Width(), alphaDecoder.Height());
        return false;
    }
    width = alphaDecoder.Width();
    height = alphaDecoder.Height();
    colourRow.resize(size_t(width) * 3);
    alphaRow.resize(size_t(width));
    return true;
}

bool JpgaImageLoader::ReadLine(uint8_t* row) {
    // Both rows are decoded before row is touched, so a failure in either leaves the caller's row
    // unchanged.
    if (!colourDecoder.ReadRow(colourRow.data()) || !alphaDecoder.ReadRow(alphaRow.data()))
        return false;
    const uint8_t* c = colourRow.data();
    // Pixel 2 takes colour bytes 6 to 8 and alpha byte 2, and lands in bytes 8 to 11 of the
    // output.
    for (int i = 0; i < width; ++i, c += 3, row += 4) {
        row[0] = c[0];
        row[1] = c[1];
        row[2] = c[2];
        row[3] = alphaRow[size_t(i)];
    }
    return true;
}

PixelData* JpgaImageLoader::LoadPixelData() {
    PixelData* pixels = LoadRows();
    colourDecoder.Destroy();
    alphaDecoder.Destroy();
    colourData.Release();
    alphaData.Release();
    return pixels;
}

} // namespace Vorn
