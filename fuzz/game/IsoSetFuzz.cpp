// Iso-set files from arbitrary bytes, loaded the way the map loads them (through the file system, images
// looked up under both folders; "img.png" exists, so names can reach a real image), then culled, queued, drawn
// without a target and destroyed: the loader refuses the file or builds a set whose elements are all sound.

#include "../graphics/AtlasFuzzFiles.h"

#include "game/world/IsoSet.h"
#include "game/world/RenderableManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"

using namespace KrellixAI;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    {
        KrellixAI::IsoSet::FileData parsed;
        Vorn::NarrowString error;
        KrellixAI::IsoSet::Parse(data, size, parsed, error);
    }
    FuzzAssets::MountInput("gfx/assets/f.isoset", data, size);
    Vorn::g_assetDict = new Vorn::AssetDict;
    {
        Vorn::SmartPtr<KrellixAI::IsoSet> set =
            new KrellixAI::IsoSet("gfx/assets/f.isoset", Vector<float>(3.0f, -7.0f), 1.5f);
        KrellixAI::RenderableManager list;
        int camera[2] = {-40, 25};
        Vorn::SmartPtr<Vorn::Surface> view = new Vorn::Surface;
        view->clip = Vorn::Rect{0, 0, 1024, 600};
        set->AddToRenderList(view, camera, 1.5f, &list); // the base may be drawn: no batcher, no GL call
        for (const auto& element : set->elements)
            list.Add(element.get());
        list.Render(nullptr, camera);
        set->Update(0.016f);
    }
    Vorn::g_assetDict = nullptr;
    Vorn::VfsShutdown();
    return 0;
}
