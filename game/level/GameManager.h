#pragma once
// GameManager: the world of one level, with its own Lua state. The level constructor builds everything a level
// needs in a fixed order (the managers, the pictures and animation sets, the script run); the bare constructor
// builds nothing, for tests that wire only the managers they use. The current instance is s_instance (null
// outside a level): the developer console's queued Lua runs in its state; everything else is handed the level
// it works for.
//
// It holds the level's state record (state, LevelState.h: every field is described there) and the passes that
// work on it, conducts the frame, and answers the narrow interfaces of the objects below it, which it hands
// itself in as when it builds them: EntityWorld (the entities), ShotLevelHooks (the shots), ExplosionLevel (the
// blasts), PickupLevel (the pickups), StatsLevel (the statistics), SoundListener (placed sounds), MissionBanner
// (the missions), PlayLevel (the pads and the in-game menu), and the hooks of its own passes. Where two
// of them ask the same thing they ask it under one name, answered once. The hooks that tests stand in for are
// virtual. Built on the gameplay job's loading thread, used on the main thread afterwards.
//
// What follows is a table of contents: the file above each group holds its definitions.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lua.h"
#include "engine/system/Lunar.h"
#include "game/audio/SoundListener.h"
#include "game/effects/ExplosionLevel.h"
#include "game/effects/ExplosionManager.h"
#include "game/entity/EntityWorld.h"
#include "game/interface/GameplayInterface.h"
#include "game/interface/PlayLevel.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelState.h"
#include "game/level/PlayGuide.h"
#include "game/level/ShotResolver.h"
#include "game/level/Steering.h"
#include "game/pickup/PickupLevel.h"
#include "game/progression/MissionBanner.h"
#include "game/progression/Stats.h"
#include "game/progression/StatsLevel.h"
#include "game/services/Services.h"
#include "game/shot/ShotLevelHooks.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/AnimationSet.h"

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class Entity;
class EntityManager;
class Hud;
class Map;
class ObstacleManager;
class ParticleSystem;
class RenderableManager;
enum class ScriptFunction;

class GameManager : public Vorn::RefCounter, public Vorn::LunarObject, public KrellixAI::ShotResolver::Hooks,
                    public KrellixAI::PlayLevel, public KrellixAI::SoundListener, public KrellixAI::MissionBanner,
                    public KrellixAI::ExplosionLevel, public KrellixAI::PickupLevel, public KrellixAI::StatsLevel,
                    public KrellixAI::ShotLevelHooks, public KrellixAI::EntityWorld,
                    public KrellixAI::PlayGuide::Menu {
public:
    // --- The record and the passes ---------------------------------------------------------------------------
    // The passes keep a reference to the record, so it comes first. Each pass's file holds it; the frame
    // (GameManagerUpdate.cpp) and the Lua class (GameManagerLua.cpp) call them.
    LevelState state;
    // PlayGuide.cpp: the tutorial pages and the survival missions' clocks during play (two passes of Update).
    KrellixAI::PlayGuide guide{state, *this};
    // ShotResolver.cpp: shots, bites and blast blood, run by "ProcessShots", "MonstersEatPlayer",
    // "ProcessExplosions"; their marks are events the floor effects play after each.
    KrellixAI::ShotResolver shotResolver{state, *this};
    // LevelEffects.cpp: floor marks, timed animations, the nuke, the death flash and the stun stars.
    KrellixAI::LevelEffects effects{state};
    // Steering.cpp (Steering::*, on the record): the grid and the avoidance passes, run by "FillSegmentTable",
    // "CalculateAvoidanceAndRam", "CalculateShotAvoidance", "CalculateObstacles", "GetClosestEnemy".
    // HudFeeding.cpp (HudFeeding::*, on the record): the HUD's feed and the script's weapon answers.

    static GameManager* s_instance;

    // --- GameManagerSetup.cpp: construction, teardown, the pictures ------------------------------------------
    // A bare world: no Lua state, no managers, no services; becomes the current instance.
    GameManager();
    // A bare world that reaches the given services (tests' stand-ins); their audio and missions hear of it.
    explicit GameManager(const Services& standIns);
    // The level's world: the managers, the script's globals, the script file run, the pictures and animation sets
    // loaded, the per-level registry counters reset. Becomes the current instance before the script runs. The
    // services (the job's) are what the level and its managers reach; their owner keeps them alive longer.
    GameManager(const char* scriptName, KrellixAI::Stats* statistics, const Services& handedIn);
    // Saves the game (a level manager only) and releases the world, the Lua state last.
    ~GameManager() override;
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;
    // A picture left on the floor at a world position (nothing on a low-end device or without a picture).
    void AddDecal(const Vector<float>& position, Vorn::Surface* picture) override;
    // The single death animation of a monster type; null for the player and unknown types.
    Vorn::SmartPtr<Vorn::Surface> GetTypeDeathAnimation(int entityType) const;
    bool IsPlayerAtFullHealth() const;

    // --- GameManagerMap.cpp: level loading -------------------------------------------------------------------
    // Map sides up to kGridMapSide keep the whole area entities may reach (566 units beyond each edge) inside the
    // steering grid; larger maps load with a console line (the grid clamps what lies beyond it). Sides above
    // kLargestMapSide are refused as damaged.
    static constexpr int kGridMapSide = 2826;
    static constexpr int kLargestMapSide = 32768;
    // Reads the map file into this world: its size (the map, the border steering, the world bounds), background
    // pictures, static objects, colliders, triggers and spawn points; then runs the level script, the same path
    // ending in "lua". False with a console line, and nothing added, when the path is shorter than three
    // characters, a map was loaded already, the file is missing or does not parse, or its root lacks a width or
    // height from 1 to kLargestMapSide. The file is read and checked whole (MapData) before the world is touched:
    // an element without a value its kind needs, or with one beyond MapData::kCoordinateLimit, is skipped with a
    // console line. Connects the map's music to the audio manager and its timed event to analytics.
    bool LoadMap(const char* path);
    // After the level script: the player's shield and rage overlays (the shield level kept within 0 to 3), the
    // HUD's item counters (shown unless the pads show item buttons), the menu's secondary-pad tutorial, tutorial
    // page 7 for a player with one weapon, the first "Tick". False with a console line when the script
    // created no player.
    bool OnLevelLoaded();
    // What a map's static picture becomes (an animation or another picture); the name itself otherwise.
    static const char* SubstituteStaticPicture(const char* asset);
    // The geyser emitter of a static picture with the id "geiser", at (x, y) (never on a low-end device).
    virtual void AddGeyserEmitter(float x, float y);
    // The map type was chosen; nothing to do.
    void OnMapTypeSet() {}

    // --- GameManagerUpdate.cpp: the frame --------------------------------------------------------------------
    // One frame of play (dt in seconds, capped by the application): the touch pads, the in-game menu, tutorials
    // and the HUD feed in real time, then the world in time scaled by the time controller, with "Tick" and the
    // entities stepped once per 1/60 s of that time.
    void Update(float dt);
    // The frame's figures of the HUD's feed, from the statistics, the shop, the player, the missions, the pause,
    // the nuke and the script's "GetProgress" (the HUD feed pass, HudFeeding.h), then UpdateHudWidgets.
    void UpdateHud(float dt);

    // --- GameManagerRender.cpp: drawing ----------------------------------------------------------------------
    // The world pass (map, floor decals, the managers, the nuke, the aim line, the sorted draw list) and the
    // screen pass over it (enemy health bars, touch pads, HUD, the in-game menu while paused).
    void Render(Vorn::Surface* target);
    void RenderAimLine(Vorn::Surface* target);
    void RenderOverlay(Vorn::Surface* target);

    // --- GameManagerInterface.cpp: the player interface's share ----------------------------------------------
    // After each update, at the gameplay job's call: the script's five weapon questions, in order ("CheckReload",
    // "CheckAmmo", "CheckWeapon", "CheckWeaponSlowDown", "CheckNumBoughtWeapons"). The answers go into the HUD's
    // feed, which the HUD takes as it draws this frame; the slow-down is the player's input (SetWeaponSlowDown). A
    // question the script cannot answer reads as 0, except the slow-down, which then stays as it was. Nothing
    // without a valid script state. (HudFeeding.h.)
    void AskWeaponQuestions();
    // The level's HUD (null in a bare world), for the console's layout dump and tests.
    KrellixAI::Hud* GetHud() const { return state.owned.hud.Get(); }

    // The player interface's share of the frame and the overlay, through the interfaces below (a missing part
    // is skipped). Virtual so a frame test can watch the order. UpdateTouchControls: while paused only the idle
    // countdown is raised to 5 s, otherwise the pads update and their move and aim go to SetInput; it answers the
    // countdown left (5 s without pads).
    virtual float UpdateTouchControls(float dt, bool whilePaused);
    virtual void UpdateMenuInGame(float dt);
    void StartMenuTutorial(int page) override;
    // The HUD's update (it reads the frame's feed first).
    virtual void UpdateHudWidgets(float dt);
    virtual void RenderTouchControls(Vorn::Surface* target);
    // Fills what the HUD's drawing reads of the world into its feed (the camera, the arrows' targets, the nuke),
    // then draws the HUD.
    virtual void RenderHud(Vorn::Surface* target);
    virtual void RenderMenuInGame(Vorn::Surface* target);

    // What the pads and the in-game menu read and ask of the level (PlayLevel.h); the game manager hands itself
    // to them when it builds them (GameManagerInterface.cpp).
    bool IsMenuPageOpen() const override;
    bool IsNukeReady() const override;
    bool IsAutoAimOn() const override;
    bool IsPlayerHurt() const override;
    bool IsShieldUp() const override;
    bool IsPerkPickPending() const override;
    std::optional<double> GetBoughtWeaponCount() const override;
    std::optional<double> GetAmmo() const override;
    void EnableTouchInput() override;
    void UseItem(Item item) override;
    void PickPerk(int perk) override;
    void ReloadWeapon() override;
    void SwitchWeapon(bool next) override;
    void BuyAmmo() override;

    // --- GameManagerInput.cpp: input, pause and focus --------------------------------------------------------
    // The gameplay job hands every event of play here (the view size and the touch mode also from its loading
    // thread, before play starts).
    // Stores the view size, gives it to the map and replaces the touch pads with new ones of that size.
    void SetViewSize(int width, int height);
    // A changed mode shows the HUD's item counters exactly when the pads do not, and releases both pads.
    void SetTouchControlsMode(bool mode);
    virtual void SetTouchEnabled(bool flag);
    // The pads' move and aim of this frame (read from the pads after their update); an aim of exactly (0, 0)
    // drops the auto-aim target.
    void SetInput(const Vector<float>& move, const Vector<float>& aim);
    void SetKey(char key, bool pressed);
    void ClearKeys();
    // The script's weapon slow-down: the largest change of the player's velocity per step (nothing without an
    // entity manager).
    void SetWeaponSlowDown(float acceleration);
    // Keys go to the in-game menu first. Those it leaves: Escape pauses, and the desktop's direction keys
    // (arrows, W A S D) hold SetKey's four keys while pressed (not while paused). A direction key still held when
    // the game goes on after a page moves the player again, as a finger held on a pad does.
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    // A tap in the centre box of the view pauses (unless it lands on an item button the pads show there);
    // otherwise the in-game menu has the first chance at screen
    // touches (ids below 256), then the pads. Without pads, pointer button 0 fires, 1 spawns a monster under the
    // pointer (debug), 2 throws a grenade, and id -1 (a move without a button) aims.
    void OnTouchDown(int x, int y, unsigned id);
    void OnTouchMove(int x, int y, unsigned id);
    void OnTouchUp(int x, int y, unsigned id);
    // Pause with the pause menu (saves first; the frame's idle pads, Escape and the centre tap); the job's pause
    // and resume; the perk page (the in-game menu's perk buttons). Virtual so that tests can watch them.
    virtual void Pause();
    void SetPaused(bool flag);
    void SetPerkMenu(bool flag) override;
    // The pause steps every pause and resume shares.
    void EasePause(bool flag);
    // Focus change: a loss saves; either pauses a running game.
    void SetActive(bool active);

    // --- GameManagerServices.cpp: items, pickups' effects, the hound's aim, ricochets, tutorial pages ---------
    // Item and effect services of the touch pads' buttons and the pickups (virtual so that tests can record them).
    virtual void FireGrenade();
    virtual void PlaceMine();
    // Heals through a health effect (0.3 of the maximum) when the player is hurt and a health kit is in stock.
    virtual void UseMedkit();
    // Once per level, with a shield in stock: the shield runs for the duration of the upgrade level.
    virtual void ActivateShield();
    void AddHealthEffect(float amount) override;
    float StartWeaponBoost() override;
    // One hound shot at the player's predicted position.
    void HoundShot() override;
    // The ricochet-sound throttle: true when a ricochet may sound now.
    bool CanPlayRicochetSound() override;
    // Saves the game through the application (pauses and focus loss); a hook for tests.
    virtual void SaveGame();
    // Calls a function of the game script (its arguments pushed) through the script catalogue, dropping its
    // results; false when it failed (reported once per function).
    bool CallScript(KrellixAI::ScriptFunction function);
    bool HasScript() const { return state.lua && state.lua->IsValid(); }
    // The tutorial pages of the first bite or weapon boost, and of the first cash (each once per player).
    void ShowTutorial2() override;
    void ShowTutorial3() override;

    // --- GameManagerKills.cpp: deaths, flashes and the nuke --------------------------------------------------
    // The player's death: Entity::Die and no player from then on.
    void KillPlayer(KrellixAI::Entity* entity) override;
    // A credited monster death: Entity::Die, then the script's "MonsterKilled".
    void KillMonster(KrellixAI::Entity* entity) override;
    // A death without credit: death state 2.
    void AddDirectionalDeath(KrellixAI::Entity* entity) override;
    // The death animation of a monster type for a facing: by 8 directions (the tentaclers half of the time their
    // second death); null for other types or a missing picture.
    Vorn::SmartPtr<Vorn::Surface> GetFacingDeathAnimation(int entityType, const Vector<float>& facing);
    // One of four impact animations turned along the orientation: sparks or blood, or only blood.
    void AddImpactAnimation(const Vector<float>& position, const Vector<float>& orientation, bool bloodOnly,
                            bool leaveDecal) override;
    // A muzzle flash: the animation turned along the direction (flags not 0: its last frame stays as a decal).
    void AddMovingAnimation(Vorn::Surface* animation, const Vector<float>& position,
                            const Vector<float>& velocity, int flags) override;
    // The launch flash on side 0 or 1 of a shooting entity, and of a thrown grenade at the player's hand (nothing
    // without a player).
    void AddEnemyLaunchEffect(KrellixAI::Entity* entity, int side) override;
    void AddPlayerLaunchEffect() override;
    // The nuke (effects.nuke): launched at the player (uses the shop's nuke; nothing without a player), it falls
    // for 3 s, then kills every monster and flashes for 6 s with the level's tick paused. UpdateNuke also runs the
    // sound throttles down.
    void LaunchNuke() override;
    void UpdateNuke(float dt);
    // After the player's death: the teleport at the corpse and the white flash over it (effects.deathFlash).
    void StartTeleport() override { effects.StartTeleport(); }
    // The floor effects' share of the frame and of the map's drawing (LevelEffects.h): the timed animations, the
    // glop trail of a slowed player, the floor marks under the world.
    void UpdateAnimations(float dt) { effects.UpdateAnimations(dt); }
    void AddTrailDecal(const Vector<float>& position) { effects.AddTrailDecal(position); }
    void UpdateTrail() { effects.UpdateTrail(); }
    void RenderDecals(Vorn::Surface* target, const int* camera) { effects.RenderDecals(target, camera); }

    // --- GameManagerEntityWorld.cpp: what the entities read and leave (EntityWorld.h) ------------------------
    // The player, the obstacles and the draw list are also what the shots and the pickups read (ShotLevelHooks.h,
    // PickupLevel.h).
    KrellixAI::Entity* GetPlayer() const override { return state.player; }
    ObstacleManager* GetObstacles() const override { return state.obstacleManager; }
    KrellixAI::Map* GetMap() const override { return state.map; }
    const float* GetWorldBounds() const override { return state.worldBounds; }
    Vorn::Lua* GetLua() const override { return state.lua.Get(); }
    KrellixAI::Stats* GetStats() const override { return state.stats.Get(); }
    KrellixAI::AnimationSet* GetAnimationSet(int type, int slot) const override;
    Vorn::AnimatedSurface* GetStunStars() const override;
    KrellixAI::RenderableManager* GetRenderables() const override { return state.renderables; }
    ParticleSystem* GetParticles() const override { return state.particleSystem; }
    ParticleFunctor* GetGibFunctor() const override;
    // Paused with the in-game menu open (kill timers stand still).
    bool IsPausedInMenu() const override { return state.paused && state.inGameMenu; }
    float GetRollingHitFactor() const override { return state.rollingHitFactor; }
    const Services& GetServices() const override { return *state.services; }
    void OnEntityRemoved(KrellixAI::Entity* entity) override;
    void OnEntityManagerGone(KrellixAI::EntityManager* manager) override;
    void AddSelfExplosion(const Vector<float>& position, const float (&params)[6]) override;
    void DropOrb(float x, float y, float lifetime) override;
    void DropCash(float x, float y, float lifetime, int value) override;
    // The floor effects the entities, shots, blasts and pickups ask for, played at once (LevelEffects.h).
    Vorn::SmartPtr<KrellixAI::AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                         bool keepAsDecal) override {
        return effects.AddAnimation(animation, position, keepAsDecal);
    }
    // count blood splats scattered around a world position; AddSplat: one of a third of the size.
    void AddSplats(const Vector<float>& position, int count) override { effects.AddSplats(position, count); }
    void AddSplat(const Vector<float>& position) { AddSplats(position, 1); }
    // An explosion's hole in the floor, its animation and its sound.
    void AddExplosionMark(const Vector<float>& position) override { effects.AddExplosionMark(position); }

    // --- GameManager.cpp: the hooks of the shots, blasts, statistics, sounds and missions --------------------
    // Damage factor of a kind on an entity type (the shot resolution's answer).
    float GetDamageFactor(int kind, int entityType) override;
    // 1 when the rammed entity is the player, else 0.1.
    float GetContactDamageFactor(int rammerType, int rammedType) override;
    // A push away from the player's line of fire: (strength / s) x (l.y, -l.x) inside the player's forward cone,
    // s the signed distance from that line (0.001 when nearer than that); (0, 0) outside or without a player.
    Vector<float> GetLineOfSightAvoidance(const KrellixAI::Entity* entity, float coneCosine,
                                          float strength) const override;
    // Whether an obstacle overlaps the entity-sized circle at the position.
    bool IsBlockedByObstacle(const Vector<float>& position) const override;
    // Forwards a shot to the shot manager's add (owner, position, direction, three factors, type, two ints, the
    // appearance and deferred flags).
    void AddShot(KrellixAI::Entity* owner, float x, float y, float dx, float dy, float f1, float f2,
                 float f3, int shotType, int i1, int i2, bool appearance, bool deferred) override;
    // What the shots and the blasts reach of the level besides the above (ShotLevelHooks.h, ExplosionLevel.h).
    KrellixAI::EntityManager* GetEntities() const override { return state.entityManager; }
    ExplosionManager* GetExplosions() const override { return state.explosionManager; }
    KrellixAI::SegmentTable* GetSegmentTable() override { return &state.segmentTable; }
    VibraController* GetVibration() const override { return state.services->vibration; }
    float GetShieldTime() const override { return state.shieldTimer; }
    float GetWeaponBoostTime() const override { return state.weaponBoostTimer; }
    bool HasToughSkin() const override;
    // Head of the steering grid's entity chain in cell (column, row) of 64 x 64 cells; null when empty.
    KrellixAI::Entity* GetGridCell(int column, int row) const override { return state.segmentTable.Head(column, row); }
    // A bolt's stretch: the grid packed once at its start (nothing in it moves an entity). A level that answers
    // GetGridCell from another grid answers GetStillGrid with null.
    void HoldGridStill(bool hold) override;
    const KrellixAI::SegmentTable* GetStillGrid() const override {
        return gridStillDepth > 0 && gridStillPacked ? &state.segmentTable : nullptr;
    }
    // Offset from a shooter's position to its muzzle for a look direction.
    Vector<float> GetMuzzleOffset(const Vector<float>& look) override;
    // Stamps the shots' heat marks into the distortion buffer (width x height signed bytes); during the nuke's
    // flash the nuke then fills the whole buffer with fading noise from a random start, which it answers (0
    // otherwise).
    int RenderHeatNoise(int8_t* buffer, const int size[2]);
    // A pickup took a magic orb (the orb-free story mission).
    void OnOrbCollected() override { state.orbCollected = true; }
    // A perk just taken switches on what it changes in the level (StatsLevel.h).
    void SwitchOnPerk(int perk) override;
    // The ear of placed sounds is the player; false while there is none.
    bool GetListenerPosition(Vector<float>* position) const override;
    // The HUD's banner of an accomplished mission, slot 1, 2 or 3: an entry of its feed (nothing without a HUD).
    void ShowMissionAccomplished(int slot) override;
    // A bite's damage for the HUD's red flash, an entry of its feed (nothing without a HUD).
    void AddDamageFlash(float damage) override;
    // Line-against-entity tests on the entity circles (Steering.h).
    bool FindSegmentHitInCell(const Vector<float>& origin, const Vector<float>& direction, int column, int row,
                              float& best) const {
        return Steering::FindSegmentHitInCell(state, origin, direction, column, row, best);
    }
    bool SegmentHitsEntity(const Vector<float>& origin, const Vector<float>& direction, float& best,
                           const KrellixAI::Entity* entity) const {
        return Steering::SegmentHitsEntity(origin, direction, best, entity);
    }

    // --- GameManagerLua.cpp: the Lua class "GameManager" (the script's global; never collected) --------------
    int LuaCalculateShotAvoidance(lua_State* L);
    int LuaCalculateAvoidanceAndRam(lua_State* L);
    int LuaCalculateObstacles(lua_State* L);
    int LuaProcessExplosions(lua_State* L);
    int LuaAvoidLineOfSight(lua_State* L);
    int LuaProcessShots(lua_State* L);
    int LuaFillSegmentTable(lua_State* L);
    int LuaMonstersEatPlayer(lua_State* L);
    int LuaCheckObstacleCollision(lua_State* L);
    int LuaSummaryScreen(lua_State* L);
    int LuaSetPlayerHP(lua_State* L);
    int LuaNextPerkLevel(lua_State* L);
    int LuaTutorial5(lua_State* L);
    int LuaStartStoryTutorial(lua_State* L);
    int LuaNukeFromTheSky(lua_State* L);
    int LuaAnalytics(lua_State* L);
    int LuaGetClosestEnemy(lua_State* L);
    int LuaSetShieldTime(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<GameManager>::MethodEntry methods[];
    // Registers the class and sets the global "GameManager" (nothing without a valid state).
    void RegisterGameManagerLua();
    // What three of the methods do. The end of a level: analytics, "ReportPoints", the summary page; the world
    // pauses. A story page over the level. A nuke at the player right away (no shop item, no siren); nothing
    // without a player.
    void SummaryScreen(bool died, float ticks);
    void StartStoryTutorial(const char* name);
    void NukeFromTheSky();

private:
    // GameManagerSetup.cpp.
    void RegisterLua();
    void LoadLevelPictures();
    // GameManagerInput.cpp: the shared head of a press and a move: the menu's chance, the pause, the pads; false
    // leaves the touch to the pointer path (no pads). Whether an item button of the pads is drawn under the point.
    using MenuTouch = bool (KrellixAI::GameplayMenu::*)(int, int, unsigned);
    using PadsTouch = void (KrellixAI::GameplayPads::*)(int, int, unsigned);
    bool RouteToMenuOrPads(int x, int y, unsigned id, MenuTouch menuTouch, PadsTouch padsTouch);
    bool IsOnItemButton(int x, int y) const;
    // GameManagerServices.cpp: a health effect on the player healing that fraction of the maximum.
    void AttachHealthEffect(float fraction);

    // Depth of HoldGridStill, and whether its outermost start packed the grid.
    int gridStillDepth = 0;
    bool gridStillPacked = false;
    // The direction keys down on the keyboard now, in SetKey's characters: a pause releases SetKey's keys, and
    // the game takes these back when it goes on. Focus loss forgets them (their releases go to another window).
    bool keysDown[4] = {};
};

// GameManagerInterface.cpp: the developer console's layout dump of the level's HUD and, in touch mode, its pads
// (InterfaceLayout.h), then of the map's view.
void DumpInterfaceLayout(GameManager* game);
// GameManagerRender.cpp: the map's view in the layout dump: group "map", box "camera" at the camera offset, the
// view's size.
void DumpCameraLayout(const GameManager* game);

} // namespace KrellixAI
