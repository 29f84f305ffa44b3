/*
 * Turns fire requests into projectiles, keeps them until they are swept, and draws the glows,
 * shadows and trails around them. A request passes the kind check, then either waits as a queued
 * bolt or is placed at the muzzle and built as the class its kind calls for. Removal has two
 * stages: RemoveShot marks and counts, Sweep frees, and the count has to match the marks. Bolts
 * follow their own cycle, in which StepElectricity must run before SpawnElectricity, or the new
 * bolts are thrown away at once. One level pointer, which may be null, gates flashes, missions and
 * the draw list.
 */
#include "game/shot/ShotManager.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "game/progression/Mission.h"
#include "game/services/Services.h"
#include "game/world/RenderableManager.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/shot/FlamerShot.h"
#include "game/shot/GrenadeShot.h"
#include "game/shot/HoundShot.h"
#include "game/shot/Mine.h"
#include "game/shot/RipperShot.h"
#include "game/shot/SpiralShot.h"

#include <algorithm>
#include <cstdio>

namespace KrellixAI {

namespace {

constexpr float kPi = 3.14159265358979f;

// The row is the kind number, column 0 the normal look and column 1 the boosted one, so the rows
// must stay in the order of ShotType. The rows of electricity, saw and mine keep the later ones in
// place; AddShot builds those kinds from other images.
const char* const kSprites[kShotTypeCount][2] = {
    {"gfx/projectiles/bullet.png.pivot@linear", "gfx/projectiles/bullet_red.png.pivot@linear"},
    {"gfx/projectiles/shotgun.png.pivot@linear", "gfx/projectiles/shotgun_red.png.pivot@linear"},
    {"gfx/projectiles/shotgun.png.pivot@linear", "gfx/projectiles/shotgun_red.png.pivot@linear"},
    {"gfx/projectiles/minigun.png.pivot@linear", "gfx/projectiles/minigun_red.png.pivot@linear"},
    {"gfx/projectiles/plasma.ani.pivot", "gfx/projectiles/plasma_blue.ani.pivot"},
    {"gfx/projectiles/rocket.ani.pivot", "gfx/projectiles/rocket_red.ani.pivot"},
    {"gfx/projectiles/flamer.png.pivot@linear", "gfx/projectiles/flamer_red.png.pivot@linear"},
    {"gfx/projectiles/bullet.png.pivot@linear", "gfx/projectiles/bullet.png.pivot@linear"},
    {"gfx/projectiles/gauss_gun.png.pivot@linear", "gfx/projectiles/gauss_gun_red.png.pivot@linear"},
    {"gfx/projectiles/bullet.png.pivot@linear", "gfx/projectiles/bullet.png.pivot@linear"},
    {"gfx/projectiles/dualizer_projectile.ani.pivot@linear",
     "gfx/projectiles/dualizer_projectile_red.ani.pivot@linear"},
    {"gfx/projectiles/fish_projectile.ani.pivot", "gfx/projectiles/grenade.png.pivot@linear"},
    {"gfx/projectiles/grenade.png.pivot@linear", "gfx/projectiles/grenade.png.pivot@linear"},
    {"gfx/projectiles/grenade.png.pivot@linear", "gfx/projectiles/grenade.png.pivot@linear"},
    {"gfx/projectiles/hound_shot.png.pivot@linear", "gfx/projectiles/hound_shot.png.pivot@linear"},
};

const char* const kHeatImages[8] = {
    "gfx/heat/explosion.png@linear", "gfx/heat/n_flamer01.png@linear", "gfx/heat/n_flamer03.png@linear",
    "gfx/heat/n_flamer04.png@linear", "gfx/heat/n_flamer07.png@linear", "gfx/heat/n_flamer09.png@linear",
    "gfx/heat/n_flamer14.png@linear", "gfx/heat/special.png@linear",
};

// Bare names: LoadAssets adds the folder and the ending, once plain and once with "_blue" for the
// boosted set.
const char* const kSawImages[9] = {
    "saw_no_blood_01", "saw_no_blood_02", "saw_no_blood_03", "saw_blood_01", "saw_blood_02", "saw_blood_03",
    "saw_more_blood_01", "saw_more_blood_02", "saw_more_blood_03",
};

// Null without an asset dictionary, so whoever uses a surface slot has to test it first.
Vorn::SmartPtr<Vorn::Surface> LoadSurface(const char* name) {
    return Vorn::g_assetDict ? Vorn::g_assetDict->Get<Vorn::Surface>(name) : nullptr;
}

Vorn::SmartPtr<GfxAsset> LoadSprite(const char* name) { return GfxAsset::Get(name); }

// Jitter and kind draws of g_rng as a float in [0, 1].

} // namespace

ShotManager::ShotManager(Vorn::Lua* gameLua) : lua(gameLua) {
    mineImages[0] = LoadSprite("gfx/projectiles/mine_07.png.pivot@linear");
    mineImages[1] = LoadSprite("gfx/projectiles/mine_08.png.pivot@linear");
    smokeFunctor.image = LoadSurface("gfx/fx/geiser.png@linear");
    RegisterLua();
    LoadAssets();
}

void ShotManager::LoadAssets() {
    for (int kind = 0; kind < kShotTypeCount; ++kind) {
        sprites[kind] = LoadSprite(kSprites[kind][0]);
        boostedSprites[kind] = LoadSprite(kSprites[kind][1]);
    }
    // Shared by all the names built below; the longest, a "saw_more_blood" name with "_blue",
    // takes 49 characters plus the terminator.
    char name[96];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof(name), "gfx/projectiles/electricity_%02d.png@linear", i + 1);
        electricityImages[i] = LoadSurface(name);
        std::snprintf(name, sizeof(name), "gfx/projectiles/electricity_2_%02d.png@linear", i + 1);
        boostedElectricityImages[i] = LoadSurface(name);
    }
    for (int i = 0; i < 8; ++i) {
        heatImages[i] = LoadSurface(kHeatImages[i]);
        if (heatImages[i])
            heatImages[i]->alpha = 96;
    }
    muzzleFlash = LoadSurface("gfx/shot/shot.ani");
    plasmaFlash = LoadSurface("gfx/shot/plasma_shot.ani");
    rocketGlow = LoadSurface("gfx/rocket_shadow.png@linear");
    grenadeShadow = LoadSurface("gfx/shadow.png@linear");
    for (int i = 0; i < 9; ++i) {
        std::snprintf(name, sizeof(name), "gfx/projectiles/%s.png@linear", kSawImages[i]);
        sawImages[i] = LoadSurface(name);
        std::snprintf(name, sizeof(name), "gfx/projectiles/%s_blue.png@linear", kSawImages[i]);
        boostedSawImages[i] = LoadSurface(name);
    }
    laserBody = LoadSurface("gfx/fx/laser.png@linear");
    laserTip = LoadSurface("gfx/fx/laser_grad.png@linear");
    mineAnimation = LoadSurface("gfx/projectiles/mine.ani");
}

// The level must still be alive here, since a railgun report asks it for its missions. RemoveShot
// leaves the marked shots in the list, so the second loop frees those and any that were marked
// before.
ShotManager::~ShotManager() {
    // From the front through removal, so a railgun shot still in flight reports its missions.
    for (std::size_t i = 0; i < shots.size(); ++i)
        RemoveShot(i);
    for (Shot* shot : shots)
        delete shot;
    shots.clear();
}

// The pointer is borrowed from the slot, which keeps the asset alive. Null for a kind out of range
// and for an image that did not load.
GfxAsset* ShotManager::GetSprite(int kind, bool boostedLook) const {
    if (!IsShotType(kind))
        return nullptr;
    return (boostedLook ? boostedSprites[kind] : sprites[kind]).Get();
}

// Replaces the normal look only. A hound shot is built from its boosted slot and so does not
// change, while a grenade, built from the normal slot, does.
void ShotManager::SetShotSprite(int kind, const Vorn::NarrowString& name) {
    if (IsShotType(kind))
        sprites[kind] = GfxAsset::Get(name);
}

// Works on its own copy of the position and returns the start point. The order matters: the offset
// for the kind comes first, then the flash at that point, then the jitter, so the flash stays at
// the muzzle while the shot starts a little ahead or behind.
Vector<float> ShotManager::PlaceAtMuzzle(Entity* owner, Vector<float> p, const Vector<float>& d, float speed,
                                         int kind) {
    Entity* looker = owner ? owner : (level ? level->GetPlayer() : nullptr);
    // Without owner and player there is no look direction: no muzzle offset.
    Vector<float> look = looker ? looker->look : Vector<float>(0, 0);
    Vorn::Surface* flash = nullptr;
    if (kind == ShotType::HoundShot) {
        flash = muzzleFlash.Get();
    } else if (kind == ShotType::Mine) {
        // A mine is laid behind the shooter: look (1, 0) puts it 30 to the left, look (0, 1) puts
        // it 20 up. With no look direction it stays at the given position.
        p.x -= 30.0f * look.x;
        p.y -= 20.0f * look.y;
    } else if (kind == ShotType::Grenade) {
        if (level)
            level->AddPlayerLaunchEffect();
    } else {
        if (level && looker)
            p += level->GetMuzzleOffset(look);
        if (kind == ShotType::Plasma)
            flash = plasmaFlash.Get();
        else if (kind != ShotType::Flamer && kind != ShotType::Electricity && kind != ShotType::FishGlop)
            flash = muzzleFlash.Get();
    }
    if (flash && level)
        level->AddMovingAnimation(flash, p, d, 0);
    // Spreads the start along the flight path by up to half a speed either way: with speed 20 a
    // draw of 0.75 moves the shot 5 ahead, a draw of 0.25 moves it 5 back. Grenades and mines keep
    // their exact place and also skip the 10 added to y.
    if (kind != ShotType::Grenade && kind != ShotType::Mine) {
        p += d * (speed * (float(Vorn::g_rng.GetFloat()) - 0.5f));
        p.y += 10.0f;
    }
    return p;
}

bool ShotManager::AddShot(Entity* owner, const Vector<float>& position, const Vector<float>& d, float speed,
                          float damage, float push, int kind, int life, int substeps, bool boosted,
                          bool queueElectricity) {
    if (!IsShotType(kind)) {
        Vorn::ConsolePrint("ShotManager: no shot kind %d (0 to %d); nothing fired", kind, kShotTypeCount - 1);
        return false;
    }
    // Returns before the muzzle is worked out, so a queued bolt starts from the position given now
    // but takes its offset from the shooter's look at spawn time.
    if (kind == ShotType::Electricity && queueElectricity) {
        QueuedElectricity record;
        record.owner = owner;
        // Kept apart from the weak reference, which reads null both for a bolt fired without an
        // owner and for one whose owner has died; only the second is dropped.
        record.hadOwner = owner != nullptr;
        record.position = position;
        record.direction = d;
        record.speed = speed;
        record.damage = damage;
        record.push = push;
        record.life = life;
        record.substeps = substeps;
        record.boosted = boosted;
        electricityQueue.push_back(record);
        return true;
    }
    Vector<float> p = PlaceAtMuzzle(owner, position, d, speed, kind);
    GfxAsset* sprite = GetSprite(kind, boosted);
    // The first position the new shots will take. A kind may add none (electricity), one or three
    // (spiral), and the loop after the switch hands the level to exactly those.
    const std::size_t made = shots.size();
    switch (kind) {
    case ShotType::Flamer: {
        // The mask gives 0 to 7, so it fits the eight heat images and has to change with their
        // number.
        Vorn::Surface* heat = heatImages[Vorn::g_rng.GetInt() & 7u].Get();
        // Maps the draw to -pi to pi: 0.5 gives no spin, 0.75 gives half pi.
        float spin = float(Vorn::g_rng.GetFloat()) * 2.0f * kPi - kPi;
        shots.push_back(new FlamerShot(owner, p, d, speed, damage, push, sprite, heat, kind, life, spin));
        break;
    }
    case ShotType::Electricity:
        // Bolts go to their own list and are given the level while being built, because the loop
        // below reaches only the shots in the main list.
        electricityShots.push_back(
            new Electricity(owner, p, d, boosted ? boostedElectricityImages : electricityImages, damage, level));
        break;
    case ShotType::Saw:
        shots.push_back(new RipperShot(owner, p, d, speed, damage, push, kind, life,
                                       boosted ? boostedSawImages : sawImages));
        break;
    case ShotType::Spiral:
        // One request makes three shots that share place, damage and push and differ only in their
        // last two flags, so three entries appear in GetShots.
        shots.push_back(new SpiralShot(owner, p, d, speed, damage, push, sprite, kind, life, false, false));
        shots.push_back(new SpiralShot(owner, p, d, speed, damage, push, sprite, kind, life, true, false));
        shots.push_back(new SpiralShot(owner, p, d, speed, damage, push, sprite, kind, life, false, true));
        break;
    case ShotType::Grenade: {
        // Up to four full turns' worth either way: a draw of 0.75 gives 4 pi.
        float spin = float(Vorn::g_rng.GetFloat()) * 16.0f * kPi - 8.0f * kPi;
        GfxAsset* grenade = sprites[ShotType::Grenade].Get();   // the normal look even when boosted
        shots.push_back(new GrenadeShot(owner, p, d, speed, damage, push, grenade, kind, life, spin));
        break;
    }
    case ShotType::Mine:
        shots.push_back(new Mine(owner, p, damage, kind, mineAnimation.Get(), mineImages[0].Get(),
                                            mineImages[1].Get()));
        break;
    case ShotType::HoundShot:
        shots.push_back(new HoundShot(owner, p, d, speed, damage, push, boostedSprites[ShotType::HoundShot].Get(),
                                                 kind, life, substeps, boosted));
        break;
    default:
        shots.push_back(new Shot(owner, p, d, speed, damage, push, sprite, kind, life, substeps, boosted));
        break;
    }
    for (std::size_t i = made; i < shots.size(); ++i)
        shots[i]->level = level;
    return true;
}

// Whether the missions are active is read once, here; one that becomes active later is not armed
// until the level is set again. Shots already made keep the level they were given.
void ShotManager::SetLevel(ShotLevelHooks* handedIn) {
    level = handedIn;
    const Mission* missions = level ? level->GetServices().missions : nullptr;
    killGauss3Armed = missions && missions->IsTypeActive(kMissionKillGauss3);
    killGauss5Armed = missions && missions->IsTypeActive(kMissionKillGauss5);
}

// Each mission is reported at most once per arming, and its flag is cleared before the call. The
// tests are independent: a shot with 3 hits can complete the first, one with 5 hits can complete
// both at once.
void ShotManager::ReportRailgunMissions(const Shot& shot) {
    if (shot.kind != ShotType::Railgun)
        return;
    Mission* missions = level ? level->GetServices().missions : nullptr;
    if (killGauss3Armed && shot.hitCount > 2) {
        killGauss3Armed = false;
        if (missions)
            missions->Accomplish(kMissionKillGauss3);
    }
    if (killGauss5Armed && shot.hitCount > 4) {
        killGauss5Armed = false;
        if (missions)
            missions->Accomplish(kMissionKillGauss5);
    }
}

// Nothing moves in the list, so the next position is simply index + 1, and an index past the end
// returns the size, which ends a walk.
std::size_t ShotManager::RemoveShot(std::size_t index) {
    if (index >= shots.size())
        return shots.size();
    Shot* shot = shots[index];
    // The mark guards the count: removing a shot twice would otherwise report it again and make
    // the live count too small.
    if (!shot->removed) {
        ReportRailgunMissions(*shot);
        shot->removed = true;
        ++removedCount;
    }
    return index + 1;
}

void ShotManager::Sweep() {
    if (removedCount == 0)
        return;
    // The predicate frees as it goes, which works because remove_if calls it exactly once per
    // element and moves only pointers. With the middle one of A, B, C marked, B is deleted and A,
    // C remain in that order; erase then cuts off the leftover slot.
    auto end = std::remove_if(shots.begin(), shots.end(), [](Shot* shot) {
        if (!shot->removed)
            return false;
        delete shot;
        return true;
    });
    shots.erase(end, shots.end());
    removedCount = 0;
}

// Starts a tick: the player's contact flag is lowered and the bolts of the tick before are
// released.
void ShotManager::StepElectricity() {
    if (EntityManager* entities = level ? level->GetEntities() : nullptr)
        entities->playerElectricContact = false;
    electricityShots.clear();
}

void ShotManager::SpawnElectricity() {
    // Taken out first: a bolt's damage may run scripts that queue more, which wait for the next spawn.
    std::list<QueuedElectricity> queue;
    queue.swap(electricityQueue);
    // Building the bolts moves nothing, so their searches may read the grid's packed copy.
    struct Still {
        // Pairs the two HoldGridStill calls by scope, so the hold ends on every way out of the
        // function. Given null for an empty queue, it leaves the level alone.
        ShotLevelHooks* level;
        explicit Still(ShotLevelHooks* l) : level(l) {
            if (level)
                level->HoldGridStill(true);
        }
        ~Still() {
            if (level)
                level->HoldGridStill(false);
        }
    } still(queue.empty() ? nullptr : level);
    for (const QueuedElectricity& record : queue) {
        Entity* owner = record.owner.Get();
        if (record.hadOwner && !owner)
            continue;   // the shooter died while its bolt waited
        // The last argument must be false: with true the record would go back into the queue and
        // never become a bolt.
        AddShot(owner, record.position, record.direction, record.speed, record.damage, record.push,
                ShotType::Electricity, record.life, record.substeps, record.boosted, false);
    }
}

void ShotManager::Update(float dt) {
    Sweep();
    // Walks by index and reads the size again each time, since a shot added during an update may
    // make the vector move its storage.
    for (std::size_t i = 0; i < shots.size(); ++i) {
        if (!shots[i]->removed)
            shots[i]->Update(dt);
    }
    for (int kind = 0; kind < kShotTypeCount; ++kind) {
        if (sprites[kind] && sprites[kind]->image)
            sprites[kind]->image->Update(dt);
        if (boostedSprites[kind] && boostedSprites[kind]->image)
            boostedSprites[kind]->image->Update(dt);
    }
    for (auto it = trails.begin(); it != trails.end();) {
        // Life falls by 5 per unit of dt, so a life of 1.0 lasts 0.2 and one of 2.5 lasts 0.5.
        it->life -= 5.0f * dt;
        it = it->life < 0 ? trails.erase(it) : std::next(it);
    }
}

void ShotManager::DrawUnderlay(Vorn::Surface* target, const int* camera, float s, const Shot& shot) {
    if (shot.kind == ShotType::Rocket && rocketGlow) {
        rocketGlow->alpha = 128;
        // Drawn anew for each frame between 2.5 and 3.5, which makes the glow flicker. It sits 18
        // behind the rocket along its direction.
        float size = 2.5f + float(Vorn::g_rng.GetFloat());
        target->BlitRotatedAdditive(rocketGlow.Get(), s * (shot.x - 18.0f * shot.direction.x) - camera[0],
                                    s * (shot.y - 18.0f * shot.direction.y) - camera[1], 0, Vector<float>(size, size),
                                    Vector<float>(float(rocketGlow->width / 2), float(rocketGlow->height / 2)), 0,
                                    Vorn::Rect{0, 0, rocketGlow->width, rocketGlow->height});
    } else if (shot.kind == ShotType::Grenade && grenadeShadow) {
        // The shadow fades with height: at 16 the share is 0.75 and the alpha 191, and from 64 up
        // nothing is drawn. The cast holds because AddShot makes a GrenadeShot for this kind.
        float a = (64.0f - static_cast<const GrenadeShot&>(shot).height) / 64.0f;
        if (a <= 0)
            return;
        grenadeShadow->alpha = uint8_t(a * 255.0f);
        // The shadow shows at every scale (the plain look left it out at scale 1, where grenades float).
        target->BlitRotated(grenadeShadow.Get(), s * shot.x - camera[0], s * shot.y - camera[1], 0,
                            Vector<float>(0.5f, 0.5f),
                            Vector<float>(float(grenadeShadow->width / 2), float(grenadeShadow->height / 2)), 0,
                            Vorn::Rect{0, 0, grenadeShadow->width, grenadeShadow->height});
    }
}

// The shots themselves are only handed to the level's draw list; glows, shadows, trails and bolts
// are painted on the target right away. World positions are scaled first and the camera subtracted
// after, so the camera is in scaled pixels.
void ShotManager::Render(Vorn::Surface* target, const int* camera) {
    float s = Renderable::s_gameScale;
    RenderableManager* drawList = level ? level->GetRenderables() : nullptr;
    for (Shot* shot : shots) {
        if (shot->removed)
            continue;
        if (drawList)
            drawList->Add(shot);
        DrawUnderlay(target, camera, s, *shot);
    }
    for (TrailSegment& segment : trails) {
        // Life sets the opacity: 1.0 gives 96, 2.0 gives 192 and 2.5 gives 240. A starting life
        // above about 2.65 would no longer fit in the byte.
        segment.colour.a = uint8_t(96.0f * segment.life);
        target->DrawLine(s * segment.from.x - camera[0], s * segment.from.y - 10.0f * s - camera[1],
                         s * segment.to.x - camera[0], s * segment.to.y - 10.0f * s - camera[1], segment.colour);
    }
    for (const auto& bolt : electricityShots)
        bolt->Render(target, camera, s);
}

void ShotManager::RenderHeat(int8_t* grid, const int* gridSize, const int* camera) {
    for (Shot* shot : shots) {
        if (!shot->removed) {
            // A fresh copy for each shot, so whatever one does to it cannot reach the next.
            int size[2] = {gridSize[0], gridSize[1]};
            shot->RenderHeat(grid, size, camera, Renderable::s_gameScale);
        }
    }
}

Vector<float> ShotManager::GetPlayerShotOffset() const {
    Entity* player = level ? level->GetPlayer() : nullptr;
    if (!player)
        return Vector<float>(0, 0);
    return level->GetMuzzleOffset(player->look);
}

} // namespace KrellixAI
