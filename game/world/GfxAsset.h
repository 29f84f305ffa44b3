#pragma once
// KrellixAI::GfxAsset: one image with its pivot, the image pixel placed on the drawing position. Entity frames,
// pickups, shot and heat sprites are GfxAssets.
//
// An asset is named by its pivot file: the image path followed by ".pivot", optionally followed by the asset
// dictionary's "@" options ("gfx/items/pickup_flamer.png.pivot@linear" is the image
// "gfx/items/pickup_flamer.png@linear" with the pivot key "gfx/items/pickup_flamer.png.pivot"). The pivot comes
// from the table LoadPivotDb filled from "pivot.db", else from the pivot file itself (line 1 x, line 2 y; a file
// that cannot be read gives (0, 0) and a console line).
//
// Get shares assets by name through the engine's asset dictionary (weakly cached there, like surfaces): an asset
// lives as long as a holder keeps it, and the next request after that builds it anew.
//
// Threads: LoadPivotDb runs on the start-up loader thread; assets are built on the level-loading thread and the
// main thread; the pivot table is locked, so these may meet. Drawing is main-thread only.

#include "engine/application/AssetDict.h"
#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"

namespace KrellixAI {

class GfxAsset : public Vorn::RefCounter, public Vorn::WeakRefCounter {
public:
    // Builds the asset of that name (count 0: the creator takes the first reference). Callers use Get.
    explicit GfxAsset(const Vorn::NarrowString& name);
    ~GfxAsset() override = default;
    GfxAsset(const GfxAsset&) = delete;
    GfxAsset& operator=(const GfxAsset&) = delete;

    // The live asset of that name, else a new one cached weakly in Vorn::g_assetDict (uncached without it).
    static Vorn::SmartPtr<GfxAsset> Get(const Vorn::NarrowString& name);

    // Draws the whole image so that the pivot lands on (x, y), screen pixels; nothing when the image is missing.
    void Blit(Vorn::Surface* target, float x, float y);
    void BlitAdditive(Vorn::Surface* target, float x, float y);

    // Adds the groups of a pivot table file (key line, x line, y line; the first entry of a key wins) to the
    // table. A file that does not open or is damaged (a line of kMaxLine bytes or more, a NUL byte) adds
    // nothing and prints a console line; false then.
    static bool LoadPivotDb(const char* path);
    // The table's pivot for key (a pivot-file path without options); false when it has none.
    static bool FindPivot(const Vorn::NarrowString& key, Vector<float>* pivot);
    // Empties the table (program exit, tests).
    static void ClearPivots();

    static constexpr int kMaxLine = 4096;

    Vorn::SmartPtr<Vorn::Surface> image; // null when the image did not load
    Vector<float> pivot;                 // image pixels from the top-left corner
};

} // namespace KrellixAI

// The asset dictionary builds GfxAssets on a miss (the engine's generic loader hook).
template <>
struct Vorn::AssetLoader<KrellixAI::GfxAsset> {
    static Vorn::SmartPtr<KrellixAI::GfxAsset> Load(const Vorn::NarrowString& name) {
        return new KrellixAI::GfxAsset(name);
    }
};
