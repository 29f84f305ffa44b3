#pragma once
// GameCenterPopup: the hooks of the game-centre chooser popup; none does anything on this platform.
// Main thread only.

namespace KrellixAI {

class GameCenterManager;

namespace GameCenterPopup {

inline void Attach(GameCenterManager*) {}
inline void Show() {}

} // namespace GameCenterPopup

} // namespace KrellixAI
