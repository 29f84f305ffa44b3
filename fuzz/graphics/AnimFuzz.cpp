// Animation files from arbitrary bytes (after the probe's declaration), with frames that may name the real image,
// missing images, themselves or a script: the loader refuses or builds an animation that steps safely.

#include "AtlasFuzzFiles.h"

#include "engine/base/Console.h"
#include "engine/graphics/anim/AnimImageLoader.h"
#include "engine/graphics/anim/AnimatedSurface.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    static const char kHead[] = "<?xml version=\"1.0\"?>";
    std::vector<uint8_t> file(kHead, kHead + std::strlen(kHead));
    file.insert(file.end(), data, data + size);
    FuzzAssets::MountInput("a.xml", file.data(), file.size());
    Vorn::SmartPtr<Vorn::Surface> surface = Vorn::ImageLoader::LoadSurface(Vorn::NarrowString("a.xml"));
    if (Vorn::AnimatedSurface* anim = dynamic_cast<Vorn::AnimatedSurface*>(surface.Get())) {
        for (int i = 0; i < 16; ++i)
            anim->Update(0.05f * float(i % 5));
        anim->NextFrame();
        anim->SetFrame(anim->GetFrameCount() - 1);
        Vorn::SmartPtr<Vorn::AnimatedSurface> copy = new Vorn::AnimatedSurface(*anim);
        copy->Update(1.0f);
    }
    surface = nullptr;
    Vorn::VfsShutdown();
    return 0;
}
