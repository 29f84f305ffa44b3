#pragma once
// KrellixAI::Map: the ground of a level. A grid of background tiles chosen by the map type (MapType), background
// images drawn flat on the tiles, static objects (plain images and iso sets) that take part in depth sorting,
// named spawn points for the script, and the camera.
//
// The game manager builds one Map with its gameplay Lua state (which gets the global object "Map" and the table
// "MapType"), feeds it the map file's pieces while the level loads (SetMapSize first, which calls the script's
// "SetMapSize"; background images, static objects, spawn points), then updates it and draws it first in every
// frame. The script chooses the type (tiles, music) with Map:SetType and steers the camera with Map:MoveCamera.
//
// Tile variants come from the map's own MT19937 generator seeded with 0 at every SetType (and rebuilt when the
// map size changes afterwards), so a type and size always give the same layout.
//
// What the map needs of the game manager comes through seams it sets: the draw list for static objects and iso
// sets (SetDrawList), the decal pass between background images and static objects (SetDecalRenderer), the
// music and analytics of SetType (SetMusicPlayer, SetTimedEventStarter) and a listener told of every type
// (SetTypeListener). SetType only records the music and the timed event; they start on the main thread, in
// StartPendingMusic (run by the game manager at the start of every frame, and by Update), since the level's
// script runs SetType on the loading thread. The game manager's loader connects the music to the game's audio
// manager and the timed event to analytics.
//
// Threads: built and loaded on the level-loading thread (SetType may run there); Update, Render and later script
// calls on the main thread. The hand-over of pending music is locked.

#include "game/world/IsoSet.h"
#include "game/world/Renderable.h"
#include "game/world/RenderableManager.h"

#include "engine/base/NarrowString.h"
#include "engine/base/RNG.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Lunar.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace KrellixAI {

class Map : public Vorn::RefCounter, public Vorn::LunarObject {
public:
    enum MapType { Mars = 0, Moon = 1, Spaceship = 2, Ice = 3 };
    static constexpr int kNoType = -1;

    // A static object of the map: drawn through the draw list (plain images) or by its iso set.
    class StaticObject : public Renderable {
    public:
        virtual bool IsIsoSet() { return false; }
        virtual void Update(float dt) {}
    };
    // One image at a fixed place; (x, y) is its top-left corner in world units.
    class StaticObjectSurface : public StaticObject {
    public:
        StaticObjectSurface(Vorn::Surface* image, int x, int y, float scale);
        void Render(Vorn::Surface* target, const int* camera, float scale) override;

        Vorn::SmartPtr<Vorn::Surface> image;
        Vorn::Rect screenRect; // the image's clip moved by the scaled position, at the scale of creation
    };
    // An iso set or animated set at a place; the set draws itself.
    class StaticObjectIsoSet : public StaticObject {
    public:
        StaticObjectIsoSet(IsoSet* set, int x, int y);
        void Render(Vorn::Surface*, const int*, float) override {}
        bool IsIsoSet() override { return true; }
        void Update(float dt) override { set->Update(dt); }

        Vorn::SmartPtr<IsoSet> set;
    };
    struct SpawnPoint {
        float x, y, r;
    };

    // Registers the class "Map", the global object "Map" (never collected by Lua) and the table "MapType".
    explicit Map(Vorn::Lua* lua);
    ~Map() override;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void SetViewSize(int width, int height);
    // Stores the size, rebuilds the tile variants when a type is set, and calls the script's "SetMapSize".
    void SetMapSize(int width, int height);
    void AddBackgroundImage(const Vorn::NarrowString& name, int x, int y);
    // "…ani": an animated iso set; an image with a set file: an iso set; otherwise the image "gfx/assets/<name>
    // @linear". A name shorter than 3 characters or a set that was refused is skipped with a console line.
    void AddStaticObject(const Vorn::NarrowString& name, int x, int y);
    // The first point of a name wins.
    void AddSpawnPoint(const Vorn::NarrowString& name, float x, float y, float r);
    void Update(float dt);
    void Render(Vorn::Surface* target);

    // The camera centred on a world point, clamped so that the view shows nothing beyond the map's right and bottom
    // edges, nor beyond its left and top edges while the scaled map is at least as large as the view.
    void MoveCamera(float x, float y);
    // Tiles, music and survival bookkeeping of a map type (a value outside 0-3 keeps the tiles, variants 0).
    void SetType(int type);
    // The spawn point of name; false when there is none.
    bool GetSpawnData(const Vorn::NarrowString& name, SpawnPoint* out) const;

    // Seams to the game manager.
    void SetDrawList(RenderableManager* list) { drawList = list; }
    void SetDecalRenderer(std::function<void(Vorn::Surface*, const int*)> renderer) { decalRenderer = std::move(renderer); }
    void SetMusicPlayer(std::function<void(const Vorn::NarrowString&)> player) { musicPlayer = std::move(player); }
    void SetTimedEventStarter(std::function<void(const Vorn::NarrowString&)> starter) { timedEventStarter = std::move(starter); }
    // Told the type after every SetType, on the thread that ran it (the game manager's own reaction to a type).
    void SetTypeListener(std::function<void(int)> listener) { typeListener = std::move(listener); }
    // Starts the music and timed event SetType recorded (main thread).
    void StartPendingMusic();

    // The music file of a type: the story track, or "survival.ogg" on survival levels; empty for other types.
    static const char* MusicOf(int type, bool story);

    // Lua methods.
    static const char className[];
    static const Vorn::Lunar<Map>::MethodEntry methods[];
    int LuaMoveCamera(lua_State* L);
    int LuaGetSpawnData(lua_State* L);
    int LuaSetType(lua_State* L);

    Vorn::SmartPtr<Vorn::Lua> lua;
    int mapWidth = 0, mapHeight = 0;
    int viewWidth = 0, viewHeight = 0;
    int camera[2] = {0, 0};
    std::vector<std::unique_ptr<StaticObjectSurface>> backgroundImages;
    std::vector<std::unique_ptr<StaticObject>> staticObjects;
    std::map<Vorn::NarrowString, SpawnPoint> spawnPoints;
    Vorn::SmartPtr<Vorn::Surface> tiles[3];
    int tileSeed = 0;
    Vorn::RNG tileGenerator{0};
    int type = kNoType;
    // The tile grid of the last layout: one variant per cell, column after column.
    std::vector<uint8_t> tileVariants;
    int tileColumns = 0, tileRows = 0, tileWidth = 0, tileHeight = 0;

private:
    void BuildTileVariants();
    void RenderTiles(Vorn::Surface* target);
    void RegisterLua();

    Vorn::SmartPtr<RenderableManager> drawList;
    std::function<void(Vorn::Surface*, const int*)> decalRenderer;
    std::function<void(const Vorn::NarrowString&)> musicPlayer;
    std::function<void(const Vorn::NarrowString&)> timedEventStarter;
    std::function<void(int)> typeListener;
    std::mutex pendingMutex;
    Vorn::NarrowString pendingMusic;
    Vorn::NarrowString pendingTimedEvent;
};

} // namespace KrellixAI
