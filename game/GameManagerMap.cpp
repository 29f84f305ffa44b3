// Level loading: the map file (XML) read into the world, the level's script run after it, and the post-load
// step that dresses the player and runs the first tick. Runs on the gameplay job's loading thread (or on the main
// thread for the developer command "map"), before the main thread touches the world.
#include "game/GameManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/system/Registry.h"
#include "engine/system/Xml.h"
#include "game/Map.h"
#include "game/Renderable.h"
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

// Entities may wander this far beyond each map edge (less their radius) before the movers stop them.
constexpr float kBeyondTheEdge = 576.0f;
constexpr int kShieldPicture = 130;   // the shield animations of upgrade levels 0 to 3 follow
constexpr int kBoughtWeaponsTutorial = 6;   // page 7

// An optional id: true when present, not empty and exactly the wanted one (case counts).
bool HasId(const Vorn::XmlIt& element, const char* wanted) {
    const char* id = element.GetAttribute("id");
    return id && std::strcmp(id, wanted) == 0;
}

// One map element being read: the numbers it needs, each missing one reported once with the element skipped.
class ElementReader {
public:
    ElementReader(const char* path, const char* layer, const Vorn::XmlIt& element)
        : path(path), layer(layer), element(element) {}

    bool Int(const char* name, int* out) { return Check(element.GetAttribute(name, out), name); }
    bool Float(const char* name, float* out) { return Check(element.GetAttribute(name, out), name); }
    bool Text(const char* name, Vorn::NarrowString& out) {
        return Check(element.GetAttribute(name, out) && !out.empty(), name);
    }
    // A circle's radius, or a rectangle's edge vector and width; false (reported) for shapes that would make
    // no area or divide by a zero edge.
    bool Circle(float* radius) {
        if (!Float("r", radius))
            return false;
        return Check(*radius >= 0.0f, "r (negative)");
    }
    bool Rectangle(Vector<float>* edge, float* width) {
        if (!Float("ex", &edge->x) || !Float("ey", &edge->y) || !Float("p", width))
            return false;
        return Check(edge->x != 0.0f || edge->y != 0.0f, "ex, ey (no edge)");
    }

private:
    bool Check(bool ok, const char* what) {
        if (!ok)
            Vorn::ConsolePrint("GameManager: map %s: a <%s> in layer \"%s\" lacks %s; skipped", path,
                               element.GetName(), layer, what);
        return ok;
    }

    const char* path;
    const char* layer;
    const Vorn::XmlIt& element;
};

Vorn::SmartPtr<Vorn::AnimatedSurface> LoadAnimation(const char* name) {
    if (!Vorn::g_assetDict)
        return nullptr;
    Vorn::SmartPtr<Vorn::Surface> surface = Vorn::g_assetDict->Get<Vorn::Surface>(name);
    return dynamic_cast<Vorn::AnimatedSurface*>(surface.Get());
}

void LoadPictureLayer(GameManager& game, const char* path, const Vorn::XmlIt& layer, bool statics) {
    KrellixAI::Map* map = game.map;
    const char* layerName = statics ? "static" : "background";
    for (Vorn::XmlIt image(layer, "Image"); image.IsValid(); image.Next()) {
        ElementReader read(path, layerName, image);
        Vorn::NarrowString asset;
        int x = 0, y = 0;
        if (!read.Text("asset", asset) || !read.Int("x", &x) || !read.Int("y", &y))
            continue;
        if (!statics) {
            if (map)
                map->AddBackgroundImage("gfx/assets/" + asset + "@linear", x, y);
            continue;
        }
        if (map)
            map->AddStaticObject(GameManager::SubstituteStaticPicture(asset.c_str()), x, y);
        if (HasId(image, "geiser") && !game.lowEnd)
            game.AddGeyserEmitter(float(x + 14), float(y + 7));
    }
}

void LoadAreaLayer(GameManager& game, const char* path, const Vorn::XmlIt& layer, bool triggers) {
    TriggerManager* triggerManager = game.triggerManager;
    ObstacleManager* obstacleManager = game.obstacleManager;
    const char* layerName = triggers ? "triggers" : "colliders";
    for (Vorn::XmlIt area(layer, "Obstacle"); area.IsValid(); area.Next()) {
        ElementReader read(path, layerName, area);
        const char* type = area.GetAttribute("type");
        bool circle = type && std::strcmp(type, "circle") == 0;
        if (!circle && !(type && std::strcmp(type, "rectangle") == 0))
            continue;   // other shapes add nothing
        float x = 0, y = 0, radius = 0, width = 0;
        Vector<float> edge;
        Vorn::NarrowString id;
        if (!read.Float("x", &x) || !read.Float("y", &y) || (triggers && !read.Text("id", id)))
            continue;
        if (circle ? !read.Circle(&radius) : !read.Rectangle(&edge, &width))
            continue;
        if (triggers) {
            if (!triggerManager)
                continue;
            if (circle)
                triggerManager->AddCircle(id, x, y, radius);
            else
                triggerManager->AddRectangle(id, x, y, edge, width);
        } else if (obstacleManager) {
            bool ground = HasId(area, "ground");
            if (circle)
                obstacleManager->AddCircle(x, y, radius, ground);
            else
                obstacleManager->AddRectangle(x, y, edge, width, ground);
        }
    }
}

void LoadSpawnLayer(GameManager& game, const char* path, const Vorn::XmlIt& layer) {
    KrellixAI::Map* map = game.map;
    for (Vorn::XmlIt point(layer, "Obstacle"); point.IsValid(); point.Next()) {
        ElementReader read(path, "spawn", point);
        Vorn::NarrowString id;
        float x = 0, y = 0, r = 0;
        if (read.Text("id", id) && read.Float("x", &x) && read.Float("y", &y) && read.Float("r", &r) && map)
            map->AddSpawnPoint(id, x, y, r);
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
    if (mapLoaded) {
        Vorn::ConsolePrint("GameManager: a map is loaded already; %s refused", path);
        return false;
    }
    Vorn::SmartPtr<Vorn::Xml> document = Vorn::Xml::CreateFromFile(path);
    if (!document) {
        Vorn::ConsolePrint("GameManager: map %s is missing or damaged; no level", path);
        return false;
    }
    Vorn::XmlIt root = document->GetRoot();
    int width = 0, height = 0;
    if (!root.IsValid() || !root.GetAttribute("width", &width) || !root.GetAttribute("height", &height) ||
        width <= 0 || height <= 0 || width > kLargestMapSide || height > kLargestMapSide) {
        Vorn::ConsolePrint("GameManager: map %s needs a width and a height from 1 to %i; no level", path,
                           kLargestMapSide);
        return false;
    }
    if (width > kGridMapSide || height > kGridMapSide)
        Vorn::ConsolePrint("GameManager: map %s (%i x %i) is larger than the steering grid covers; monsters "
                           "beyond %i share its border cells",
                           path, width, height, kGridMapSide);
    mapLoaded = true;

    KrellixAI::AvoidMapBorders::s_mapSize = Vector<float>(float(width), float(height));
    if (map) {
        map->SetMapSize(width, height);
        width = map->mapWidth;
        height = map->mapHeight;
    }
    const float minimum = Entity::AVERAGE_RADIUS - kBeyondTheEdge;
    worldBounds[0] = minimum;
    worldBounds[1] = minimum;
    worldBounds[2] = float(width) - minimum;
    worldBounds[3] = float(height) - minimum;

    for (Vorn::XmlIt layer(root, "Layer"); layer.IsValid(); layer.Next()) {
        const char* name = layer.GetAttribute("name");
        if (!name)
            continue;
        if (std::strcmp(name, "background") == 0 || std::strcmp(name, "static") == 0)
            LoadPictureLayer(*this, path, layer, std::strcmp(name, "static") == 0);
        else if (std::strcmp(name, "colliders") == 0 || std::strcmp(name, "triggers") == 0)
            LoadAreaLayer(*this, path, layer, std::strcmp(name, "triggers") == 0);
        else if (std::strcmp(name, "spawn") == 0)
            LoadSpawnLayer(*this, path, layer);
    }

    std::string script(path);
    script.replace(script.size() - 3, 3, "lua");
    if (lua && lua->IsValid())
        lua->RunFile(script.c_str());
    return true;
}

void GameManager::AddGeyserEmitter(float x, float y) {
    if (!particleSystem)
        return;
    if (!geiserParticleFunctor) {
        Vorn::SmartPtr<Vorn::Surface> steam =
            Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>("gfx/fx/geiser.png@linear") : nullptr;
        geiserParticleFunctor = new GeiserParticleFunctor(128.0f, steam.Get());
    }
    // Owned by the particle system (a disabled one deletes it at once).
    particleSystem->AddEmitter(
        new GeiserEmitter(geiserParticleFunctor.Get(), particleSystem, x, y, 50.0f, 20.0f, 15.0f));
    ++geyserEmitters;
}

bool GameManager::OnLevelLoaded() {
    player = entityManager ? entityManager->GetPlayer() : nullptr;
    if (!player) {
        Vorn::ConsolePrint("GameManager: the level script created no player; no level");
        return false;
    }
    const float scale = KrellixAI::Renderable::s_gameScale;
    auto* rage = new KrellixAI::EffectRage(player, LoadAnimation("gfx/items/fx/rage_face.ani").Get(),
                                           LoadAnimation("gfx/items/fx/rage_loop.ani").Get(), scale);
    int level = 0;
    if (Vorn::g_registry)
        Vorn::g_registry->TryGetInt("/krellix/weaponupgrade/shield", &level);
    if (level < 0 || level >= KrellixAI::EffectShield::kShieldLevels) {
        Vorn::ConsolePrint("GameManager: shield level %i is not 0 to 3; using the nearest", level);
        level = level < 0 ? 0 : KrellixAI::EffectShield::kShieldLevels - 1;
    }
    auto* shield = new KrellixAI::EffectShield(
        player, dynamic_cast<Vorn::AnimatedSurface*>(effectPictures[kShieldPicture + level].Get()), scale);
    // The player's effect list holds them; the weak pointers read as gone once the player is.
    player->AddEffect(shield);
    player->AddEffect(rage);
    shieldEffect = shield;
    rageEffect = rage;

    // The HUD counts the items itself only where the pads show no item buttons.
    if (hud)
        hud->itemCountersShown = !touchControls || !touchMode;
    if (menuInGame)
        menuInGame->SetXperiaTutorialVisible();

    // A player who owns a single weapon is not shown the page on weapon switching in this level.
    if (!tutorialShown[kBoughtWeaponsTutorial] &&
        KrellixAI::CallScriptForNumber(lua.Get(), KrellixAI::ScriptFunction::CheckNumBoughtWeapons, 0) == 1.0)
        tutorialShown[kBoughtWeaponsTutorial] = true;
    CallScript(KrellixAI::ScriptFunction::Tick);
    return true;
}
