#pragma once
// HudFeeding: the level's pass that feeds its HUD each frame. It fills the feed (LevelState::hudFeed) from the
// statistics, the shop, the player and the script, and hands the feed to the HUD's panel; the game manager calls
// it from UpdateHud, UpdateHudWidgets and AskWeaponQuestions, in that frame's order. A new HUD value is a field of
// the feed, a line of Fill or AskWeaponQuestions, and a line of HandTo. Main thread only.

namespace KrellixAI {

class Hud;
struct LevelState;

namespace HudFeeding {

// What the HUD shows, from the statistics, the shop, the player and the script's "GetProgress" (a failed call,
// or an answer that is no number, keeps the last progress).
void Fill(LevelState& level);
// The feed into the panel; the pause hint is handed over once, the HUD counts it down from there.
void HandTo(LevelState& level, Hud& panel);
// The script's five weapon questions, in order ("CheckReload", "CheckAmmo", "CheckWeapon", "CheckWeaponSlowDown",
// "CheckNumBoughtWeapons"), their answers into the feed and the panel (when there is one). Answers the slow-down:
// the entity manager's current one (0 without one) when the script cannot answer. The level's script is valid.
double AskWeaponQuestions(LevelState& level, Hud* panel);

} // namespace HudFeeding
} // namespace KrellixAI
