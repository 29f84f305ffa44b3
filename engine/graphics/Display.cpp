/*
 * Answers orientation requests with constants and stores no mask, so a refused request leaves
 * nothing to undo.
 */
#include "engine/graphics/Display.h"

#include "engine/graphics/surface/Surface.h"

namespace Vorn {

Display::Display(Surface* s) : surface(s) {}

Display::~Display() = default;

bool Display::SetOrientationMask(int mask) { return mask == 1; }

int Display::GetOrientationMask() { return 1; }

int Display::GetSupportedOrientations() { return 1; }

} // namespace Vorn
