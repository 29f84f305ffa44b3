#pragma once
// Vorn::Display: what the application draws into. It holds the main drawing surface and the set of screen
// orientations the program accepts, one bit per device rotation:
//
//     bit 1: 90 degrees    bit 2: 0 degrees    bit 4: 270 degrees    bit 8: 180 degrees
//
// The base class stands for a device that never turns: it accepts only mask 1 and reports 1. The window
// display (PlaybookDisplay) accepts any mask and rebuilds its surface's buffers for it. Displays are small
// wrappers: the application holds the current one and a new one is made after each orientation change, around
// the same main surface. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"

namespace Vorn {

class Surface;

class Display : public RefCounter {
public:
    // The display around a surface (null: a display without one; drawing is then skipped).
    explicit Display(Surface* surface = nullptr);
    ~Display() override;

    // Accepts a new orientation mask; the base display accepts only 1.
    virtual bool SetOrientationMask(int mask);
    virtual int GetOrientationMask();
    // The orientations this display could take.
    virtual int GetSupportedOrientations();

    // The main surface; null when the display has none.
    Surface* GetSurface() const { return surface.Get(); }

protected:
    SmartPtr<Surface> surface;
};

} // namespace Vorn
