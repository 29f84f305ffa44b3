// Drawing one frame of play: the world pass (map with its floor decals, the managers, the nuke's shadow, the aim
// line, the depth-sorted draw list with the effects' animations and corpse, the falling bomb or the nuke's flash)
// and the screen pass over it (enemy health bars, touch pads, HUD, the paused menu).
#include "game/level/GameManager.h"

#include "engine/graphics/surface/Color.h"
#include "game/menu/LayoutDump.h"
#include "game/core/Direction.h"
#include "game/core/FloatToInt.h"
#include "game/world/Map.h"
#include "game/pickup/PickupManager.h"
#include "game/world/RenderableManager.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/scene/collisions/AARect.h"
#include "game/scene/collisions/Segment2.h"
#include "game/shot/ShotManager.h"
#include "game/trigger/TriggerManager.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

using KrellixAI::Entity;
using KrellixAI::TruncateToInt;

namespace {

constexpr int kMonsterVision = 25;
// Used when there is no map, so that world positions are only scaled and not shifted.
const int kNoCamera[2] = {0, 0};

// How high above an entity of a type its health bar floats.
float HealthBarHeight(int type) {
    // Heights are in world units and are scaled later by the box helper in RenderOverlay. For type
    // 4 the bar's lower edge lies 37 above the entity's y and its top 41 above.
    switch (type) {
    case 4:
        return 37;
    case 7:
    case 8:
    case 10:
        return 35;
    case 9:
        return 29;
    case 12:
        return 50;
    default:
        return 31;
    }
}

} // namespace

// Draw order decides what covers what: the map first, then the managers, the shadow and aim line,
// the sorted draw list, and the falling bomb or flash over them all.
void GameManager::Render(Vorn::Surface* target) {
    if (!target)
        return;
    float g = KrellixAI::Renderable::s_gameScale;
    if (state.map) {
        // The callbacks are installed once per map, with decalMap remembering which map has them.
        // The lambda holds this, so the map must not draw decals after the GameManager is gone.
        // The draw list is handed over only here, so it should exist by a map's first frame.
        if (state.decalMap != state.map) {
            state.decalMap = state.map;
            state.map->SetDecalRenderer(
                [this](Vorn::Surface* surface, const int* camera) { RenderDecals(surface, camera); });
            if (state.renderables)
                state.map->SetDrawList(state.renderables);
        }
        state.map->Render(target);
    }
    const int* camera = state.map ? state.map->camera : kNoCamera;

    if (state.debugObstacles && state.obstacleManager)
        state.obstacleManager->Render(target, camera, g);
    if (state.debugTriggers && state.triggerManager)
        state.triggerManager->Render(target, camera, g);
    if (state.pickupManager)
        state.pickupManager->Render(target, camera);
    if (state.entityManager)
        state.entityManager->Render(target, camera);
    if (state.shotManager)
        state.shotManager->Render(target, camera);
    if (state.explosionManager)
        state.explosionManager->Render(target, camera);
    // The particle system is handed the draw list, so it has to run before that list is rendered
    // further down.
    if (state.particleSystem)
        state.particleSystem->Render(target, camera, state.renderables);

    // The shadow and the aim line come before the draw list, so whatever the list holds is painted
    // over them.
    effects.nuke.RenderShadow(target, camera);
    RenderAimLine(target);

    if (state.renderables) {
        // The effects must join the list before it is rendered, or they would miss this frame's
        // depth sorting.
        effects.AddToDrawList(*state.renderables);
        state.renderables->Render(target, camera);
    }
    if (state.debugQuadTree && state.obstacleManager)
        state.obstacleManager->DebugDraw(target);
    effects.nuke.RenderOverWorld(target, camera);
}

// Finds how far the sniper's line reaches, to the edge of the view or the nearest obstacle, and
// has the shot manager draw it. Clipping and tracing work in world units.
void GameManager::RenderAimLine(Vorn::Surface* target) {
    if (!target || !state.sniper || !state.player || state.player->deathState != 0 || !state.shotManager)
        return;
    const Vector<float> aim = state.player->look;
    if (aim.x == 0 && aim.y == 0)
        return;   // no facing, nothing to aim along
    float s = KrellixAI::Renderable::s_gameScale;
    const int* camera = state.map ? state.map->camera : kNoCamera;
    int view[2] = {state.screenSize[0], state.screenSize[1]};
    int eye[2] = {camera[0], camera[1]};
    // Screen size and camera are in scaled pixels, while entities are in world units. At scale 2 a
    // view 960 wide becomes 480 and a camera at 200 becomes 100.
    if (s != 1.0f) {
        view[0] = TruncateToInt(float(view[0]) / s);
        view[1] = TruncateToInt(float(view[1]) / s);
        eye[0] = TruncateToInt(float(eye[0]) / s);
        eye[1] = TruncateToInt(float(eye[1]) / s);
    }
    const float look[2] = {aim.x, aim.y};
    const float* offset = KrellixAI::GetMuzzleOffset32(KrellixAI::GetDirection32(look));
    Vector<float> muzzle(state.player->x + offset[0], state.player->y + offset[1]);

    // Keeps the line's end off the screen edge. At scale 1, m is 2; with the eye at 100 and a view
    // of 800 the box runs from 102 to 896.
    int m = TruncateToInt(2.0f * s);
    Vector<float> low(float(eye[0] + m), float(eye[1] + m));
    Vector<float> high(float(eye[0] + view[0] - 2 * m), float(eye[1] + view[1] - 2 * m));
    // The rectangle is built from its centre and half size: 102 to 896 gives centre 499 and half
    // size 397.
    Scene::AARect inside((low + high) * 0.5f, (high - low) * 0.5f);
    Scene::Segment2 clipped;
    bool met = Scene::Ray2(muzzle, aim).ClipToAARect(inside, &clipped);
    const float screenWidth = float(state.screenSize[0]), screenHeight = float(state.screenSize[1]);
    float diagonal = std::sqrt(screenWidth * screenWidth + screenHeight * screenHeight);
    // A ray that misses the box falls back to the screen diagonal, which is 1000 for 800 by 600.
    float length = met ? clipped.length : diagonal;
    // Distances are compared squared, leaving a single root for the end. A hit 30 and 40 away from
    // the muzzle gives 2500, a length of 50.
    float lengthSquared = length * length;
    if (state.obstacleManager) {
        ObstacleManager::TraceResult trace = state.obstacleManager->RayTrace(muzzle, aim, length, true);
        // Looks through every hit and keeps the smallest distance, so the order of the records
        // does not matter.
        for (const Scene::RayHitList& hits : trace->records) {
            for (const Scene::RayHit& hit : hits.records) {
                Vector<float> d(hit.point.x - muzzle.x, hit.point.y - muzzle.y);
                lengthSquared = std::min(lengthSquared, d.x * d.x + d.y * d.y);
            }
        }
    }
    // The line starts a little behind the muzzle, by 1.5 times the aim vector, though its length
    // is measured from the muzzle. A hit right at the muzzle gives zero, and 1 is used instead.
    state.shotManager->RenderLaser(target, camera, muzzle - aim * 1.5f, aim,
                                   lengthSquared > 0 ? std::sqrt(lengthSquared) : 1.0f);
}

void GameManager::RenderOverlay(Vorn::Surface* target) {
    if (!target)
        return;
    if (state.stats && state.stats->HasPerk(kMonsterVision) && state.entityManager) {
        float g = KrellixAI::Renderable::s_gameScale;
        const int* camera = state.map ? state.map->camera : kNoCamera;
        // Turns world corners into screen corners by scaling first and then subtracting the
        // camera: x 100 at scale 2 with the camera at 50 lands on 150.
        auto box = [&](float x1, float y1, float x2, float y2, const Vorn::Color& colour) {
            target->FillRectangle(x1 * g - float(camera[0]), y1 * g - float(camera[1]), x2 * g - float(camera[0]),
                                  y2 * g - float(camera[1]), colour);
        };
        const Vorn::Color back{0, 0, 0, 64};
        const Vorn::Color fill{255, 64, 64, 64};
        state.entityManager->GetEntities().ForEach([&](const Entity* entity) {
            if (entity->type == Entity::Player)
                return;
            float o = HealthBarHeight(entity->type);
            // The test avoids dividing by zero; an entity without maximum hit points shows an
            // empty bar.
            float health = entity->maxHitPoints > 0 ? entity->hitPoints / entity->maxHitPoints : 0.0f;
            box(entity->x - 10, entity->y - o - 4, entity->x + 10, entity->y - o, back);
            // The fill sits one unit inside the 20 by 4 backing and is 18 wide at full health. At
            // half health it runs from x - 9 to x.
            box(entity->x - 9, entity->y - o - 3, entity->x - 9 + 18 * health, entity->y - o - 1, fill);
        });
    }
    // The menu is drawn last so that it lies over the touch pads and the HUD.
    RenderTouchControls(target);
    RenderHud(target);
    if (state.paused)
        RenderMenuInGame(target);
}

void DumpCameraLayout(const GameManager* game) {
    if (!game || !game->state.map)
        return;
    const Map& map = *game->state.map;
    LayoutDump::Begin("map", map.viewWidth, map.viewHeight);
    // The box's origin is the camera position rather than zero, so it shows where the view lies on
    // the map.
    LayoutDump::Box("map", "camera", true, Vorn::Rect{map.camera[0], map.camera[1], map.viewWidth, map.viewHeight});
    LayoutDump::End("map");
}

} // namespace KrellixAI
