#include "engine/graphics/Display.h"

#include "engine/graphics/playbook/PlaybookSurface.h"

namespace Vorn {

Display::Display(PlaybookSurface* s) : surface(s) {}

Display::~Display() = default;

bool Display::SetOrientationMask(int mask) { return mask == 1; }

int Display::GetOrientationMask() { return 1; }

int Display::GetSupportedOrientations() { return 1; }

} // namespace Vorn
