// The game manager's construction and teardown: the managers of a level, the script and its globals, the
// pictures and animation sets loaded once per level, the decal ring.
#include "game/level/GameManager.h"

#include "engine/application/AssetDict.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "engine/system/Lunar.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "game/audio/AudioManager.h"
#include "game/core/Direction.h"
#include "game/services/Shell.h"
#include "game/world/Map.h"
#include "game/pickup/PickupManager.h"
#include "game/world/RenderableManager.h"
#include "game/world/TimeController.h"
#include "game/audio/VibraController.h"
#include "game/entity/EntityManager.h"
#include "game/entity/MonsterKinds.h"
#include "game/interface/Hud.h"
#include "game/interface/MenuInGame.h"
#include "game/interface/TouchControls.h"
#include "game/network/ServerSync.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleDraw.h"
#include "game/particle/ParticleSystem.h"
#include "game/particle/SpiralParticle.h"
#include "game/particle/TargetParticle.h"
#include "game/progression/GameCenterManager.h"
#include "game/progression/Mission.h"
#include "game/script/LevelScripts.h"
#include "game/shot/ShotManager.h"
#include "game/store/Shop.h"
#include "game/trigger/TriggerManager.h"

#include <cstdio>

namespace KrellixAI {

using KrellixAI::AnimationSet;
using KrellixAI::Entity;

namespace {

using KrellixAI::MonsterKinds::kMonsterKinds;
constexpr int kShopNuke = 11;

struct SetSpec {
    int directions;
    int frames;
    const char* base;   // null: no set
};
// Walk, attack, idle and extra sets (the entity's animation slots 0 to 3) of kinds 1 to 11.
const SetSpec kMonsterSets[kMonsterKinds][4] = {
    {{8, 12, "gfx/tentacler/Enemy1_Walk"}, {8, 8, "gfx/tentacler/Enemy1_Attack"}, {}, {}},
    {{8, 12, "gfx/tentacler2/Enemy1_Walk"}, {8, 8, "gfx/tentacler2/Enemy1_Attack"}, {}, {}},
    {{8, 7, "gfx/squeezer/Enemy2_Wheelie"}, {}, {1, 18, "gfx/squeezer/Enemy2_Idle"},
     {8, 24, "gfx/squeezer/Enemy2_Bounce"}},
    {{8, 7, "gfx/squeezer2/Enemy2_Wheelie"}, {8, 7, "gfx/squeezer2/Enemy2_Bite"},
     {1, 18, "gfx/squeezer2/Enemy2_Idle"}, {8, 24, "gfx/squeezer2/Enemy2_Bounce"}},
    {{8, 8, "gfx/fish/Enemy3_Walk"}, {8, 11, "gfx/fish/Enemy3_Attack"}, {8, 8, "gfx/fish/Enemy3_Rage"}, {}},
    {{8, 8, "gfx/fish2/Enemy3_Walk"}, {8, 11, "gfx/fish2/Enemy3_Attack"}, {8, 8, "gfx/fish2/Enemy3_Rage"},
     {8, 20, "gfx/fish2/Enemy3_Throw"}},
    {{8, 12, "gfx/tentacler3/Enemy1_Walk"}, {8, 8, "gfx/tentacler3/Enemy1_Attack"}, {}, {}},
    {{8, 16, "gfx/floater/Enemy4_Walk"}, {8, 14, "gfx/floater/Enemy4_Attack"}, {},
     {8, 10, "gfx/floater/Enemy4_Attack2"}},
    {{8, 11, "gfx/floater2/Enemy5_Walk"}, {8, 10, "gfx/floater2/Enemy5_Attack"}, {},
     {8, 10, "gfx/floater2/Enemy5_Attack"}},
    {{8, 11, "gfx/hound/Enemy6_Walk"}, {8, 8, "gfx/hound/Enemy6_Attack"}, {}, {}},
    {{8, 11, "gfx/hound2/Enemy7_Walk"}, {}, {8, 1, "gfx/hound2/Enemy7_Walk"}, {8, 9, "gfx/hound2/Enemy7_Shot"}},
};

// Effect pictures by index; 24 to 111 (the directional deaths) are formatted from kDirectionalDeaths.
const char* const kEffectNames[GameManager::kEffectPictures] = {
    "gfx/glop_spot_01.png@linear", "gfx/glop_spot_02.png@linear", "gfx/exp_hole.png@linear",
    "gfx/impact/explosion.ani", "gfx/impact/bullet1_exp.ani", "gfx/impact/bullet2_exp.ani",
    "gfx/impact/blood1.ani", "gfx/impact/blood2.ani", "gfx/impact/blood3.ani", "gfx/impact/blood4.ani",
    "gfx/impact/plasma_exp.ani", "gfx/impact/fish_hit.ani", "gfx/impact/dualizer_exp.ani",
    "gfx/tentacler/Enemy1_Death_Fire_000.ani", "gfx/tentacler2/Enemy1_Death_Fire_000.ani",
    "gfx/squeezer/Enemy2_Death_000.ani", "gfx/squeezer2/Enemy2_Death_000.ani", "gfx/fish/Enemy3_Death_000.ani",
    "gfx/fish2/Enemy3_Death_000.ani", "gfx/tentacler3/Enemy1_Death_Fire_000.ani",
    "gfx/floater/Enemy4_Death_000.ani", "gfx/floater2/Enemy5_Death_000.ani", "gfx/hound/Enemy6_Death_000.ani",
    "gfx/hound2/Enemy7_Death_000.ani",
    // 24 to 111 are formatted
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    "gfx/tentacler/Enemy1_Death2_000.ani", "gfx/tentacler2/Enemy1_Death2_000.ani",
    "gfx/tentacler3/Enemy1_Death2_000.ani", "gfx/player/Death_045.ani", "gfx/player/Death_045_012.ani",
    "gfx/player/Death_045_012_white.ani", "gfx/shadow.png@linear", "gfx/heat/noise.png@linear",
    "gfx/fx/nuke_exp.ani@linear", "gfx/fx/nuke_shadow.png@linear", "gfx/fx/nuke.png@linear",
    "gfx/items/fx/health.ani", "gfx/items/fx/health_glow.png@linear", "gfx/items/fx/health_particle_01.png@linear",
    "gfx/items/fx/health_particle_02.png@linear", "gfx/items/fx/health_particle_03.png@linear",
    "gfx/fx/sq_stars.ani", "gfx/teleport/teleport.ani", "gfx/fx/shield_r.ani", "gfx/fx/shield_y.ani",
    "gfx/fx/shield_g.ani", "gfx/fx/shield_b.ani",
};
constexpr int kFirstTypeDeath = 13;
constexpr int kFirstDirectionalDeath = 24;
const char* const kDirectionalDeaths[kMonsterKinds] = {
    "gfx/tentacler/Enemy1_Death_Shot_%s.ani", "gfx/tentacler2/Enemy1_Death_Shot_%s.ani",
    "gfx/squeezer/Enemy2_Death_%s.ani",       "gfx/squeezer2/Enemy2_Death_%s.ani",
    "gfx/fish/Enemy3_Death_%s.ani",           "gfx/fish2/Enemy3_Death_%s.ani",
    "gfx/tentacler3/Enemy1_Death_Shot_%s.ani", "gfx/floater/Enemy4_Death_%s.ani",
    "gfx/floater2/Enemy5_Death_%s.ani",       "gfx/hound/Enemy6_Death_%s.ani",
    "gfx/hound2/Enemy7_Death_%s.ani",
};

Vorn::SmartPtr<Vorn::Surface> LoadPicture(const char* name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : Vorn::SmartPtr<Vorn::Surface>();
}

bool MissionActive(const Services& services, int type) {
    return services.missions && services.missions->IsTypeActive(type);
}

// The run-wide audio and missions reach the current level through what it hands them, not through s_instance;
// the level that stops being current takes itself back.
void HandInLevel(GameManager* level) {
    const Services& services = level->GetServices();
    if (AudioManager* audio = services.audio)
        audio->SetListener(level);
    if (KrellixAI::Mission* missionList = services.missions)
        missionList->SetBanner(level);
}

void TakeBackLevel(GameManager* level) {
    const Services& services = level->GetServices();
    if (AudioManager* audio = services.audio; audio && audio->GetListener() == level)
        audio->SetListener(nullptr);
    if (KrellixAI::Mission* missionList = services.missions; missionList && missionList->GetBanner() == level)
        missionList->SetBanner(nullptr);
}

} // namespace

GameManager::GameManager() : GameManager(Services::None()) {}

GameManager::GameManager(const Services& standIns) {
    services = &standIns;
    s_instance = this;
    HandInLevel(this);
}

GameManager::GameManager(const char* scriptName, KrellixAI::Stats* statistics, const Services& handedIn) {
    services = &handedIn;
    ownsLevel = true;
    lua = new Vorn::Lua(LevelScripts::Limits());
    for (unsigned library : {Vorn::Lua::kLibBase, Vorn::Lua::kLibTable, Vorn::Lua::kLibString, Vorn::Lua::kLibMath})
        lua->OpenLibs(library);

    owned.entities = new KrellixAI::EntityManager(lua, this);
    owned.entities->playerInput = &input;
    owned.shots = new KrellixAI::ShotManager(lua);
    owned.obstacles = new ObstacleManager(lua);
    owned.triggers = new TriggerManager(lua);
    owned.pickups = new PickupManager(lua, *services);
    owned.explosions = new ExplosionManager(lua);
    owned.renderables = new KrellixAI::RenderableManager();
    owned.map = new KrellixAI::Map(lua);
    owned.timeController = new KrellixAI::TimeController();
    entityManager = owned.entities.Get();
    shotManager = owned.shots.Get();
    obstacleManager = owned.obstacles.Get();
    triggerManager = owned.triggers.Get();
    pickupManager = owned.pickups.Get();
    explosionManager = owned.explosions.Get();
    owned.explosions->SetLevel(this);
    owned.pickups->SetLevel(this);
    owned.shots->SetLevel(this);
    renderables = owned.renderables.Get();
    map = owned.map.Get();
    timeController = owned.timeController.Get();

    owned.audio = services->audio;
    player = nullptr;
    owned.hud = new KrellixAI::Hud(this);
    hud = owned.hud.Get();
    // The view may go above the map by the HUD's band, so a player at the top edge is not drawn under the panels.
    map->SetTopBand(KrellixAI::Hud::kTopBand);
    stats = statistics;
    if (stats)
        stats->SetPlayedIn(this);
    // The smallest screen class shows no particle effects.
    owned.particles = new ParticleSystem(!services->shell || services->shell->GetResolutionClass() != 0);
    particleSystem = owned.particles.Get();

    // A nuke bought during the level waits for the next one.
    nukeReady = services->shop && services->shop->GetItemCount(kShopNuke) != 0;
    int storyLevel = 0;
    if (!Vorn::g_registry || !Vorn::g_registry->TryGetInt(RegistryKeys::kStoryLevel.path, &storyLevel))
        Vorn::ConsolePrint("GameManager: no %s; playing a survival map", RegistryKeys::kStoryLevel.path);
    survival = storyLevel == 0;

    animationSets[Entity::Player][0] = new AnimationSet(32, 10, "gfx/player/Walk");
    for (int index : {115, 118, 119, 120, 121, 122, 123, 124, 129})
        effectPictures[index] = LoadPicture(kEffectNames[index]);
    shotResolver.SetSpiralSparkle(
        new SpiralParticleFunctor(1024.0f, ParticleDraw::Picture("gfx/projectiles/flare.png@linear").Get()));
    targetParticleFunctor = new TargetParticleFunctor(ParticleDraw::Picture("gfx/fx/target_circle.png@linear").Get(),
                                                      ParticleDraw::Picture("gfx/fx/target_lines.png@linear").Get(),
                                                      ParticleDraw::Picture("gfx/fx/target_arrow.png@linear").Get());
    // The menu's layout is sized by the application's screen; a world without one (a tool, a headless test)
    // plays without the menu.
    if (Vorn::PlaybookApplication::s_instance) {
        owned.menuInGame = new KrellixAI::MenuInGame(KrellixAI::MenuInGame::kScript, services->shell, this);
        menuInGame = owned.menuInGame.Get();
    }
    // The pads come with the first view size (and again with every new one).
    touchControlsFactory = [](int width, int height, KrellixAI::Shell* shell,
                              KrellixAI::PlayLevel* level) -> KrellixAI::GameplayPads* {
        return new KrellixAI::TouchControls(width, height, shell, level);
    };

    if (KrellixAI::Shell* app = services->shell) {
        screenSize[0] = app->GetScreenSize()[0];
        screenSize[1] = app->GetScreenSize()[1];
    }
    missions.nuke = MissionActive(*services, 26);
    missions.survival4 = survival && MissionActive(*services, 68);
    missions.survival7 = survival && MissionActive(*services, 69);
    missions.survival10 = survival && MissionActive(*services, 70);
    missions.kill10NoHit = survival && MissionActive(*services, 73);
    missions.kill20NoHit = survival && MissionActive(*services, 74);
    missions.kill30NoHit = survival && MissionActive(*services, 75);
    missions.ripperBounce = MissionActive(*services, 76);

    char seed[48];
    std::snprintf(seed, sizeof seed, "math.randomseed(%i)", int32_t(Vorn::g_rng.GetInt()));
    lua->RunString(seed);
    lua_settop(lua->GetState(), 0);

    s_instance = this;
    HandInLevel(this);
    RegisterLua();
    lua->RunFile(scriptName ? scriptName : "");
    if (ServerSync* sync = services->sync) {
        sync->UpdateIngameDB(lua);
        if (owned.menuInGame)
            sync->UpdateItemDB(owned.menuInGame->GetLua());
    }

    LoadLevelPictures();

    for (int tutorial = 0; tutorial < KrellixAI::PlayGuide::kTutorials; ++tutorial)
        guide.shown[tutorial] = Settings::Get(RegistryKeys::TutorialPage(tutorial + 1));
    lowEnd = Settings::Get(RegistryKeys::kLowEnd);
    if (Vorn::g_registry) {
        for (const char* counter : {RegistryKeys::kLevelMoney.path, RegistryKeys::kMissionKill10NoHit.path,
                                    RegistryKeys::kMissionKill20NoHit.path,
                                    RegistryKeys::kMissionKill30NoHit.path})
            Vorn::g_registry->SetInt(counter, 0);
    }
    input.autoAim = Settings::Get(RegistryKeys::kAutoAim);
    for (int8_t& byte : effects.nuke.noise)
        byte = int8_t(Vorn::g_rng.GetInt() - 128u);
}

void GameManager::RegisterLua() {
    RegisterGameManagerLua();
    if (owned.audio)
        AudioManager::RegisterLua(owned.audio.Get(), lua);
    if (VibraController* vibra = services->vibration)
        VibraController::RegisterLua(vibra, lua);
    if (KrellixAI::Shop* shop = services->shop)
        KrellixAI::Shop::RegisterLua(shop, lua);
    if (Vorn::g_registry) {
        Vorn::Lunar<Vorn::Registry>::Register(lua);
        Vorn::Lunar<Vorn::Registry>::Push(lua->GetState(), Vorn::g_registry.Get());
        lua->SetGlobal("registry");
    }
    if (KrellixAI::Mission* missionList = services->missions)
        KrellixAI::Mission::RegisterLua(missionList, lua);
    KrellixAI::GameCenterManager::RegisterLua(services->scores, lua);
}

void GameManager::LoadLevelPictures() {
    for (int index = 130; index <= 133; ++index)
        effectPictures[index] = LoadPicture(kEffectNames[index]);
    for (int splat = 0; splat < kSplatPictures; ++splat) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx/splat_%02i.png@linear", splat + 1);
        splatPictures[splat] = LoadPicture(name);
    }
    for (int index = 0; index < kFirstDirectionalDeath; ++index)
        effectPictures[index] = LoadPicture(kEffectNames[index]);
    for (int index : {125, 126, 127, 116, 117, 128, 112, 113, 114})
        effectPictures[index] = LoadPicture(kEffectNames[index]);
    for (int direction = 0; direction < 8; ++direction) {
        for (int kind = 1; kind <= kMonsterKinds; ++kind) {
            char name[128];
            std::snprintf(name, sizeof name, kDirectionalDeaths[kind - 1], KrellixAI::GetDirectionName8(direction));
            effectPictures[kFirstDirectionalDeath + (kind - 1) * 8 + direction] = LoadPicture(name);
        }
    }
    for (int slot = 0; slot < Entity::kAnimationSlots; ++slot) {
        for (int kind = 1; kind <= kMonsterKinds; ++kind) {
            const SetSpec& spec = kMonsterSets[kind - 1][slot];
            if (spec.base)
                animationSets[MonsterKinds::TypeOfKind(kind)][slot] = new AnimationSet(spec.directions, spec.frames, spec.base);
        }
    }
}

GameManager::~GameManager() {
    if (s_instance == this)
        s_instance = nullptr;
    TakeBackLevel(this);
    if (stats && stats->GetPlayedIn() == this)
        stats->SetPlayedIn(nullptr);
    // A manager that outlives its world must not call back into it.
    if (entityManager && entityManager->GetWorld() == this)
        entityManager->SetWorld(nullptr);
    if (owned.entities && owned.entities->GetWorld() == this)
        owned.entities->SetWorld(nullptr);
    // The base's save (a destructor reaches no override): the level saves one way.
    if (ownsLevel)
        GameManager::SaveGame();
    // The members go in reverse order of declaration, the Lua state last; the player and the rage and shield
    // effects belong to the entity manager.
}

void GameManager::AddDecal(const Vector<float>& position, Vorn::Surface* picture) {
    if (lowEnd)
        return;
    float scale = KrellixAI::Renderable::s_gameScale;
    decals.Add(position.x * scale, position.y * scale, picture);
}

Vorn::SmartPtr<Vorn::Surface> GameManager::GetTypeDeathAnimation(int entityType) const {
    int kind = MonsterKinds::KindOfType(entityType);
    return kind ? effectPictures[kFirstTypeDeath + kind - 1] : nullptr;
}

bool GameManager::IsPlayerAtFullHealth() const {
    return player && stats && player->hitPoints == stats->GetPlayerHP();
}

} // namespace KrellixAI
