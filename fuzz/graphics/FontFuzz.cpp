// Font descriptions from arbitrary bytes: loading never fails hard, every glyph read has non-negative fields and
// all non-zero heights agree, and the lookups answer for any code.

#include "AtlasFuzzFiles.h"

#include "engine/base/Console.h"
#include "engine/graphics/text/FontEx.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    FuzzAssets::MountInput("img.xml", data, size);
    Vorn::SmartPtr<Vorn::FontEx> font = new Vorn::FontEx("img.xml", "img.");
    // Heights of 0 are never compared (a first glyph of height 0 lets any height follow); all others agree.
    int height = 0;
    for (const auto& [code, r] : font->glyphs) {
        if (r.x < 0 || r.y < 0 || r.w < 0 || r.h < 0 || (height && r.h && r.h != height))
            std::abort();
        if (r.h)
            height = r.h;
    }
    const unsigned probes[] = {0, 32, 65, 0xFFFD, 0xFFFFFFFFu};
    for (unsigned a : probes) {
        const Vorn::Rect* r = font->GetCharRect(a);
        if (!r != font->IsEmpty())
            std::abort();
        for (unsigned b : probes)
            (void)font->GetKerning(a, b);
    }
    font = nullptr;
    Vorn::VfsShutdown();
    return 0;
}
