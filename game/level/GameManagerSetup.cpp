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
#include "game/script/LevelScripts.h"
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

// Without an asset dictionary the result is an empty pointer, so a world that has none still gets
// through its loading with empty picture slots.
Vorn::SmartPtr<Vorn::Surface> LoadPicture(const char* name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : Vorn::SmartPtr<Vorn::Surface>();
}

// The array is taken by reference with its full size, so only a table of exactly Count pictures
// compiles. The indices in the list are not checked and must lie below Count.
void LoadEffectPictures(Vorn::SmartPtr<Vorn::Surface> (&pictures)[EffectPicture::Count],
                        std::initializer_list<int> which) {
    for (int picture : which)
        pictures[picture] = LoadPicture(EffectPictureNameOf(picture));
}

// An animation set as a type's row names it; null for a slot without one.
Vorn::SmartPtr<AnimationSet> NewSet(const MonsterKinds::SetShape& shape) {
    return shape.base ? new AnimationSet(shape.directions, shape.frames, shape.base) : nullptr;
}

// Without a mission list no mission is active, so the flags built from this are false.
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

// The identity tests matter when two levels overlap. If level B is built while A still lives, B is
// the listener and the banner; when A is destroyed later, neither matches A and B keeps both.
void TakeBackLevel(GameManager* level) {
    const Services& services = level->GetServices();
    if (AudioManager* audio = services.audio; audio && audio->GetListener() == level)
        audio->SetListener(nullptr);
    if (KrellixAI::Mission* missionList = services.missions; missionList && missionList->GetBanner() == level)
        missionList->SetBanner(nullptr);
}

} // namespace

GameManager::GameManager() : GameManager(Services::None()) {}

// Builds no managers and opens no script, and leaves ownsLevel alone, the flag that decides
// whether the destructor saves. The services are kept by address, so they must outlive the
// manager.
GameManager::GameManager(const Services& standIns) {
    state.services = &standIns;
    s_instance = this;
    HandInLevel(this);
}

// The order of the steps carries the construction: the Lua state comes first because most managers
// take it, the script's globals are registered before its file runs, and the level's pictures load
// after it.
GameManager::GameManager(const char* scriptName, KrellixAI::Stats* statistics, const Services& handedIn) {
    // Only the address is kept. The destructor still reads the services to detach the level and to
    // save, so they must live longer than the level does.
    state.services = &handedIn;
    state.ownsLevel = true;
    state.lua = new Vorn::Lua(LevelScripts::Limits());
    for (unsigned library : {Vorn::Lua::kLibBase, Vorn::Lua::kLibTable, Vorn::Lua::kLibString, Vorn::Lua::kLibMath})
        state.lua->OpenLibs(library);

    state.owned.entities = new KrellixAI::EntityManager(state.lua, this);
    // The entity manager reads the input through a pointer into this level's state, so the input
    // must stay where it is while the entities live.
    state.owned.entities->playerInput = &state.input;
    state.owned.shots = new KrellixAI::ShotManager(state.lua);
    state.owned.obstacles = new ObstacleManager(state.lua);
    state.owned.triggers = new TriggerManager(state.lua);
    state.owned.pickups = new PickupManager(state.lua, *state.services);
    state.owned.explosions = new ExplosionManager(state.lua);
    state.owned.renderables = new KrellixAI::RenderableManager();
    state.owned.map = new KrellixAI::Map(state.lua);
    state.owned.timeController = new KrellixAI::TimeController();
    // The owned pointers keep the managers alive, while these plain ones are what the frame's
    // passes test and use. Each must be set once its manager exists, or the passes skip that
    // manager.
    state.entityManager = state.owned.entities.Get();
    state.shotManager = state.owned.shots.Get();
    state.obstacleManager = state.owned.obstacles.Get();
    state.triggerManager = state.owned.triggers.Get();
    state.pickupManager = state.owned.pickups.Get();
    state.explosionManager = state.owned.explosions.Get();
    state.owned.explosions->SetLevel(this);
    state.owned.pickups->SetLevel(this);
    state.owned.shots->SetLevel(this);
    state.renderables = state.owned.renderables.Get();
    state.map = state.owned.map.Get();
    state.timeController = state.owned.timeController.Get();

    state.owned.audio = state.services->audio;
    state.player = nullptr;
    // The HUD holds the address of the feed that HudFeeding refills in place, so the feed has to
    // be updated, never replaced by another object.
    state.owned.hud = new KrellixAI::Hud(&state.hudFeed, state.services->audio);
    state.hud = state.owned.hud.Get();
    state.stats = statistics;
    // The statistics are handed in and not owned, so the destructor takes this link back if it
    // still points here.
    if (state.stats)
        state.stats->SetPlayedIn(this);
    // The smallest screen class shows no particle effects.
    state.owned.particles =
        new ParticleSystem(!state.services->shell || state.services->shell->GetResolutionClass() != 0);
    state.particleSystem = state.owned.particles.Get();

    // A nuke bought during the level waits for the next one.
    state.nukeReady = state.services->shop && state.services->shop->GetItemCount(ShopItem::Nuke) != 0;
    // Zero means survival, and it is also what remains when the registry or the key is missing. A
    // stored 3 gives a story level; a stored 0 gives survival without the console line.
    int storyLevel = 0;
    if (!Vorn::g_registry || !Vorn::g_registry->TryGetInt(RegistryKeys::kStoryLevel.path, &storyLevel))
        Vorn::ConsolePrint("GameManager: no %s; playing a survival map", RegistryKeys::kStoryLevel.path);
    // Must be settled before the mission flags further down, which are combined with it.
    state.survival = storyLevel == 0;

    // The player gets only slot 0 here. The sets of the monster kinds are filled slot by slot in
    // LoadLevelPictures.
    state.animationSets[Entity::Player][0] = NewSet(MonsterKinds::kTypeFacts[Entity::Player].sets[0]);
    // The pictures of play the constructor loads; those of the level follow the script (LoadLevelPictures).
    LoadEffectPictures(state.effectPictures,
                       {EffectPicture::PlayerDeath, EffectPicture::Shadow, EffectPicture::HeatNoise,
                        EffectPicture::LaunchFlash, EffectPicture::NukeShadow, EffectPicture::NukeBomb,
                        EffectPicture::HealthAnimation, EffectPicture::HealthGlow, EffectPicture::Teleport});
    shotResolver.SetSpiralSparkle(
        new SpiralParticleFunctor(1024.0f, ParticleDraw::Picture("gfx/projectiles/flare.png@linear").Get()));
    state.targetParticleFunctor =
        new TargetParticleFunctor(ParticleDraw::Picture("gfx/fx/target_circle.png@linear").Get(),
                                  ParticleDraw::Picture("gfx/fx/target_lines.png@linear").Get(),
                                  ParticleDraw::Picture("gfx/fx/target_arrow.png@linear").Get());
    // The menu's layout is sized by the application's screen; a world without one (a tool, a headless test)
    // plays without the menu.
    if (Vorn::PlaybookApplication::s_instance) {
        state.owned.menuInGame = new KrellixAI::MenuInGame(KrellixAI::MenuInGame::kScript, state.services->shell, this);
        state.menuInGame = state.owned.menuInGame.Get();
    }
    // The pads come with the first view size (and again with every new one).
    state.touchControlsFactory = [](int width, int height, KrellixAI::Shell* shell,
                                    KrellixAI::PlayLevel* level) -> KrellixAI::GameplayPads* {
        return new KrellixAI::TouchControls(width, height, shell, level);
    };

    // Without a shell the screen size keeps the value it was initialised with.
    if (KrellixAI::Shell* app = state.services->shell) {
        state.screenSize[0] = app->GetScreenSize()[0];
        state.screenSize[1] = app->GetScreenSize()[1];
    }
    // The survival and no-hit flags also need a survival map: on a story level they are false even
    // while their mission is active. The nuke and ripper flags count on both kinds of map.
    state.missions.nuke = MissionActive(*state.services, 26);
    state.missions.survival4 = state.survival && MissionActive(*state.services, 68);
    state.missions.survival7 = state.survival && MissionActive(*state.services, 69);
    state.missions.survival10 = state.survival && MissionActive(*state.services, 70);
    state.missions.kill10NoHit = state.survival && MissionActive(*state.services, 73);
    state.missions.kill20NoHit = state.survival && MissionActive(*state.services, 74);
    state.missions.kill30NoHit = state.survival && MissionActive(*state.services, 75);
    state.missions.ripperBounce = MissionActive(*state.services, 76);

    // The longest text is 16 characters up to the bracket, 11 for -2147483648 and the closing
    // bracket: 28 and the terminator, which fits in 48.
    char seed[48];
    std::snprintf(seed, sizeof seed, "math.randomseed(%i)", int32_t(Vorn::g_rng.GetInt()));
    // The seed has to be set before the level's file runs, so that random numbers drawn while it
    // loads already depend on it.
    state.lua->RunString(seed);
    // Drops whatever the seeding left on the stack, so that registration starts from an empty one.
    lua_settop(state.lua->GetState(), 0);

    // Has to happen before the script runs, since a call from the script may look for the current
    // level through s_instance or the services. An older level that is still alive loses its place
    // here, which is why the destructor compares before it clears.
    s_instance = this;
    HandInLevel(this);
    // Code at the top level of the script file may use these globals at once, so they must exist
    // before RunFile.
    RegisterLua();
    state.lua->RunFile(scriptName ? scriptName : "");
    // Comes after RunFile, so the update is handed a state in which the level's script has already
    // run. The menu's script state is updated separately, and only if a menu was built.
    if (ServerSync* sync = state.services->sync) {
        sync->UpdateIngameDB(state.lua);
        if (state.owned.menuInGame)
            sync->UpdateItemDB(state.owned.menuInGame->GetLua());
    }

    LoadLevelPictures();

    // The pages are numbered from 1 in the settings but from 0 in the array, so shown[0] holds the
    // setting of page 1.
    for (int tutorial = 0; tutorial < KrellixAI::PlayGuide::kTutorials; ++tutorial)
        guide.shown[tutorial] = Settings::Get(RegistryKeys::TutorialPage(tutorial + 1));
    state.lowEnd = Settings::Get(RegistryKeys::kLowEnd);
    // These counters belong to a single level. Without the reset, money and no-hit kills from the
    // level before would carry over.
    if (Vorn::g_registry) {
        for (const char* counter : {RegistryKeys::kLevelMoney.path, RegistryKeys::kMissionKill10NoHit.path,
                                    RegistryKeys::kMissionKill20NoHit.path,
                                    RegistryKeys::kMissionKill30NoHit.path})
            Vorn::g_registry->SetInt(counter, 0);
    }
    state.input.autoAim = Settings::Get(RegistryKeys::kAutoAim);
    // Keeps the low eight bits of the shifted draw as a signed byte: a draw of 0 gives -128, 128
    // gives 0 and 200 gives 72. The subtraction is unsigned, so a small draw wraps round instead
    // of overflowing.
    for (int8_t& byte : effects.nuke.noise)
        byte = int8_t(Vorn::g_rng.GetInt() - 128u);
}

// Services that are missing are left out, so a script running without a shop, for example, finds
// no shop bindings. The score service is the exception: it is passed on without a test, even when
// null.
void GameManager::RegisterLua() {
    RegisterGameManagerLua();
    if (state.owned.audio)
        AudioManager::RegisterLua(state.owned.audio.Get(), state.lua);
    if (VibraController* vibra = state.services->vibration)
        VibraController::RegisterLua(vibra, state.lua);
    if (KrellixAI::Shop* shop = state.services->shop)
        KrellixAI::Shop::RegisterLua(shop, state.lua);
    if (Vorn::g_registry) {
        // The class has to be registered before an object of it is pushed, and SetGlobal then
        // names the object that Push left on top of the stack.
        Vorn::Lunar<Vorn::Registry>::Register(state.lua);
        Vorn::Lunar<Vorn::Registry>::Push(state.lua->GetState(), Vorn::g_registry.Get());
        state.lua->SetGlobal("registry");
    }
    if (KrellixAI::Mission* missionList = state.services->missions)
        KrellixAI::Mission::RegisterLua(missionList, state.lua);
    KrellixAI::GameCenterManager::RegisterLua(state.services->scores, state.lua);
}

// The monsters' pictures load kind by kind, the order their art is laid out in.
void GameManager::LoadLevelPictures() {
    using MonsterKinds::kTypeFacts;
    using MonsterKinds::TypeOfKind;
    LoadEffectPictures(state.effectPictures, {EffectPicture::Shield1, EffectPicture::Shield2, EffectPicture::Shield3,
                                        EffectPicture::Shield4});
    // The file numbers start at 1 and have two digits: index 0 loads gfx/splat_01.png@linear,
    // index 9 loads number 10.
    for (int splat = 0; splat < LevelState::kSplatPictures; ++splat) {
        char name[32];
        std::snprintf(name, sizeof name, "gfx/splat_%02i.png@linear", splat + 1);
        state.splatPictures[splat] = LoadPicture(name);
    }
    // Relies on the enumerators from GlopSpot1 to ElectricImpact being consecutive. A picture
    // inserted between them is loaded too, one moved outside is not.
    for (int picture = EffectPicture::GlopSpot1; picture <= EffectPicture::ElectricImpact; ++picture)
        LoadEffectPictures(state.effectPictures, {picture});
    // Kinds count from 1, but the tables are indexed by entity type, so each access goes through
    // TypeOfKind. GetTypeDeathAnimation later looks the picture up by that same type.
    for (int kind = 1; kind <= kMonsterKinds; ++kind)
        state.deathPictures[TypeOfKind(kind)].single = LoadPicture(kTypeFacts[TypeOfKind(kind)].deaths.single);
    LoadEffectPictures(state.effectPictures, {EffectPicture::HealthParticle1, EffectPicture::HealthParticle2,
                                        EffectPicture::HealthParticle3, EffectPicture::PlayerCorpse,
                                        EffectPicture::WhiteCorpse, EffectPicture::StunStars});
    // The second death picture is optional; a kind without a name for it keeps an empty slot.
    for (int kind = 1; kind <= kMonsterKinds; ++kind) {
        if (const char* second = kTypeFacts[TypeOfKind(kind)].deaths.second)
            state.deathPictures[TypeOfKind(kind)].second = LoadPicture(second);
    }
    // Loads every kind for one facing before the next facing. The table's byFacing text is a
    // printf pattern filled with the direction's name, so it may contain one string conversion and
    // no other.
    for (int direction = 0; direction < DeathPictures::kFacings; ++direction) {
        for (int kind = 1; kind <= kMonsterKinds; ++kind) {
            char name[128];
            std::snprintf(name, sizeof name, kTypeFacts[TypeOfKind(kind)].deaths.byFacing,
                          KrellixAI::GetDirectionName8(direction));
            state.deathPictures[TypeOfKind(kind)].byFacing[direction] = LoadPicture(name);
        }
    }
    // A slot whose row has no base name is set to null by NewSet, so code that uses a set must
    // expect gaps.
    for (int slot = 0; slot < Entity::kAnimationSlots; ++slot) {
        for (int kind = 1; kind <= kMonsterKinds; ++kind)
            state.animationSets[TypeOfKind(kind)][slot] = NewSet(kTypeFacts[TypeOfKind(kind)].sets[slot]);
    }
}

// Every link from outside is cut only if it still points to this level, because a newer level may
// have taken it over. The save comes last in the body, while the members and the services are
// still there to be used.
GameManager::~GameManager() {
    if (s_instance == this)
        s_instance = nullptr;
    TakeBackLevel(this);
    if (state.stats && state.stats->GetPlayedIn() == this)
        state.stats->SetPlayedIn(nullptr);
    // A manager that outlives its world must not call back into it.
    if (state.entityManager && state.entityManager->GetWorld() == this)
        state.entityManager->SetWorld(nullptr);
    // The owned manager is tested apart from the plain pointer, because the two need not name the
    // same object. If they do, the first test has already cleared the world and this one does
    // nothing.
    if (state.owned.entities && state.owned.entities->GetWorld() == this)
        state.owned.entities->SetWorld(nullptr);
    // The base's save (a destructor reaches no override): the level saves one way.
    if (state.ownsLevel)
        GameManager::SaveGame();
    // The members go in reverse order of declaration, the Lua state last; the player and the rage and shield
    // effects belong to the entity manager.
}

void GameManager::AddDecal(const Vector<float>& position, Vorn::Surface* picture) {
    effects.AddDecal(position, picture);
}

// Only types that belong to a monster kind are looked up. For others KindOfType gives zero, the
// table is not touched and the result is null.
Vorn::SmartPtr<Vorn::Surface> GameManager::GetTypeDeathAnimation(int entityType) const {
    return MonsterKinds::KindOfType(entityType) ? state.deathPictures[entityType].single : nullptr;
}

// Without a player or statistics the answer is no, whereas UseMedkit refuses in that case, so the
// two tests cannot simply be swapped.
bool GameManager::IsPlayerAtFullHealth() const {
    return state.player && state.stats && state.player->hitPoints == state.stats->GetPlayerHP();
}

} // namespace KrellixAI
