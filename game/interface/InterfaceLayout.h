#pragma once
// The places of the player interface over play (the HUD's panels, the pads and their buttons) as console lines
// for the developer console's "dump" (LayoutDump.h: groups "hud" and "pads"). Main thread.


namespace KrellixAI {
class GameManager;

void DumpInterfaceLayout(GameManager* game);

} // namespace KrellixAI
