/*
 * Runs the life cycle of a level's entities: queued monsters collect in an open group,
 * SpawnTickFinished closes it, Update turns it into entities through AddEntity once its delay has
 * passed, and RemoveEntity takes them out again. Render draws shadows and spawn markers itself but
 * only hands the entities to the world's draw list. waitingSpawns links the queue to Update: it
 * rises with each accepted entry and falls when that entry's group spawns. The world pointer may
 * be null, so calls through it are guarded first.
 */
#include "game/entity/EntityManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "engine/graphics/surface/TransformedRun.h"
#include "engine/graphics/surface/TriangleEngine.h"
#include "game/core/FloatToInt.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/RenderableManager.h"
#include "game/progression/Mission.h"
#include "game/entity/EntitySound.h"
#include "game/entity/MonsterKinds.h"
#include "game/services/Services.h"

#include <cmath>

namespace KrellixAI {

namespace {

constexpr float kSameSpot = 0.01f;   // closer than this on both axes counts as the same point
constexpr int kMaxJitterPasses = 64;

// Gives null when there is no asset dictionary. The drawing and spawning code tests each image
// before using it, so a manager can run without pictures.
Vorn::SmartPtr<Vorn::Surface> LoadImage(const char* name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : nullptr;
}

// GetTypeData returns a reference to this row for types out of range, so it has to outlive the
// call.
const EntityTypeData kNoRow;

// Whether a w x h box with its top-left corner at (left, top) overlaps the clip rectangle.
bool TouchesClip(const Vorn::Rect& clip, float left, float top, float w, float h) {
    // The comparisons are strict: with a clip from 0 to 100, a box starting at 100 or ending at 0
    // does not count as overlapping.
    return left < float(clip.x + clip.w) && left + w > float(clip.x) && top < float(clip.y + clip.h) &&
           top + h > float(clip.y);
}

} // namespace

EntityManager::EntityManager(Vorn::Lua* luaState, EntityWorld* level)
    : worldScale(Renderable::s_gameScale), lua(luaState), world(level) {
    shadowImage = LoadImage("gfx/shadow.png@linear");
    spawnMarkerImage = LoadImage("gfx/fx/enemy_mass_spawn_06.png@linear");
    spawnAnimation = LoadImage("gfx/fx/enemy_spawn.ani");
    ArmMissions();
    RegisterLua();
}

// The world must not keep pointers into a manager that is gone; the members free the entities, groups and
// images.
EntityManager::~EntityManager() {
    if (!world)
        return;
    // The members are destroyed after this body, so the entities are still alive while the world
    // hears of each one, and the manager's own end is reported last.
    entities.ForEach([&](Entity* entity) { world->OnEntityRemoved(entity); });
    world->OnEntityManagerGone(this);
}

Entity* EntityManager::GetPlayer() const {
    Entity* player = nullptr;
    // The walk visits the whole list; the test on player keeps the first match from being replaced
    // by a later one.
    entities.ForEach([&](Entity* entity) {
        if (!player && entity->type == Entity::Player)
            player = entity;
    });
    return player;
}

void EntityManager::Update(float dt) {
    // A menu pause stops only the no-kill clock. The countdown, the entities and the spawn groups
    // below still advance whenever Update is called. Without a world the clock runs.
    if (!world || !world->IsPausedInMenu()) {
        timeSinceKill += dt;
        const struct {
            float seconds;
            int mission;
        } noKill[kNoKillMissions] = {{20, 4}, {30, 5}};
        for (int i = 0; i < kNoKillMissions; ++i) {
            if (armedNoKill[i] && timeSinceKill > noKill[i].seconds) {
                // Disarmed before the missions are looked up, so the limit fires once and not on
                // every later step, even when there are no missions to tell.
                armedNoKill[i] = false;
                if (Mission* missions = Missions())
                    missions->Accomplish(noKill[i].mission);
            }
        }
    }
    if (hurtSoundCountdown > 0)
        hurtSoundCountdown -= dt;

    // An entity's update may cause removals, so this uses Walk, which holds back the freeing until
    // the walk is over.
    entities.Walk(
        [&](Entity* entity) {
            entity->Update(dt);
            return true;
        },
        [](const Entity* entity) { entity->PrefetchForUpdate(); });

    // A group spawns at 0.8 s but stays in the list until 1.0 s, so its marker is still fading as
    // the monsters appear. The spawn test comes before the erase, so a single long step that
    // passes both times still spawns the group.
    for (auto it = spawnGroups.begin(); it != spawnGroups.end();) {
        it->timer += dt;
        if (it->timer >= kSpawnDelay && !it->spawned) {
            for (const SpawnEntry& entry : it->entries)
                AddEntity(entry.x, entry.y, entry.type);
            it->spawned = true;
            // The whole group is taken off, including entries AddEntity refused for their type,
            // because AddDelayed counted them without checking it.
            waitingSpawns -= int(it->entries.size());
        }
        if (it->timer >= kMarkerTime)
            it = spawnGroups.erase(it);
        else
            ++it;
    }
}

void EntityManager::Render(Vorn::Surface* target, const int* camera) {
    RenderableManager* renderables = world ? world->GetRenderables() : nullptr;
    // Early, so that the loads it starts have arrived by the time the draw list draws the entities.
    if (target && renderables)
        lookAhead.Touch(entities);
    // Shadows and markers go to the target now, while the entities are only queued below. A null
    // target skips the drawing but still fills the draw list.
    if (target)
        DrawShadowsAndMarkers(target, camera);
    if (renderables)
        entities.ForEach([&](Entity* entity) { renderables->Add(entity); });
}

void EntityManager::DrawShadowsAndMarkers(Vorn::Surface* target, const int* camera) {
    const Vorn::Rect& clip = target->clip;
    if (shadowImage) {
        shadowImage->alpha = 255;
        Vector<float> pivot(float(shadowImage->width / 2), float(shadowImage->height / 2));
        // The two sizes of shadow, unturned: the matrices the rotated blit would make for each, made once.
        Vorn::Matrix2 small, large;
        Vorn::TriangleEngine::MakeMatrix(small, 0.0f, Vector<float>(2.0f, 2.0f));
        Vorn::TriangleEngine::MakeMatrix(large, 0.0f, Vector<float>(3.5f, 3.5f));
        // Shadows drawn as one run: its quad is what BlitTransformed makes of the whole picture, worked out once,
        // and the batcher is set up once. A shadow picture cut to a part of itself takes the blit.
        Vorn::TransformedRun run(target);
        Vorn::TransformedRun::Prepared quad;
        const Vorn::Rect& part = shadowImage->clip;
        const bool whole = part.x == 0 && part.y == 0 && part.w == shadowImage->width &&
                           part.h == shadowImage->height &&
                           Vorn::TransformedRun::Prepare(quad, shadowImage.Get(), pivot, 0);
        entities.ForEach([&](Entity* entity) {
            const bool big = MonsterKinds::Of(entity->type).bigShadow;
            float scale = big ? 3.5f : 2.0f;
            // Positions are cut to whole pixels after the camera is subtracted: x 100 at scale 1.5
            // with the camera at 37 gives 113.
            float sx = float(TruncateToInt(entity->x * worldScale - float(camera[0])));
            float sy = float(TruncateToInt(entity->y * worldScale - float(camera[1])));
            // The pivot is the picture's middle, so the box starts half a scaled picture up and
            // left of the entity. For a 64-pixel-wide picture at scale 3.5 that is 112 pixels to
            // the left, with a width of 224.
            if (!TouchesClip(clip, sx - pivot.x * scale, sy - pivot.y * scale, float(shadowImage->width) * scale,
                             float(shadowImage->height) * scale))
                return;
            if (whole)
                run.BlitPrepared(shadowImage.Get(), quad, big ? large : small, sx, sy, shadowImage->alpha);
            else
                target->BlitTransformed(shadowImage, sx, sy, big ? large : small, pivot, 0, shadowImage->clip);
        });
    }
    if (spawnMarkerImage) {
        for (const SpawnGroup& group : spawnGroups) {
            float left = float(TruncateToInt(group.centre.x * worldScale - float(camera[0]))) -
                         float(spawnMarkerImage->width / 2);
            float top = float(TruncateToInt(group.centre.y * worldScale - float(camera[1]))) -
                        float(spawnMarkerImage->height / 2);
            if (!TouchesClip(clip, left, top, float(spawnMarkerImage->width), float(spawnMarkerImage->height)))
                continue;
            // Half a sine wave over the marker's one second: 0 at the start, 255 at 0.5 s, about
            // 150 when the group spawns at 0.8 s, and back towards 0. The clamp keeps the value
            // within a byte before the conversion.
            float alpha = std::sin(float(M_PI) * group.timer) * 255.0f;
            spawnMarkerImage->alpha = alpha > 0 ? uint8_t(std::fmin(alpha, 255.0f)) : 0;
            target->BlitAdditive(left, top, spawnMarkerImage, spawnMarkerImage->clip);
        }
    }
}

Entity* EntityManager::AddEntity(float x, float y, int type) {
    // Type 0 is refused here although it has a data row.
    if (type < Entity::Player || type >= Entity::kTypeCount)
        return nullptr;
    // Far from the origin a unit of jitter may not change a float at all: the passes are bounded, and the last
    // point stands.
    for (int pass = 0, moved = 1; moved && pass < kMaxJitterPasses; ++pass) {
        moved = 0;
        entities.ForEach([&](Entity* other) {
            // After one shift, the rest of this pass is skipped; the next pass checks the new
            // point against the whole list again, since the shift may have landed on another
            // entity.
            if (moved || std::fabs(other->x - x) >= kSameSpot || std::fabs(other->y - y) >= kSameSpot)
                return;
            float r1 = float(Vorn::g_rng.GetFloat());
            float r2 = float(Vorn::g_rng.GetFloat());
            // Shifts each axis by between -1 and +1: a random 0.75 moves it by +0.5.
            x = x - 1 + 2 * r1;
            y = y - 1 + 2 * r2;
            moved = 1;
        });
    }
    if (world && spawnAnimation)
        world->AddAnimation(spawnAnimation, Vector<float>(x, y + 0.1f), false);
    // The list owns the new entity; the caller gets a borrowed pointer that is valid until the
    // entity is removed and freed.
    return entities.Append(std::make_unique<Entity>(type, x, y, Vector<float>(0, 1), typeData[type], this));
}

void EntityManager::RemoveEntity(Entity* entity) {
    if (!entity || entity->removed)
        return;
    // Set first, so a second call for the same entity during a walk returns at the test above and
    // neither repeats the sound nor notifies the world twice.
    entity->removed = true;
    PlayDeathSound(entity);
    // Out of the world's steering grid at once: no pass reads it again, and none reaches it once it is freed.
    if (world)
        world->OnEntityRemoved(entity);
    // Must stay last: outside a walk this frees the entity at once, and the sound and the world's
    // notification above still read it.
    entities.Remove(entity);
}

void EntityManager::PlayDeathSound(const Entity* entity) const {
    Vector<float> at(entity->x, entity->y);
    AudioManager* audio = LevelAudio(world);
    const MonsterKinds::TypeFacts& facts = MonsterKinds::Of(entity->type);
    if (facts.deathBang != MonsterKinds::kNoSound)
        PlayEntitySound(audio, facts.deathBang, at);
    const MonsterKinds::SoundChoice& death = facts.deathSound;
    // Picks one of consecutive sound numbers: first 10 with 3 choices gives 10, 11 or 12. With one
    // choice or none, no random number is drawn and the modulo by zero is avoided.
    const int choice = death.choices > 1 ? int(Vorn::g_rng.GetInt() % unsigned(death.choices)) : 0;
    PlayEntitySound(audio, death.first + choice, at);
}

// Answering true already restarts the countdown, so ask only when a sound is about to be played; a
// wasted yes silences the next hit.
bool EntityManager::AllowHurtSound() {
    if (hurtSoundCountdown > 0)
        return false;
    hurtSoundCountdown = 0.1f + 0.05f * float(Vorn::g_rng.GetFloat());
    return true;
}

void EntityManager::AddDelayed(float x, float y, int type) {
    // The limit covers the open group and the closed groups still waiting, so room returns as soon
    // as Update spawns a group.
    if (waitingSpawns >= kMostWaitingSpawns) {
        if (!spawnsDropped)
            Vorn::ConsolePrint("EntityManager: more than %d monsters waiting to spawn; the rest of the group is "
                               "dropped", kMostWaitingSpawns);
        spawnsDropped = true;
        return;
    }
    openGroup.entries.push_back(SpawnEntry{x, y, type});
    ++waitingSpawns;
}

void EntityManager::SpawnTickFinished() {
    // Returning here also keeps the mean below from dividing by zero.
    if (openGroup.entries.empty())
        return;
    Vector<float> sum;
    for (const SpawnEntry& entry : openGroup.entries)
        sum += Vector<float>(entry.x, entry.y);
    SpawnGroup group;
    group.entries = openGroup.entries;
    // The marker is drawn at this mean: entries at (0, 0) and (10, 20) put it at (5, 10).
    group.centre = sum / float(openGroup.entries.size());
    spawnGroups.push_back(std::move(group));
    openGroup = SpawnGroup();
    spawnsDropped = false;
}

// Entries of the open group are left out until SpawnTickFinished closes it; a closed group's
// entries count until its marker is erased.
int EntityManager::Count() const {
    int count = 0;
    entities.ForEach([&](Entity*) { ++count; });
    for (const SpawnGroup& group : spawnGroups)
        count += int(group.entries.size());
    return count;
}

const EntityTypeData& EntityManager::GetTypeData(int type) const {
    return type >= 0 && type < Entity::kTypeCount ? typeData[type] : kNoRow;
}

void EntityManager::SetEntityData(int type, const EntityTypeData& row) {
    if (type >= 0 && type < Entity::kTypeCount)
        typeData[type] = row;
}

} // namespace KrellixAI
