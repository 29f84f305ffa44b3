#pragma once
// Vorn::PlaybookDisplay: the display of the device's window, around the one main surface. It accepts any
// orientation mask (all four are supported); setting one rebuilds the surface's buffers for it. Main thread only.

#include "engine/graphics/Display.h"

namespace Platform {
class Window;
}

namespace Vorn {

class PlaybookDisplay : public Display {
public:
    // The first call makes the main surface on the window and returns a display with mask 15. Later calls
    // (after an orientation change) rebuild the main surface's buffers for the device's present angle and
    // return a new display around it that keeps the mask of current (15 when current is null). Null when the
    // main surface cannot be made.
    static PlaybookDisplay* Create(Platform::Window* window, Display* current);

    bool SetOrientationMask(int mask) override;
    int GetOrientationMask() override { return mask; }
    int GetSupportedOrientations() override { return 15; }

private:
    PlaybookDisplay(Surface* surface, int mask) : Display(surface), mask(mask) {}

    int mask;
};

} // namespace Vorn
