#pragma once
// LevelState: everything one level holds while it plays, in one record: no behaviour. The game manager holds one
// (GameManager::state; its methods conduct the frame and answer the hooks); the passes of a frame (shot
// resolution, steering, the floor effects, the play guide, the HUD feed) take it by reference with the services
// they need. Every field is described here, once. Grouped by concern; within the groups the order is the order of
// release in reverse, which matters where a comment says so. Main thread only, apart from the level constructor
// on the loading thread.

#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lua.h"
#include "game/effects/DecalRing.h"
#include "game/effects/EffectEvent.h"
#include "game/effects/EffectPictures.h"
#include "game/effects/ExplosionManager.h"
#include "game/effects/TimedAnimation.h"
#include "game/entity/Entity.h"
#include "game/entity/PlayerInput.h"
#include "game/entity/SegmentTable.h"
#include "game/interface/GameplayInterface.h"
#include "game/interface/HudFeed.h"
#include "game/progression/LevelMissions.h"
#include "game/services/Services.h"
#include "game/shot/EntityRef.h"
#include "game/world/AnimationSet.h"

#include <list>
#include <memory>
#include <vector>

namespace Vorn {
class Surface;
}

namespace KrellixAI {

class AudioManager;
class EffectRage;
class EffectShield;
class EntityManager;
class Hud;
class Map;
class MenuInGame;
class ObstacleManager;
class ParticleFunctor;
class ParticleSystem;
class PickupManager;
class RenderableManager;
class ShotManager;
class Stats;
class TimeController;
class TriggerManager;

struct LevelState {
    static constexpr int kSplatPictures = 6;   // blood splat pictures

    // --- The frame's clocks and the end of the level
    float tickAccumulator = 0;   // scaled time the fixed steps have not used yet
    float gameTime = 0;          // scaled seconds played in this level (the survival missions' clock)
    bool summaryPending = false; // the summary page is open: the level has ended
    bool playerDead = false;     // the summary opened because the player died
    bool shieldActive = false;   // the shield was used in this level
    float summaryDelay = 2.0f;   // seconds the world still runs under the summary of a won level
    // Sound throttles the passes count down and test: no bite or ricochet sound while above 0.
    float biteSoundTimer = 0;
    float ricochetSoundTimer = 0;

    // --- Timed animations of the floor effects (released before the Lua state, as they always were)
    using TimedAnimation = KrellixAI::TimedAnimation;
    std::list<TimedAnimation> animations;   // playing now, in the order started
    // What a pass asked of the floor effects while it ran, in the order asked (EffectEvent.h): the shot
    // resolution writes them, the floor effects play them after the pass. Transient: empty between passes.
    std::vector<EffectEvent> effectEvents;

    // --- The run and the script
    const Services* services = &Services::None();   // the run's services the level was handed (its job's)
    // The Lua state comes before the managers so that it is released after them: userdata into the managers stay
    // valid while they are torn down.
    Vorn::SmartPtr<Vorn::Lua> lua;               // the gameplay script's state
    Vorn::SmartPtr<KrellixAI::Stats> stats;      // score, experience, perks, the player's maximum hit points

    // --- Perks and debug drawing
    // What perks switch on in the level (set by the statistics; the gameplay core reads them). The rest of what a
    // perk changes lives where it acts: the entity manager's unstoppable flag, the pickup manager's heal amount.
    bool slaughter = false;              // splats double
    bool sniper = false;                 // the aim line is drawn
    float weaponBoostDuration = 5.0f;    // seconds of a weapon boost (doubled by cold vengeance)
    // The developer console's switches: draw the obstacles, their quad tree, the triggers.
    bool debugObstacles = false;
    bool debugQuadTree = false;
    bool debugTriggers = false;

    // --- The world: reached by the entities and the passes; a level's own point into Owned below, a bare
    // world's are the test's.
    KrellixAI::Entity* player = nullptr;   // cleared when the player dies or is removed
    KrellixAI::EntityManager* entityManager = nullptr;
    KrellixAI::RenderableManager* renderables = nullptr;   // the depth-sorted draw list of a frame
    ObstacleManager* obstacleManager = nullptr;
    KrellixAI::ShotManager* shotManager = nullptr;
    PickupManager* pickupManager = nullptr;
    ExplosionManager* explosionManager = nullptr;
    ParticleSystem* particleSystem = nullptr;
    TriggerManager* triggerManager = nullptr;
    KrellixAI::TimeController* timeController = nullptr;   // the eased time scale (slow motion, eased pauses)
    // Each entity type's walk, attack, idle and extra sets (from its row in MonsterKinds.h; null: none).
    Vorn::SmartPtr<KrellixAI::AnimationSet> animationSets[KrellixAI::Entity::kTypeCount]
                                                         [KrellixAI::Entity::kAnimationSlots];
    // The player's rage and shield overlays, switched by the game; they die with the player entity.
    Vorn::WeakPtr<KrellixAI::EffectRage> rageEffect;
    Vorn::WeakPtr<KrellixAI::EffectShield> shieldEffect;
    KrellixAI::Map* map = nullptr;   // background, statics, spawn points and the camera
    bool mapLoaded = false;          // a map file was read into this level (a second one is refused)
    // Minimum x, minimum y, maximum x, maximum y the movers keep monsters inside (the map loader sets them).
    float worldBounds[4] = {-3.4028235e38f, -3.4028235e38f, 3.4028235e38f, 3.4028235e38f};

    // --- The player's input and aim
    // The player's input of this step (the pads' move and aim, the direction keys, the auto-aim setting), handed
    // to the entity manager for the player's steering.
    KrellixAI::PlayerInput input;
    KrellixAI::EntityRef autoAimTarget;   // dropped after 1 s, by a zero aim and when that entity dies
    float autoAimAge = 0;                 // seconds the target has been held

    // --- Steering and shot resolution
    KrellixAI::SegmentTable segmentTable;   // the steering grid: the entities by cell (Steering.h)
    float rollingHitFactor = 1.0f;   // damage factor on rolling squeezers (the script's shot pass sets it)
    ExplosionParams rocketExplosion;  // the script sets it with its shot processing

    // --- Items, pause
    float weaponBoostTimer = 0;      // seconds left of the running weapon boost
    float shieldTimer = 0;           // seconds left of the running shield
    float shieldDurations[4] = {};   // by shield upgrade level; the script sets them
    bool paused = false;             // the world stands still (menus, pages, the summary)
    bool inGameMenu = false;         // paused into the pause menu (kill clocks stand still)

    // --- The player interface: the level constructor makes the HUD, and the menu when an application runs; the
    // pads come with the first view size (SetViewSize). A bare world has none: every call checks.
    KrellixAI::GameplayMenu* menuInGame = nullptr;
    KrellixAI::GameplayHud* hud = nullptr;
    std::unique_ptr<KrellixAI::GameplayPads> touchControls;
    KrellixAI::GameplayPadsFactory touchControlsFactory = nullptr;   // makes the pads for a view size
    int viewWidth = 0;       // the drawing area in pixels
    int viewHeight = 0;
    int screenSize[2] = {};  // the application's screen, which bounds the aim line
    bool touchMode = false;  // the pads are shown and take the screen's touches
    bool orbCollected = false;          // a magic orb was picked up in this level

    // Everything the HUD shows of the level (HudFeed.h): the HUD feed pass fills it, the HUD reads it.
    using HudFeed = KrellixAI::HudFeed;
    HudFeed hudFeed;

    // --- Particle makers
    Vorn::SmartPtr<ParticleFunctor> targetParticleFunctor;   // the hound's target marker; null: no marker
    Vorn::SmartPtr<ParticleFunctor> geiserParticleFunctor;   // the steam of the geysers, made with the first

    // --- What the level constructor owns; the raw pointers above point into it (a bare world leaves it empty).
    struct Owned {
        Vorn::SmartPtr<KrellixAI::EntityManager> entities;
        Vorn::SmartPtr<KrellixAI::ShotManager> shots;
        Vorn::SmartPtr<ObstacleManager> obstacles;
        Vorn::SmartPtr<TriggerManager> triggers;
        Vorn::SmartPtr<PickupManager> pickups;
        Vorn::SmartPtr<ExplosionManager> explosions;
        Vorn::SmartPtr<KrellixAI::RenderableManager> renderables;
        Vorn::SmartPtr<KrellixAI::Map> map;
        Vorn::SmartPtr<KrellixAI::TimeController> timeController;
        Vorn::SmartPtr<AudioManager> audio;
        Vorn::SmartPtr<ParticleSystem> particles;
        Vorn::SmartPtr<KrellixAI::Hud> hud;
        Vorn::SmartPtr<KrellixAI::MenuInGame> menuInGame;   // goes before the HUD its script reaches
    };
    Owned owned;

    // --- Level facts the constructor sets
    bool ownsLevel = false;          // built by the level constructor (saves on destruction)
    bool nukeReady = false;          // the shop held a nuke when the level started
    bool lowEnd = false;             // a weak device: no decals, fewer effects
    bool survival = true;            // a survival map (no story progress)
    using Missions = KrellixAI::LevelMissions;
    Missions missions;               // the missions armed in this level (LevelMissions.h)

    // --- Floor marks and the pictures of the effects
    KrellixAI::Map* decalMap = nullptr;   // the map that draws the floor marks (handed the drawing once)
    KrellixAI::DecalRing decals;          // the floor marks and those fading out (DecalRing.h)
    Vorn::SmartPtr<Vorn::Surface> effectPictures[EffectPicture::Count];   // by EffectPicture (EffectPictures.h)
    Vorn::SmartPtr<Vorn::Surface> splatPictures[kSplatPictures];
    KrellixAI::DeathPictures deathPictures[KrellixAI::Entity::kTypeCount];   // by type; none for the player
};

} // namespace KrellixAI
