/*
 * Turns an XML description and one image into a map of surfaces that view that image. Create
 * builds an Atlas whose constructor runs Load, which fetches the image and then passes the rect
 * elements and after them the asset elements to ReadRect and ReadAsset. The image has to come
 * first, because both readers test rectangles against its size and hand it to the surfaces they
 * make. The first failing step returns false up the chain, and the constructor then drops what was
 * already entered.
 */
#include "engine/graphics/atlas/Atlas.h"

#include "engine/base/Console.h"
#include "engine/graphics/atlas/AtlasSurface.h"
#include "engine/graphics/atlas/ImageAssets.h"
#include "engine/graphics/image/ImageLoader.h"
#include "engine/system/Xml.h"
#include "engine/system/XmlIt.h"

#include <cstdint>

namespace Vorn {

namespace {

// A piece record holds 16-bit positions and sizes; more pieces than that is no real sprite.
constexpr int kMaxPieceValue = 65535;
// Inclusive, like the other upper bounds given to ReadInt: a count of 65536 passes and 65537 is
// refused before SetPieceCount sees it.
constexpr int kMaxPieces = 65536;

// Both bounds are inclusive. The number is in out before the range test, so after a false return
// it may hold the rejected value and must not be used.
bool ReadInt(const XmlIt& it, const char* name, int& out, int low, int high, const char* xmlPath) {
    if (!it.GetAttribute(name, &out)) {
        ConsolePrint("Atlas %s: <%s> without a number in \"%s\"", xmlPath, it.GetName(), name);
        return false;
    }
    if (out < low || out > high) {
        ConsolePrint("Atlas %s: <%s> \"%s\" is %i, outside %i..%i", xmlPath, it.GetName(), name, out, low, high);
        return false;
    }
    return true;
}

// An empty id is refused like an absent one, since it is the whole key when there are no options.
bool ReadId(const XmlIt& it, NarrowString& id, const char* xmlPath) {
    if (!it.GetAttribute("id", id) || id.empty()) {
        ConsolePrint("Atlas %s: <%s> without an \"id\"", xmlPath, it.GetName());
        return false;
    }
    return true;
}

// True when the texel rectangle lies inside the image.
bool Inside(const Surface* image, int x, int y, int w, int h) {
    // Summed in 64 bits because x and w can each reach INT32_MAX, where an int sum would overflow.
    // Touching the edge is allowed: x 96 with w 32 fits a width of 128, x 97 does not. Negative
    // values are not tested here; ReadInt has refused them.
    return int64_t(x) + w <= image->width && int64_t(y) + h <= image->height;
}

} // namespace

Atlas::Atlas(const NarrowString& xmlPath, const NarrowString& imageBase, const NarrowString& options) {
    loaded = Load(xmlPath, imageBase, options);
    if (!loaded) {
        // Load can fail after some entries were made, so both members are emptied to leave no
        // half-built atlas.
        entries.clear();
        image = nullptr;
    }
}

Atlas::~Atlas() {
    entries.clear();
    image = nullptr;
}

Atlas* Atlas::Create(const NarrowString& xmlPath, const NarrowString& imageBase, const NarrowString& options) {
    Atlas* atlas = new Atlas(xmlPath, imageBase, options);
    if (!atlas->IsLoaded()) {
        // Nobody else has seen the refused atlas, so it is deleted directly instead of through its
        // count.
        delete atlas;
        return nullptr;
    }
    return atlas;
}

bool Atlas::Load(const NarrowString& xmlPath, const NarrowString& imageBase, const NarrowString& options) {
    const char* path = xmlPath.c_str();
    NarrowString imageFile = ImageLoader::FindImageFile(imageBase);
    if (imageFile.empty()) {
        ConsolePrint("Atlas %s: no image %s with an image extension", path, imageBase.c_str());
        return false;
    }
    NarrowString imageName = imageFile;
    NarrowString suffix;
    // With options "x" the suffix is "@x"; it goes on the image name and on each key, so id "hero"
    // is stored as "hero@x". Without options both stay bare.
    if (!options.empty()) {
        suffix = "@" + options;
        imageName += suffix;
    }
    image = GetImageAsset(imageName);
    // A surface without pixel data counts as a failure too, since each entry copies that pointer
    // when it is built.
    if (!image || !image->pixelData) {
        ConsolePrint("Atlas %s: image %s did not load", path, imageName.c_str());
        return false;
    }

    SmartPtr<Xml> xml = Xml::CreateFromFile(path);
    if (!xml) {
        ConsolePrint("Atlas %s: description missing or not XML", path);
        return false;
    }
    XmlIt root = xml->GetRoot();
    if (!root.IsValid()) {
        ConsolePrint("Atlas %s: description without a root element", path);
        return false;
    }
    // Rects are entered before assets, so a rect wins over an asset of the same id.
    for (XmlIt rect(root, "rect"); rect.IsValid(); rect.Next())
        if (!ReadRect(rect, suffix, path))
            return false;
    for (XmlIt asset(root, "asset"); asset.IsValid(); asset.Next())
        if (!ReadAsset(asset, suffix, path))
            return false;
    return true;
}

bool Atlas::ReadRect(const XmlIt& rect, const NarrowString& suffix, const char* xmlPath) {
    NarrowString id;
    int x, y, w, h;
    // The chain stops at the first failure, which leaves the later numbers unset; they are read
    // only after all of it succeeded.
    if (!ReadId(rect, id, xmlPath) || !ReadInt(rect, "x", x, 0, INT32_MAX, xmlPath) ||
        !ReadInt(rect, "y", y, 0, INT32_MAX, xmlPath) || !ReadInt(rect, "width", w, 0, INT32_MAX, xmlPath) ||
        !ReadInt(rect, "height", h, 0, INT32_MAX, xmlPath))
        return false;
    if (!Inside(image, x, y, w, h)) {
        ConsolePrint("Atlas %s: rect \"%s\" (%i, %i, %i, %i) lies outside the %i x %i image", xmlPath, id.c_str(),
                     x, y, w, h, image->width, image->height);
        return false;
    }
    // emplace leaves an existing key alone: a repeated id discards the new surface without failing
    // the load.
    entries.emplace(id + suffix, SmartPtr<Surface>(new AtlasSurface(image, x, y, w, h)));
    return true;
}

bool Atlas::ReadAsset(const XmlIt& asset, const NarrowString& suffix, const char* xmlPath) {
    NarrowString id;
    int count, w, h;
    if (!ReadId(asset, id, xmlPath) || !ReadInt(asset, "rects", count, 0, kMaxPieces, xmlPath) ||
        !ReadInt(asset, "w", w, 0, kMaxPieceValue, xmlPath) || !ReadInt(asset, "h", h, 0, kMaxPieceValue, xmlPath))
        return false;
    // Until it is entered at the end, this pointer alone owns the sprite, so an early return frees
    // it. The sprite's size is not tested against the image; each piece is.
    SmartPtr<AtlasSurface> sprite = new AtlasSurface(image, 0, 0, w, h);
    // An empty piece array (not none) makes a sprite that draws nothing; unset pieces are zero-sized.
    sprite->SetPieceCount(count);
    if (count == 0) {
        sprite->pieces = new Surface::Piece[1]();
        sprite->pieceCount = 0;
    }
    int i = 0;
    for (XmlIt rect(asset, "rect"); rect.IsValid(); rect.Next(), ++i) {
        // Tested before the piece is read, so SetPiece gets an index below count. Fewer pieces
        // than declared are accepted: with 3 declared and two present, piece 2 stays unset.
        if (i >= count) {
            ConsolePrint("Atlas %s: asset \"%s\" has more pieces than its %i", xmlPath, id.c_str(), count);
            return false;
        }
        int x, y, pw, ph, ax, ay;
        bool rotated;
        // The first four must fit 16 bits because they are narrowed below; ax and ay keep their
        // full width and are limited by the image instead.
        if (!ReadInt(rect, "x", x, 0, kMaxPieceValue, xmlPath) || !ReadInt(rect, "y", y, 0, kMaxPieceValue, xmlPath) ||
            !ReadInt(rect, "w", pw, 0, kMaxPieceValue, xmlPath) || !ReadInt(rect, "h", ph, 0, kMaxPieceValue, xmlPath) ||
            !ReadInt(rect, "ax", ax, 0, INT32_MAX, xmlPath) || !ReadInt(rect, "ay", ay, 0, INT32_MAX, xmlPath))
            return false;
        if (!rect.GetAttribute("f", &rotated)) {
            ConsolePrint("Atlas %s: piece %i of asset \"%s\" without a boolean \"f\"", xmlPath, i, id.c_str());
            return false;
        }
        // A transposed piece covers h texels along the image's x and w along its y.
        if (!Inside(image, ax, ay, rotated ? ph : pw, rotated ? pw : ph)) {
            ConsolePrint("Atlas %s: piece %i of asset \"%s\" lies outside the %i x %i image", xmlPath, i, id.c_str(),
                         image->width, image->height);
            return false;
        }
        Surface::Piece piece{};
        piece.x = uint16_t(x);
        piece.y = uint16_t(y);
        piece.w = uint16_t(pw);
        piece.h = uint16_t(ph);
        piece.textureX = ax;
        piece.textureY = ay;
        // What to add to a sprite coordinate to get the image coordinate of an untransposed piece:
        // with ax 100 and x 10 it is 90, so sprite column 12 reads texel 102. Both operands are
        // non-negative, so the difference cannot overflow.
        piece.textureOffsetX = ax - x;
        piece.textureOffsetY = ay - y;
        piece.rotated = rotated ? 1 : 0;
        sprite->SetPiece(i, piece);
    }
    entries.emplace(id + suffix, SmartPtr<Surface>(sprite.Get()));
    return true;
}

} // namespace Vorn
