#include "engine/graphics/image/PvrPlusImageLoader.h"

#include "engine/base/Console.h"
#include "engine/graphics/image/EtcImageLoader.h"
#include "engine/graphics/image/PngImageLoader.h"
#include "engine/graphics/image/PvrImageLoader.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"

#include <cstring>

namespace Vorn {

VORN_REGISTER_IMAGE_LOADER(9, "PVR+", PvrPlusImageLoader);

bool PvrPlusImageLoader::Probe(File* file) {
    uint8_t magic[4];
    return file && ReadExactly(file, magic, 4) && std::memcmp(magic, "PVR+", 4) == 0;
}

SmartPtr<PixelData> PvrPlusImageLoader::LoadPart(int kind, const char* which) {
    SmartPtr<ImageLoader> loader;
    switch (kind) {
    case 0: loader = new PngImageLoader(file.Get()); break;
    case 1: loader = new PvrImageLoader; break;
    case 2: loader = new EtcImageLoader; break;
    default: ConsolePrint("PVR+ image: %s part of unknown kind %i", which, kind); return nullptr;
    }
    loader->SetFile(file.Get());
    SmartPtr<PixelData> part = loader->LoadPixelData();
    // Released here, before the next part is read: a PNG loader reads its image's end only when it goes.
    loader = nullptr;
    if (!part) {
        ConsolePrint("PVR+ image: the %s part did not load", which);
        return nullptr;
    }
    // Memory results become textures, as a surface would make them; the composite draws two textures. A grey
    // PNG part means grey in every channel (as the content tools show it), not an alpha-only texture whose red
    // would read 0 in the composite program.
    if (part->kind == PixelData::KIND_MEMORY || part->kind == PixelData::KIND_RLE) {
        SmartPtr<PixelDataGL> texture = new PixelDataGL(part.Get());
        texture->UploadGreyAsLuminance();
        return SmartPtr<PixelData>(texture.Get());
    }
    return part;
}

PixelData* PvrPlusImageLoader::LoadPixelData() {
    uint8_t header[5];
    if (!ReadExactly(file.Get(), header, 5)) {
        ConsolePrint("PVR+ image: short header");
        return nullptr;
    }
    colourKind = header[4] & 3;
    alphaKind = (header[4] >> 2) & 3;
    SmartPtr<PixelData> colour = LoadPart(colourKind, "colour");
    if (!colour)
        return nullptr;
    SmartPtr<PixelData> alpha = LoadPart(alphaKind == 3 ? colourKind : alphaKind, "alpha");
    if (!alpha)
        return nullptr;
    if (alpha->width != colour->width || alpha->height != colour->height) {
        ConsolePrint("PVR+ image: colour %i x %i and alpha %i x %i differ", colour->width, colour->height,
                     alpha->width, alpha->height);
        return nullptr;
    }
    return new PixelDataComposite(colour.Get(), alpha.Get());
}

} // namespace Vorn
