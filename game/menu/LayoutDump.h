#pragma once
// LayoutDump: the places of what a screen shows, as console lines, for the developer console's "dump" (and the
// tests that check that every page fits its screen). One line per element:
//   LAYOUT <group> <name> <shown 0|1> <x> <y> <w> <h> box
//   LAYOUT <group> <name> <shown 0|1> <x> <y> <w> <h> text <ink x> <ink width> <natural width>
// in screen pixels; a text's box is its width by the height of its words, its ink the part its words cover on
// one line (the natural width is that of the words on a single line, so a wider one wraps). A group opens with
// "LAYOUT BEGIN <group> <width> <height>" and closes with "LAYOUT END <group>". Main thread.

#include "engine/graphics/surface/Rect.h"

namespace Mivo {
class Screen;
}

namespace KrellixAI {

namespace LayoutDump {

void Begin(const char* group, int width, int height);
void End(const char* group);
// One element that is not text.
void Box(const char* group, const char* name, bool shown, const Vorn::Rect& r);
// Every named control of the screen, in tree order, with the rectangle it draws in.
void Screen(const char* group, Mivo::Screen* screen, int width, int height);

} // namespace LayoutDump

} // namespace KrellixAI
