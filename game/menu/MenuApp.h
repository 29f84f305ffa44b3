#pragma once
// MenuApp: what the menu screens ask of the running application, in one place, so each works without one too
// (tests build screens with no application): the display's width, the GUI globals, the registry as "registry",
// opening a web address and the analytics placement. Main thread, except DisplayWidth, DisplayHeight,
// RegisterGlobals and PublishRegistry, which loader threads may call (they read what the application fixed at
// start-up).

#include "engine/base/NarrowString.h"

namespace Vorn {
class Lua;
}

namespace KrellixAI {

namespace MenuApp {

// The display's width and height in pixels (the application's screen when there is no display), 0 without
// either.
int DisplayWidth();
int DisplayHeight();
// The GUI constants every menu script sees.
void RegisterGlobals(Vorn::Lua* lua);
// Registers the Lua class "Registry" and publishes the engine's registry as "registry".
void PublishRegistry(Vorn::Lua* lua);
// Hands a UTF-8 address to the platform's opener (http and https only); false when refused or not opened.
bool OpenUrl(const Vorn::NarrowString& utf8);
// The analytics placement text of the next application update.
void SetPlacement(const Vorn::NarrowString& text);

} // namespace MenuApp

} // namespace KrellixAI
