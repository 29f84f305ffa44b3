// Pivot tables from arbitrary bytes, read through the file system as the start-up loader reads "pivot.db", then
// a pivot file of the same bytes for an asset outside the table: a damaged table changes nothing, a good one
// gives entries whatever the numbers say.

#include "../graphics/AtlasFuzzFiles.h"

#include "game/world/GfxAsset.h"

#include "engine/base/Console.h"

using namespace KrellixAI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    FuzzAssets::MountInput("pivot.db", data, size);
    KrellixAI::GfxAsset::ClearPivots();
    KrellixAI::GfxAsset::LoadPivotDb("pivot.db");
    Vector<float> pivot;
    KrellixAI::GfxAsset::FindPivot("a.png.pivot", &pivot);
    FuzzAssets::MountInput("a.png.pivot", data, size);
    Vorn::SmartPtr<KrellixAI::GfxAsset> asset = new KrellixAI::GfxAsset("a.png.pivot@linear");
    asset = nullptr;
    KrellixAI::GfxAsset::ClearPivots();
    Vorn::VfsShutdown();
    return 0;
}
