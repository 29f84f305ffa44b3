#pragma once
// HudFeeding: the level's pass that fills its HUD's feed (LevelState::hudFeed, interface/HudFeed.h), the one
// record the HUD reads. The game manager calls it at the three moments of a frame the HUD reads the feed after:
// Fill before the HUD's update (UpdateHud), AskWeaponQuestions after the level's update (the gameplay job's
// questions), FillView before the HUD draws (RenderHud). Each part of the feed is filled at one of them; what
// happens in between (a bite, a mission accomplished, the player's death, the pause hint, the pads' counters)
// the level adds where it happens. A new HUD value is a field of the feed, a line here and the HUD's drawing of
// it. Main thread only.

namespace KrellixAI {

struct LevelState;

namespace HudFeeding {

// The frame's figures, from the statistics, the shop, the player, the missions, the pause, whether the level's
// nuke falls and the script's "GetProgress" (a failed call, or an answer that is no number, keeps the last
// progress).
void Fill(LevelState& level, bool nukeFalling);
// The script's five weapon questions, in order ("CheckReload", "CheckAmmo", "CheckWeapon", "CheckWeaponSlowDown",
// "CheckNumBoughtWeapons"), their answers into the feed. Answers the slow-down: the entity manager's current one
// (0 without one) when the script cannot answer. The level's script is valid.
double AskWeaponQuestions(LevelState& level);
// What the HUD's drawing reads of the world: the camera, every pickup, every enemy while there is a player, and
// the nuke's picture (ready, or falling as nukeFalling says).
void FillView(LevelState& level, bool nukeFalling);

} // namespace HudFeeding
} // namespace KrellixAI
