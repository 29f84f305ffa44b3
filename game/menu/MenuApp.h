#pragma once
// MenuApp: what the menu screens ask of the running application, in one place, so each works without one too
// (tests build screens with no application): the display's width, the GUI globals, the registry as "registry",
// opening a web address and the analytics placement. Each takes the shell its caller was handed (null: no
// application). Main thread, except DisplayWidth, DisplayHeight, RegisterGlobals and PublishRegistry, which loader
// threads may call (they read what the application fixed at start-up).

#include "engine/base/NarrowString.h"

namespace Vorn {
class Lua;
}

namespace KrellixAI {

class Shell;

namespace MenuApp {

// The display's width and height in pixels (the application's screen when there is no display), 0 without
// either.
int DisplayWidth(Shell* shell);
int DisplayHeight(Shell* shell);
// The GUI constants every menu script sees.
void RegisterGlobals(const Shell* shell, Vorn::Lua* lua);
// Registers the Lua class "Registry" and publishes the engine's registry as "registry".
void PublishRegistry(Vorn::Lua* lua);
// Hands a UTF-8 address to the application's opener, or the platform's without one (http and https only); false
// when refused or not opened.
bool OpenUrl(Shell* shell, const Vorn::NarrowString& utf8);
// The analytics placement text of the next application update.
void SetPlacement(Shell* shell, const Vorn::NarrowString& text);

} // namespace MenuApp

} // namespace KrellixAI
