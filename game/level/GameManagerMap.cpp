// Level loading: the map file (XML) read into the world, the level's script run after it, and the post-load
// step that dresses the player and runs the first tick. Runs on the gameplay job's loading thread (or on the main
// thread for the developer command "map"), before the main thread touches the world.
#include "game/level/GameManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "engine/system/Xml.h"
#include "game/services/AnalyticsManager.h"
#include "game/audio/AudioManager.h"
#include "game/world/Map.h"
#include "game/world/MapData.h"
#include "game/world/Renderable.h"
#include "game/effects/EffectPictures.h"
#include "game/entity/EffectRage.h"
#include "game/entity/EffectShield.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/PotentialFunctors.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/GeiserEmitter.h"
#include "game/particle/GeiserParticle.h"
#include "game/particle/ParticleSystem.h"
#include "game/script/ScriptCatalogue.h"
#include "game/trigger/TriggerManager.h"

#include <cstring>
#include <string>

namespace KrellixAI {

using KrellixAI::Entity;

namespace {

// Still pictures of the maps that stand for an animation or another picture; first match wins.
const char* const kStaticSubstitutions[][2] = {
    {"ventilator_01.png", "ventilator.ani"},
    {"tank_01.png", "tank.ani"},
    {"piston_01.png", "piston.ani"},
    {"monitior_01.png", "monitior.ani"},
    {"monitior_b_01.png", "monitior_b.ani"},
    {"engine_01.png", "engine.ani"},
    {"cage_01.png", "cage.ani"},
    {"cristal_01a.png", "cristal_01a.ani"},
    {"cristal_01d.png", "cristal_01d.ani"},
    {"cristal_02a.png", "cristal_02a.ani"},
    {"cristal_02d.png", "cristal_02d.ani"},
    {"hand_01.png", "hand.ani"},
    {"neon_01.png", "neon.ani"},
    {"meteor_new_01.png", "meteor_new.ani"},
    {"bulldozer.png", "bulldozer.ani"},
    {"fighter.png", "fighter.ani"},
    {"fridge.png", "fridge.ani"},
    {"silo.png", "silo.ani"},
    {"technical_01.png", "technical_A.ani"},
    {"technical_02.png", "technical_B.png"},
    {"technical_03.png", "technical_C.png"},
    {"technical_04.png", "technical_D.ani"},
    {"technical_05.png", "technical_E.png"},
    {"ice_light.png", "ice_light.ani"},
    {"tree.png", "tree.ani"},
    {nullptr, nullptr},
};

static_assert(GameManager::kLargestMapSide == KrellixAI::MapData::kLargestSide, "one largest map side");

// Entities may wander this far beyond each map edge (less their radius) before the movers stop them.
constexpr float kBeyondTheEdge = 576.0f;
constexpr int kBoughtWeaponsTutorial = 6;   // page 7

Vorn::SmartPtr<Vorn::AnimatedSurface> LoadAnimation(const char* name) {
    if (!Vorn::g_assetDict)
        return nullptr;
    Vorn::SmartPtr<Vorn::Surface> surface = Vorn::g_assetDict->Get<Vorn::Surface>(name);
    return dynamic_cast<Vorn::AnimatedSurface*>(surface.Get());
}

// Hands the map what its type starts, on the main thread (Map::StartPendingMusic): the track through the game's
// audio manager, and on survival maps the analytics timed event of the map.
void ConnectMapServices(KrellixAI::Map& map, const Services& services) {
    // The level's services outlive the level and its map: the player keeps their address.
    map.SetMusicPlayer([&services](const Vorn::NarrowString& track) {
        if (AudioManager* audio = services.audio)
            audio->PlayMusicFile(track.c_str());
    });
    map.SetTimedEventStarter([](const Vorn::NarrowString& name) { AnalyticsManager::StartTimedEvent(name.c_str()); });
}

// Reads and checks the map file whole, touching nothing of the world; false with a console line when it is
// refused. The elements it skipped and a size beyond the steering grid are reported here.
bool ReadMapFile(const char* path, KrellixAI::MapData& data) {
    Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path);
    switch (KrellixAI::MapData::Parse(document.Get(), data)) {
    case KrellixAI::MapData::Refusal::None:
        break;
    case KrellixAI::MapData::Refusal::NotXml:
        Vorn::ConsolePrint("GameManager: map %s is missing or damaged; no level", path);
        return false;
    case KrellixAI::MapData::Refusal::NoSize:
        Vorn::ConsolePrint("GameManager: map %s needs a width and a height from 1 to %i; no level", path,
                           GameManager::kLargestMapSide);
        return false;
    }
    if (data.width > GameManager::kGridMapSide || data.height > GameManager::kGridMapSide)
        Vorn::ConsolePrint("GameManager: map %s (%i x %i) is larger than the steering grid covers; monsters "
                           "beyond %i share its border cells",
                           path, data.width, data.height, GameManager::kGridMapSide);
    for (const Vorn::NarrowString& line : data.skipped)
        Vorn::ConsolePrint("GameManager: map %s: %s; skipped", path, line.c_str());
    return true;
}

// The checked content of the file, into the world: the size (border steering, the map with its services, the
// bounds the movers keep to), then pictures, statics (substituted, with their geysers), colliders, triggers and
// spawn points, each kind in file order.
void ApplyMapData(GameManager& game, const KrellixAI::MapData& data) {
    KrellixAI::Map* map = game.state.map;
    int width = data.width, height = data.height;
    KrellixAI::AvoidMapBorders::s_mapSize = Vector<float>(float(width), float(height));
    if (map) {
        ConnectMapServices(*map, game.GetServices());
        map->SetMapSize(width, height);
        width = map->mapWidth;
        height = map->mapHeight;
    }
    const float minimum = Entity::AVERAGE_RADIUS - kBeyondTheEdge;
    game.state.worldBounds[0] = minimum;
    game.state.worldBounds[1] = minimum;
    game.state.worldBounds[2] = float(width) - minimum;
    game.state.worldBounds[3] = float(height) - minimum;

    if (map) {
        for (const KrellixAI::MapData::Picture& picture : data.backgroundImages)
            map->AddBackgroundImage("gfx/assets/" + picture.asset + "@linear", picture.x, picture.y);
    }
    for (const KrellixAI::MapData::Picture& picture : data.staticImages) {
        if (map)
            map->AddStaticObject(GameManager::SubstituteStaticPicture(picture.asset.c_str()), picture.x, picture.y);
        // The steam rises from the vent's mouth, a little inside the picture's corner.
        if (picture.geyser && !game.state.lowEnd)
            game.AddGeyserEmitter(float(picture.x + 14), float(picture.y + 7));
    }
    if (ObstacleManager* obstacles = game.state.obstacleManager) {
        for (const KrellixAI::MapData::Area& area : data.colliders) {
            if (area.circle)
                obstacles->AddCircle(area.x, area.y, area.radius, area.ground);
            else
                obstacles->AddRectangle(area.x, area.y, area.edge, area.width, area.ground);
        }
    }
    if (TriggerManager* triggers = game.state.triggerManager) {
        for (const KrellixAI::MapData::Area& area : data.triggers) {
            if (area.circle)
                triggers->AddCircle(area.id, area.x, area.y, area.radius);
            else
                triggers->AddRectangle(area.id, area.x, area.y, area.edge, area.width);
        }
    }
    if (map) {
        for (const KrellixAI::MapData::SpawnPoint& point : data.spawnPoints)
            map->AddSpawnPoint(point.id, point.x, point.y, point.r);
    }
}

} // namespace

const char* GameManager::SubstituteStaticPicture(const char* asset) {
    for (int row = 0; kStaticSubstitutions[row][0]; ++row)
        if (std::strcmp(kStaticSubstitutions[row][0], asset) == 0)
            return kStaticSubstitutions[row][1];
    return asset;
}

bool GameManager::LoadMap(const char* path) {
    // The script's path replaces the map's last three characters, so shorter paths name nothing sensible.
    if (!path || std::strlen(path) < 3) {
        Vorn::ConsolePrint("GameManager: map path \"%s\" is too short; no level", path ? path : "");
        return false;
    }
    if (state.mapLoaded) {
        Vorn::ConsolePrint("GameManager: a map is loaded already; %s refused", path);
        return false;
    }
    // Parsed whole, then applied: a refused file leaves the world untouched.
    KrellixAI::MapData data;
    if (!ReadMapFile(path, data))
        return false;
    state.mapLoaded = true;
    ApplyMapData(*this, data);

    std::string script(path);
    script.replace(script.size() - 3, 3, "lua");
    if (state.lua && state.lua->IsValid())
        state.lua->RunFile(script.c_str());
    return true;
}

void GameManager::AddGeyserEmitter(float x, float y) {
    if (!state.particleSystem)
        return;
    if (!state.geiserParticleFunctor) {
        Vorn::SmartPtr<Vorn::Surface> steam =
            Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>("gfx/fx/geiser.png@linear") : nullptr;
        state.geiserParticleFunctor = new GeiserParticleFunctor(128.0f, steam.Get());
    }
    // Owned by the particle system (a disabled one deletes it at once).
    state.particleSystem->AddEmitter(
        new GeiserEmitter(state.geiserParticleFunctor.Get(), state.particleSystem, x, y, 50.0f, 20.0f, 15.0f));
}

bool GameManager::OnLevelLoaded() {
    state.player = state.entityManager ? state.entityManager->GetPlayer() : nullptr;
    if (!state.player) {
        Vorn::ConsolePrint("GameManager: the level script created no player; no level");
        return false;
    }
    const float scale = KrellixAI::Renderable::s_gameScale;
    auto* rage = new KrellixAI::EffectRage(state.player, LoadAnimation("gfx/items/fx/rage_face.ani").Get(),
                                           LoadAnimation("gfx/items/fx/rage_loop.ani").Get(), scale);
    int level = 0;
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt(RegistryKeys::kShieldUpgrade.path, &level);
    if (level < 0 || level >= KrellixAI::EffectShield::kShieldLevels) {
        Vorn::ConsolePrint("GameManager: shield level %i is not 0 to 3; using the nearest", level);
        level = level < 0 ? 0 : KrellixAI::EffectShield::kShieldLevels - 1;
    }
    auto* shield = new KrellixAI::EffectShield(
        state.player,
        dynamic_cast<Vorn::AnimatedSurface*>(state.effectPictures[EffectPicture::Shield1 + level].Get()), scale);
    // The player's effect list holds them; the weak pointers read as gone once the player is.
    state.player->AddEffect(shield);
    state.player->AddEffect(rage);
    state.shieldEffect = shield;
    state.rageEffect = rage;

    // The HUD counts the items itself only where the pads show no item buttons.
    state.hudFeed.itemCountersShown = !state.touchControls || !state.touchMode;
    if (state.menuInGame)
        state.menuInGame->SetXperiaTutorialVisible();

    // A player who owns a single weapon is not shown the page on weapon switching in this level.
    if (!guide.shown[kBoughtWeaponsTutorial] &&
        KrellixAI::CallScriptForNumber(state.lua.Get(), KrellixAI::ScriptFunction::CheckNumBoughtWeapons, 0) == 1.0)
        guide.shown[kBoughtWeaponsTutorial] = true;
    CallScript(KrellixAI::ScriptFunction::Tick);
    return true;
}

} // namespace KrellixAI
