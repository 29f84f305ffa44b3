#pragma once
// Vorn::PvrHeader: the header of a PVR texture file, version 2 (52 bytes, magic "PVR!" at offset 44) or version 3
// (first word 0x03525650, then metadata), as the PVR and ETC loaders read it. Any thread.

#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/vfs/File.h"

#include <cstdint>

namespace Vorn {

struct PvrHeader {
    enum Content { NONE, PVRTC, ETC1 };

    int version = 0;          // 2 or 3
    Content content = NONE;   // what the pixel type says the data is
    PixelFormat format = PF_NONE;
    int width = 0;
    int height = 0;
    uint32_t dataSize = 0;    // version 2: bytes of all levels as the header states them
    uint32_t mipmaps = 1;     // version 3: number of levels

    // Reads the 52-byte header from the file's current position (and, with skipMetadata, a version 3 file's
    // metadata too). False when the bytes are no PVR header this engine reads; quiet, since probes use it.
    bool Read(File* file, bool skipMetadata);
    // The probe shared by the PVR and ETC loaders: true when the file starts with a PVR header of that content.
    static bool Probe(File* file, Content content);
    // Moves the file past the levels after the first (of firstLevel bytes), so an image stored behind this one
    // (PVR+) is found; levelSize gives a level's bytes from its size. False when the file is too short.
    bool SkipOtherLevels(File* file, int64_t firstLevel, int64_t (*levelSize)(int w, int h)) const;
};

} // namespace Vorn
