#include "engine/graphics/image/JpegImageLoader.h"

#include "engine/base/Console.h"

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(2, "JPEG", JpegImageLoader);

bool ReadWholeFile(File* file, std::vector<uint8_t>& bytes, const char* what) {
    bytes.clear();
    if (!file)
        return false;
    const int length = file->Length();
    const int at = file->Tell();
    if (length < 0 || at < 0 || at > length) {
        ConsolePrint("%s image: the file's length is unknown", what);
        return false;
    }
    bytes.resize(size_t(length - at));
    if (!ReadExactly(file, bytes.data(), int(bytes.size()))) {
        ConsolePrint("%s image: the file could not be read", what);
        return false;
    }
    return true;
}

bool JpegImageLoader::Probe(File* file) {
    uint8_t magic[4];
    return file && ReadExactly(file, magic, 4) && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF &&
           magic[3] == 0xE0;
}

bool JpegImageLoader::ReadHeader() {
    if (!ReadWholeFile(file.Get(), compressed, "JPEG"))
        return false;
    if (!decoder.Start(compressed.data(), compressed.size(), JpegDecoder::OUTPUT_NATURAL, "JPEG"))
        return false;
    width = decoder.Width();
    height = decoder.Height();
    format = decoder.Components() == 1 ? PF_A8 : PF_RGB888;
    return true;
}

bool JpegImageLoader::ReadLine(uint8_t* row) { return decoder.ReadRow(row); }

PixelData* JpegImageLoader::LoadPixelData() {
    PixelData* pixels = LoadRows();
    decoder.Destroy();
    compressed.clear();
    compressed.shrink_to_fit();
    return pixels;
}

} // namespace Vorn
