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
#include "game/effects/EffectPictures.h"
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
#include "game/shot/ShotManager.h"
#include "game/store/Shop.h"
#include "game/trigger/TriggerManager.h"

#include <cstdio>
#include <initializer_list>

namespace KrellixAI {

using KrellixAI::AnimationSet;
using KrellixAI::Entity;

namespace {

using KrellixAI::MonsterKinds::kMonsterKinds;

Vorn::SmartPtr<Vorn::Surface> LoadPicture(const char* name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : Vorn::SmartPtr<Vorn::Surface>();
}

void LoadEffectPictures(Vorn::SmartPtr<Vorn::Surface> (&pictures)[EffectPicture::Count],
                        std::initializer_list<int> which) {
    for (int picture : which)
        pictures[picture] = LoadPicture(EffectPictureNameOf(picture));
}

// An animation set as a type's row names it; null for a slot without one.
Vorn::SmartPtr<AnimationSet> NewSet(const MonsterKinds::SetSpec& spec) {
    return spec.base ? new AnimationSet(spec.directions, spec.frames, spec.base) : nullptr;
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
    lua = new Vorn::Lua();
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
    owned.hud = new KrellixAI::Hud(&hudFeed, services->audio);
    hud = owned.hud.Get();
    stats = statistics;
    if (stats)
        stats->SetPlayedIn(this);
    // The smallest screen class shows no particle effects.
    owned.particles = new ParticleSystem(!services->shell || services->shell->GetResolutionClass() != 0);
    particleSystem = owned.particles.Get();

    // A nuke bought during the level waits for the next one.
    nukeReady = services->shop && services->shop->GetItemCount(ShopItem::Nuke) != 0;
    int storyLevel = 0;
    if (!Vorn::g_registry || !Vorn::g_registry->TryGetInt(RegistryKeys::kStoryLevel.path, &storyLevel))
        Vorn::ConsolePrint("GameManager: no %s; playing a survival map", RegistryKeys::kStoryLevel.path);
    survival = storyLevel == 0;

    animationSets[Entity::Player][0] = NewSet(MonsterKinds::kTypeFacts[Entity::Player].sets[0]);
    // The pictures of play the constructor loads; those of the level follow the script (LoadLevelPictures).
    LoadEffectPictures(effectPictures, {EffectPicture::PlayerDeath, EffectPicture::Shadow, EffectPicture::HeatNoise,
                                        EffectPicture::LaunchFlash, EffectPicture::NukeShadow, EffectPicture::NukeBomb,
                                        EffectPicture::HealthAnimation, EffectPicture::HealthGlow,
                                        EffectPicture::Teleport});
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

// The monsters' pictures load kind by kind, the order their art is laid out in.
void GameManager::LoadLevelPictures() {
    using MonsterKinds::kTypeFacts;
    using MonsterKinds::TypeOfKind;
    LoadEffectPictures(effectPictures, {EffectPicture::Shield1, EffectPicture::Shield2, EffectPicture::Shield3,
                                        EffectPicture::Shield4});
    for (int splat = 0; splat < kSplatPictures; ++splat) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx/splat_%02i.png@linear", splat + 1);
        splatPictures[splat] = LoadPicture(name);
    }
    for (int picture = EffectPicture::GlopSpot1; picture <= EffectPicture::ElectricImpact; ++picture)
        LoadEffectPictures(effectPictures, {picture});
    for (int kind = 1; kind <= kMonsterKinds; ++kind)
        deathPictures[TypeOfKind(kind)].single = LoadPicture(kTypeFacts[TypeOfKind(kind)].deaths.single);
    LoadEffectPictures(effectPictures, {EffectPicture::HealthParticle1, EffectPicture::HealthParticle2,
                                        EffectPicture::HealthParticle3, EffectPicture::PlayerCorpse,
                                        EffectPicture::WhiteCorpse, EffectPicture::StunStars});
    for (int kind = 1; kind <= kMonsterKinds; ++kind) {
        if (const char* second = kTypeFacts[TypeOfKind(kind)].deaths.second)
            deathPictures[TypeOfKind(kind)].second = LoadPicture(second);
    }
    for (int direction = 0; direction < DeathPictures::kFacings; ++direction) {
        for (int kind = 1; kind <= kMonsterKinds; ++kind) {
            char name[128];
            std::snprintf(name, sizeof name, kTypeFacts[TypeOfKind(kind)].deaths.byFacing,
                          KrellixAI::GetDirectionName8(direction));
            deathPictures[TypeOfKind(kind)].byFacing[direction] = LoadPicture(name);
        }
    }
    for (int slot = 0; slot < Entity::kAnimationSlots; ++slot) {
        for (int kind = 1; kind <= kMonsterKinds; ++kind)
            animationSets[TypeOfKind(kind)][slot] = NewSet(kTypeFacts[TypeOfKind(kind)].sets[slot]);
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
    return MonsterKinds::KindOfType(entityType) ? deathPictures[entityType].single : nullptr;
}

bool GameManager::IsPlayerAtFullHealth() const {
    return player && stats && player->hitPoints == stats->GetPlayerHP();
}

} // namespace KrellixAI
