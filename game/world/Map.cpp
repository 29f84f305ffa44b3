/*
 * Lays out and draws the ground of a level and keeps its camera. SetType picks the tile images,
 * and BuildTileVariants turns their size, the map size and the game scale into a grid of image
 * indices, which RenderTiles reads back relative to the camera. MoveCamera clamps against the view
 * and map sizes, so both must be set before it runs. SetType also leaves a music name and a timed
 * event in two strings under a mutex, and StartPendingMusic takes them out and passes them to the
 * callbacks.
 */
#include "game/world/Map.h"

#include "game/core/FloatToInt.h"
#include "game/settings/Settings.h"
#include "game/world/IsoSetAnim.h"
#include "game/world/ScreenView.h"
#include "game/script/ScriptCatalogue.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"

#include <algorithm>

namespace KrellixAI {

namespace {

// One row of kTypes, which is indexed by the MapType value: the rows must keep the enum's order,
// and ValidType must pass before an index is used. A null survivalLabel means that no timed event
// is recorded.
struct TypeInfo {
    const char* tiles[3];    // null: the tile stays as it was
    const char* storyMusic;
    int survivalWorld;
    const char* survivalLabel;
};

// Moon maps play "story-ufo.ogg" and Spaceship maps "story-moon.ogg": that is how the game pairs them.
const TypeInfo kTypes[4] = {
    {{"gfx/background_01.png@linear", "gfx/background_02.png@linear", "gfx/background_03.png@linear"},
     "story-mars.ogg", 2, "Survival Mars"},
    {{"gfx/m_background_01a.png@linear", "gfx/m_background_02a.png@linear", nullptr}, "story-ufo.ogg", 1,
     "Survival Moon"},
    {{"gfx/bg_ship_01.png@linear", "gfx/bg_ship_02.png@linear", nullptr}, "story-moon.ogg", 3, "Survival UFO"},
    {{"gfx/bg_ice_01.png@linear", "gfx/bg_ice_02.png@linear", "gfx/bg_ice_03.png@linear"}, "story-ice.ogg", 4,
     nullptr},
};

bool ValidType(int type) { return type >= Map::Mars && type <= Map::Ice; }

Vorn::SmartPtr<Vorn::Surface> GetSurface(const Vorn::NarrowString& name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : nullptr;
}

// Cells of a line of length pixels cut at every step: one per position 0, step, 2 step, ... below length.
int CellCount(int length, int step) { return length <= 0 || step <= 0 ? 0 : int((int64_t(length) + step - 1) / step); }

} // namespace

Map::Map(Vorn::Lua* state) : lua(state) { RegisterLua(); }

Map::~Map() = default;

void Map::SetViewSize(int width, int height) {
    viewWidth = width;
    viewHeight = height;
}

void Map::SetMapSize(int width, int height) {
    mapWidth = width;
    mapHeight = height;
    if (type != kNoType)
        BuildTileVariants(); // the old grid no longer fits the map
    if (!lua || !lua->IsValid())
        return;
    lua_pushnumber(lua->state, width);
    lua_pushnumber(lua->state, height);
    KrellixAI::CallScriptFunction(lua, KrellixAI::ScriptFunction::SetMapSize);
}

// The name goes to the asset dictionary as given, whereas AddStaticObject puts "gfx/assets/" and
// "@linear" around the name of a plain image.
void Map::AddBackgroundImage(const Vorn::NarrowString& name, int x, int y) {
    backgroundImages.push_back(std::make_unique<StaticObjectSurface>(GetSurface(name), x, y, Renderable::s_gameScale));
}

void Map::AddStaticObject(const Vorn::NarrowString& name, int x, int y) {
    // The suffix test below starts at size() - 3, which needs at least three characters.
    if (name.size() < 3) {
        Vorn::ConsolePrint("Map: static object \"%s\" has no extension; skipped", name.c_str());
        return;
    }
    float scale = Renderable::s_gameScale;
    Vector<float> position{float(x), float(y)};
    Vorn::SmartPtr<IsoSet> set;
    if (name.compare(name.size() - 3, 3, "ani") == 0) {
        set = new IsoSetAnim(name, position, scale);
    } else {
        Vorn::NarrowString path = IsoSet::SetFileOf(name);
        // The file is opened only to learn whether it exists, and the temporary pointer lets go of
        // it at once. Without a set file, set stays null and the name is drawn as a plain image.
        if (Vorn::SmartPtr<Vorn::File>(Vorn::OpenFile(path.c_str())))
            set = new IsoSet(path, position, scale);
    }
    // A set that exists but failed to load is dropped here; it does not fall back to a plain
    // image.
    if (set && !set->IsLoaded())
        return; // refused, with its console line
    if (set)
        staticObjects.push_back(std::make_unique<StaticObjectIsoSet>(set, x, y));
    else
        staticObjects.push_back(std::make_unique<StaticObjectSurface>(GetSurface("gfx/assets/" + name + "@linear"), x,
                                                                      y, scale));
}

void Map::AddSpawnPoint(const Vorn::NarrowString& name, float x, float y, float r) {
    spawnPoints.emplace(name, SpawnPoint{x, y, r});
}

bool Map::GetSpawnData(const Vorn::NarrowString& name, SpawnPoint* out) const {
    auto it = spawnPoints.find(name);
    if (it == spawnPoints.end())
        return false;
    *out = it->second;
    return true;
}

void Map::Update(float dt) {
    StartPendingMusic();
    for (const std::unique_ptr<StaticObject>& object : staticObjects)
        object->Update(dt);
}

void Map::MoveCamera(float x, float y) {
    float s = Renderable::s_gameScale;
    // Per axis: int(min(max(p, view x 0.5), map x s - view / 2) - view / 2), the halves of the view integer ones.
    auto axis = [s](float point, int view, int map) {
        // The point loses its fraction before scaling, so 10.9 at scale 2 becomes 20, not 21.
        float p = float(TruncateToInt(point)) * s;
        float c = std::max(p, float(view) * 0.5f);
        // The far edge is applied last and therefore wins. With a view of 800 and a map of 2000 at
        // scale 1, point 100 is raised to 400 and gives camera 0, and point 1900 is lowered to
        // 1600 and gives 1200. A map of 600 gives -200, which puts its far edge at the view's far
        // edge.
        c = std::min(c, float(map) * s - float(view / 2));
        return TruncateToInt(c - float(view / 2));
    };
    camera[0] = axis(x, viewWidth, mapWidth);
    camera[1] = axis(y, viewHeight, mapHeight);
}

const char* Map::MusicOf(int type, bool story) {
    if (!ValidType(type))
        return "";
    return story ? kTypes[type].storyMusic : "survival.ogg";
}

void Map::SetType(int newType) {
    type = newType;
    bool story = Settings::Get(RegistryKeys::kStoryLevel) != 0;
    if (ValidType(type)) {
        const TypeInfo& info = kTypes[type];
        // A null entry leaves the former type's image in its slot. That image is not drawn for
        // Moon and Spaceship, as their variants are only 0 and 1.
        for (int i = 0; i < 3; ++i)
            if (info.tiles[i])
                tiles[i] = GetSurface(info.tiles[i]);
        if (!story)
            Settings::Set(RegistryKeys::kSurvivalWorld, info.survivalWorld);
        // The lock ends with this block, so the tile layout and the listener run without it. A
        // second SetType before the hand-over replaces both strings, and an empty one clears what
        // was waiting.
        std::lock_guard<std::mutex> lock(pendingMutex);
        pendingMusic = MusicOf(type, story);
        pendingTimedEvent = !story && info.survivalLabel ? info.survivalLabel : "";
    }
    BuildTileVariants();
    if (typeListener)
        typeListener(type);
}

void Map::StartPendingMusic() {
    Vorn::NarrowString music, timedEvent;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        // Swapping with empty locals reads and clears in one step, so a recorded name is handed
        // over once. The callbacks run after the lock is released and may take their time or call
        // SetType. A name taken while no callback is set is gone, so connect the callbacks first.
        music.swap(pendingMusic);
        timedEvent.swap(pendingTimedEvent);
    }
    if (!music.empty() && musicPlayer)
        musicPlayer(music);
    if (!timedEvent.empty() && timedEventStarter)
        timedEventStarter(timedEvent);
}

void Map::BuildTileVariants() {
    tileGenerator.Seed(uint32_t(tileSeed));
    float s = Renderable::s_gameScale;
    // The first image sets the cell size for all variants, so the images of a type need equal
    // sizes to fill the grid without gaps or overlap. If it is missing, the grid is empty.
    tileWidth = tiles[0] ? tiles[0]->width : 0;
    tileHeight = tiles[0] ? tiles[0]->height : 0;
    tileColumns = CellCount(TruncateToInt(float(mapWidth) * s), tileWidth);
    tileRows = CellCount(TruncateToInt(float(mapHeight) * s), tileHeight);
    if (tileColumns == 0 || tileRows == 0)
        tileColumns = tileRows = 0;
    tileVariants.assign(std::size_t(tileColumns) * std::size_t(tileRows), 0);
    for (uint8_t& variant : tileVariants) {
        // One number is drawn per cell, whatever the type, in the column after column order of the
        // grid. Changing either one changes the layout that a seed produces.
        uint32_t r = tileGenerator.GetInt();
        switch (type) {
        case Mars: {
            // Of the 16 values, 0 and 1 give the third image, 2 to 8 the second and 9 to 15 the
            // first, a split of 2, 7 and 7. For example, r = 21 leaves k = 5 and gives variant 1.
            uint32_t k = r & 15;
            variant = k <= 1 ? 2 : k <= 8 ? 1 : 0;
            break;
        }
        case Moon:
        case Spaceship: variant = uint8_t(r & 1); break;
        case Ice: variant = uint8_t(r % 3); break;
        default: variant = 0; break;
        }
    }
}

void Map::Render(Vorn::Surface* target) {
    if (!target)
        return;
    RenderTiles(target);
    ScreenView view = ScreenView::Of(target, camera);
    float s = Renderable::s_gameScale;
    for (const std::unique_ptr<StaticObjectSurface>& image : backgroundImages)
        if (view.Meets(image->screenRect))
            image->Render(target, camera, s);
    if (decalRenderer)
        decalRenderer(target, camera);
    for (const std::unique_ptr<StaticObject>& object : staticObjects) {
        if (object->IsIsoSet()) {
            // IsIsoSet serves as the type test for both casts: they hold only while each object is
            // either a StaticObjectIsoSet answering true or a StaticObjectSurface answering false.
            static_cast<StaticObjectIsoSet*>(object.get())->set->AddToRenderList(target, camera, s, drawList);
        } else if (drawList && view.Meets(static_cast<StaticObjectSurface*>(object.get())->screenRect)) {
            drawList->Add(object.get());
        }
    }
}

// The grid of the last layout, in screen pixels over the scaled map; whole columns outside the view are skipped.
void Map::RenderTiles(Vorn::Surface* target) {
    const int cx = camera[0], cy = camera[1];
    for (int column = 0; column < tileColumns; ++column) {
        long long x = (long long)column * tileWidth;
        if (x < (long long)cx - tileWidth || x > (long long)cx + viewWidth)
            continue;
        // Columns lie one after another, so with 5 rows column 3 starts at index 15.
        const uint8_t* cell = tileVariants.data() + std::size_t(column) * std::size_t(tileRows);
        for (int row = 0; row < tileRows; ++row) {
            long long y = (long long)row * tileHeight;
            if (y < (long long)cy - tileHeight || y > (long long)cy + viewHeight)
                continue;
            Vorn::Surface* tile = tiles[cell[row]];
            if (tile)
                target->Blit(float(x - cx), float(y - cy), tile, tile->clip);
        }
    }
}

Map::StaticObjectSurface::StaticObjectSurface(Vorn::Surface* surface, int left, int top, float scale) : image(surface) {
    x = float(left);
    y = float(top);
    Vorn::Rect clip = image ? image->clip : Vorn::Rect{};
    // Computed once, while Render takes a scale of its own: culling agrees with drawing only as
    // long as the scale stays the same.
    screenRect = Vorn::Rect{clip.x + TruncateToInt(x * scale), clip.y + TruncateToInt(y * scale), clip.w, clip.h};
}

void Map::StaticObjectSurface::Render(Vorn::Surface* target, const int* cam, float scale) {
    if (target && image)
        target->Blit(x * scale - float(cam[0]), y * scale - float(cam[1]), image, image->clip);
}

Map::StaticObjectIsoSet::StaticObjectIsoSet(IsoSet* isoSet, int left, int top) : set(isoSet) {
    x = float(left);
    y = float(top);
}

} // namespace KrellixAI
