#pragma once
// Vorn::Atlas: an XML description of named rectangles (and of trimmed sprites assembled from pieces) in one atlas
// image, turned into one Vorn::AtlasSurface per entry. The asset dictionary loads atlases by name, keeps them
// and enters every entry under its key, so a request for that name is answered from the atlas.
//
// Description: any root; its "rect" children (id, x, y, width, height) first, then its "asset" children (id,
// rects, w, h) each with "rect" pieces (x, y, w, h inside the sprite; ax, ay in the image; f: stored transposed).
// Every attribute is required. Keys are the ids, followed by "@" and the options when the atlas was loaded with
// options; the first entry of a key wins. A description that is missing, malformed, has negative or oversized
// fields, a piece list longer than declared, or rectangles outside the image is refused as a whole (a console
// line says why), and so is an atlas whose image does not load.
//
// Threads: built on a loader thread, then only read; entries are drawn on the main thread.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"

#include <map>

namespace Vorn {

class XmlIt;

class Atlas : public RefCounter {
public:
    // xmlPath: the description; imageBase: the image's name less its extension (the dot kept, "atlas." for
    // "atlas.xml"); options: the asset options applied to the image and appended to every key ("" for none).
    Atlas(const NarrowString& xmlPath, const NarrowString& imageBase, const NarrowString& options);
    ~Atlas() override;

    // A new atlas (count 0) or null when it was refused.
    static Atlas* Create(const NarrowString& xmlPath, const NarrowString& imageBase, const NarrowString& options);

    // False when the atlas was refused: it then has no entries.
    bool IsLoaded() const { return loaded; }

    SmartPtr<Surface> image;
    std::map<NarrowString, SmartPtr<Surface>> entries;

private:
    bool Load(const NarrowString& xmlPath, const NarrowString& imageBase, const NarrowString& options);
    bool ReadRect(const XmlIt& rect, const NarrowString& suffix, const char* xmlPath);
    bool ReadAsset(const XmlIt& asset, const NarrowString& suffix, const char* xmlPath);

    bool loaded = false;
};

} // namespace Vorn
