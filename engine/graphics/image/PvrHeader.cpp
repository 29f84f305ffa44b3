/*
 * Recognises two layouts of a 52-byte texture header by their first word and reduces both to one
 * content kind, pixel format and size. Probe uses Read to test for one content kind.
 * SkipOtherLevels relies on the level count or total size that Read stored, and seeks from the
 * current position, so it must run right after the first level has been read.
 */
#include "engine/graphics/image/PvrHeader.h"

#include "engine/graphics/image/ImageLoader.h"

#include <cstring>

namespace Vorn {

namespace {

constexpr uint32_t kVersion3 = 0x03525650;
constexpr uint32_t kVersion3Swapped = 0x50565203;

} // namespace

// True means a known layout, not a usable one: an unknown pixel type still returns true with
// content NONE, and the sides are not checked, so callers test both.
bool PvrHeader::Read(File* file, bool skipMetadata) {
    uint8_t h[52];
    if (!ReadExactly(file, h, 52))
        return false;
    const uint32_t first = ReadLE32(h);
    if (first == 52) {
        if (std::memcmp(h + 44, "PVR!", 4) != 0)
            return false;
        version = 2;
        height = int(ReadLE32(h + 4));
        width = int(ReadLE32(h + 8));
        const uint32_t flags = ReadLE32(h + 16);
        // Flags of 0x8018 give type 0x18 with alpha; at 4 bits per pixel that ends as
        // PF_PVRTC4_RGBA.
        const uint32_t type = flags & 0xFF;
        const bool alpha = (flags & 0x8000) != 0;
        const uint32_t bpp = ReadLE32(h + 24);
        dataSize = ReadLE32(h + 20);
        if (type == 0x36) {
            content = ETC1;
            format = PF_ETC1;
        } else if (type == 0x0C || type == 0x0D || type == 0x18 || type == 0x19) {
            content = PVRTC;
            // The bit count decides (as the file's writer meant it), the type only says it is PVRTC.
            if (bpp == 2)
                format = alpha ? PF_PVRTC2_RGBA : PF_PVRTC2_RGB;
            else if (bpp == 4)
                format = alpha ? PF_PVRTC4_RGBA : PF_PVRTC4_RGB;
            else
                format = PF_NONE;
        } else {
            content = NONE;
        }
        return true;
    }
    if (first == kVersion3) {
        version = 3;
        const uint32_t low = ReadLE32(h + 8), high = ReadLE32(h + 12);
        height = int(ReadLE32(h + 24));
        width = int(ReadLE32(h + 28));
        mipmaps = ReadLE32(h + 44);
        content = NONE;
        format = PF_NONE;
        if (high == 0 && low <= 3) {
            content = PVRTC;
            static const PixelFormat formats[4] = {PF_PVRTC2_RGB, PF_PVRTC2_RGBA, PF_PVRTC4_RGB, PF_PVRTC4_RGBA};
            format = formats[low];
        } else if (high == 0 && low == 6) {
            content = ETC1;
            format = PF_ETC1;
        }
        if (skipMetadata) {
            const uint32_t metadata = ReadLE32(h + 48);
            // The cast would turn a larger value negative and seek backwards.
            if (metadata > uint32_t(INT32_MAX) || !file->Seek(int(metadata), SeekableStream::kSeekCurrent))
                return false;
        }
        return true;
    }
    return false;
}

bool PvrHeader::Probe(File* file, Content content) {
    if (!file)
        return false;
    uint8_t first[4];
    // The four bytes are given back because Read expects the header from its start.
    if (!ReadExactly(file, first, 4) || !file->Seek(-4, SeekableStream::kSeekCurrent))
        return false;
    // Files written in the opposite byte order are taken by the PVR probe; their load is refused later.
    if (ReadLE32(first) == kVersion3Swapped)
        return content == PVRTC;
    PvrHeader header;
    return header.Read(file, false) && header.content == content;
}

bool PvrHeader::SkipOtherLevels(File* file, int64_t firstLevel, int64_t (*levelSize)(int w, int h)) const {
    int64_t rest = 0;
    if (version == 2) {
        rest = int64_t(dataSize) - firstLevel;
    } else {
        // An 8 x 2 image with 4 levels adds 4 x 1, 2 x 1 and 1 x 1; the cap of 32 keeps the shift
        // within the width of an int.
        for (uint32_t level = 1; level < mipmaps && level < 32; ++level) {
            const int w = width >> level, h = height >> level;
            rest += levelSize(w > 0 ? w : 1, h > 0 ? h : 1);
        }
    }
    if (rest <= 0)
        return true;
    // This check also keeps rest within the range of int for the cast in the seek.
    const int length = file->Length(), at = file->Tell();
    if (length < 0 || at < 0 || int64_t(length) - at < rest)
        return false;
    return file->Seek(int(rest), SeekableStream::kSeekCurrent);
}

} // namespace Vorn
