#include "engine/graphics/playbook/PlaybookDisplay.h"

#include "engine/graphics/playbook/PlaybookSurface.h"

namespace Vorn {

PlaybookDisplay* PlaybookDisplay::Create(Platform::Window* window, Display* current) {
    PlaybookSurface* surface = PlaybookSurface::GetMainSurface();
    if (!surface) {
        surface = PlaybookSurface::Create(window);
        if (!surface)
            return nullptr;
        PlaybookSurface::SetMainSurface(surface);
        return new PlaybookDisplay(surface, 15);
    }
    // The buffers follow the device whatever the program accepts; the accepted mask carries over.
    surface->CreateBuffers(15);
    return new PlaybookDisplay(surface, current ? current->GetOrientationMask() : 15);
}

bool PlaybookDisplay::SetOrientationMask(int newMask) {
    mask = newMask;
    // A window display is only ever made around the main surface.
    if (auto* s = static_cast<PlaybookSurface*>(GetSurface()))
        s->CreateBuffers(mask);
    return true;
}

} // namespace Vorn
