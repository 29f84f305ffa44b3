#pragma once
// The places of the player interface over play (the HUD's panels, the pads and their buttons) as console lines
// for the developer console's "dump" (LayoutDump.h: groups "hud" and "pads"). The level calls it with the parts
// it holds. Main thread.

namespace KrellixAI {

class GameplayPads;
class Hud;

// The HUD on a view of viewWidth x viewHeight pixels and the pads (null for either: not dumped; pads of another
// kind than TouchControls dump nothing).
void DumpInterfaceLayout(const Hud* hud, const GameplayPads* pads, int viewWidth, int viewHeight);

} // namespace KrellixAI
