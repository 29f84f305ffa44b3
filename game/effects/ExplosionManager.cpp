#include "game/effects/ExplosionManager.h"

#include "engine/base/Console.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/system/Registry.h"
#include "game/settings/Settings.h"
#include "game/world/GfxAsset.h"
#include "game/audio/VibraController.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/entity/SegmentTable.h"
#include "game/particle/ExplosionEmitter.h"
#include "game/particle/ExplosionParticle.h"
#include "game/particle/GibParticle.h"
#include "game/particle/ParticleDraw.h"
#include "game/particle/ParticleSystem.h"
#include "game/core/ShotType.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace KrellixAI {

Explosion::Explosion(const Vector<float>& centre, const ExplosionParams& params, int sourceKind)
    : position(centre), radius(params.startRadius), remainingTime(params.duration), kind(sourceKind),
      damage(params.damage), growthRate(params.growthRate), duration(params.duration),
      blastRadius(params.blastRadius), inverseBlastRadius(1.0f / params.blastRadius), push(params.push) {}

ExplosionManager::ExplosionManager()
    : explosionFunctor(new ExplosionParticleFunctor(ParticleDraw::Picture("gfx/fx/geiser.png@linear").Get())),
      gibFunctor(new GibParticleFunctor()) {}

ExplosionManager::ExplosionManager(Vorn::Lua* luaState) : ExplosionManager() {
    heatSprite = KrellixAI::GfxAsset::Get("gfx/heat/n_flamer14.png.pivot@linear");
    lua = luaState;
    RegisterLua();
    lowEnd = Settings::Get(RegistryKeys::kLowEnd);
}

ExplosionManager::~ExplosionManager() = default;

void ExplosionManager::SetLevel(ExplosionLevel* handedIn) {
    level = handedIn;
    gibFunctor->floorSplats = handedIn;
}

void ExplosionManager::AddExplosion(const Vector<float>& position, const ExplosionParams& params, bool gibs,
                                    int kind) {
    if (!(params.blastRadius > 0)) {
        // No falloff is defined without a radius; callers never pass one.
        Vorn::ConsolePrint("ExplosionManager: an explosion without a blast radius is ignored");
        return;
    }
    ParticleSystem* particles = level ? level->GetParticles() : nullptr;
    if (!lowEnd && particles) {
        particles->AddEmitter(new ExplosionEmitter(gibs ? gibFunctor.Get() : explosionFunctor.Get(), particles,
                                                   position.x, position.y, kBurstSpeed, kBurstSpeed, kBurstDuration,
                                                   gibs ? kGibRate : kSparkRate));
    }
    if (!gibs) {
        if (VibraController* vibra = level ? level->GetVibration() : nullptr)
            vibra->Vibrate(params.duration, params.damage);
    }
    auto explosion = std::make_unique<Explosion>(position, params, kind);
    ApplyBlast(*explosion);
    explosions.Append(std::move(explosion));
}

namespace {

// Whether an entity is hurt by a blast of kind with falloff f, and by how much.
bool BlastDamage(ExplosionLevel& level, const KrellixAI::Entity& entity, int kind, float damage, float f,
                 float* amount) {
    if (entity.type != KrellixAI::Entity::Player) {
        *amount = f * damage;
        return kind != KrellixAI::ShotType::HoundShot;
    }
    if (level.GetShieldTime() != 0)
        return false;
    if (kind == KrellixAI::ShotType::HoundShot)
        *amount = damage * 5.0f * f;
    else if (level.HasToughSkin())
        *amount = 0.33f * damage * f;
    else
        *amount = f * damage;
    return true;
}

} // namespace

void ExplosionManager::ApplyBlast(const Explosion& explosion) {
    KrellixAI::EntityManager* targets = level ? level->GetEntities() : nullptr;
    if (!targets)
        return;
    KrellixAI::EntityManager& entities = *targets;
    const float reach = explosion.blastRadius;
    const Vector<float> centre = explosion.position;
    const auto inside = [&](const KrellixAI::Entity* entity, Vector<float>* offset, float* distanceSquared) {
        *offset = Vector<float>(entity->x - centre.x, entity->y - centre.y);
        *distanceSquared = offset->x * offset->x + offset->y * offset->y;
        return reach * reach > *distanceSquared;
    };
    const auto blast = [&](KrellixAI::Entity* entity) {
        Vector<float> offset;
        float distanceSquared = 0;
        if (!inside(entity, &offset, &distanceSquared))
            return;
        const float distance = std::sqrt(distanceSquared);
        const float falloff = (reach - distance) * explosion.inverseBlastRadius;
        // An entity on the centre has no direction away from it: it is pushed along +x, so its speed stays finite.
        const Vector<float> away = distance > 0 ? Vector<float>(offset.x / distance, offset.y / distance)
                                                : Vector<float>(1.0f, 0.0f);
        entity->ApplyImpulse(away * (falloff * explosion.push));
        float amount = 0;
        if (BlastDamage(*level, *entity, explosion.kind, explosion.damage, falloff, &amount))
            entity->Hit(explosion.kind, amount);
    };

    SegmentTable* segments = level->GetSegmentTable();
    // A NaN or infinite radius (no caller passes one) keeps the walk, as does a grid that cannot answer exactly.
    if (!gridQueries || !segments || !std::isfinite(reach) || !segments->Exact(entities.GetEntities().Size())) {
        entities.Walk(blast);
        return;
    }
    // Everything strictly inside the radius is within it on each axis; the margin covers the rounding of the
    // offsets and of the block's ends. What is found goes back into list order, so the hurt sounds, the random
    // draws and the missions come as from the walk. Taken out of the member so that a nested blast has its own.
    std::vector<std::pair<int, KrellixAI::Entity*>> found;
    SegmentTable& grid = *segments;
    found.swap(reached);
    found.clear();
    grid.ForEachNear(centre.x, centre.y, std::fabs(reach) * 1.0001f + 1.0f, [&](KrellixAI::Entity* entity) {
        Vector<float> offset;
        float distanceSquared = 0;
        if (inside(entity, &offset, &distanceSquared))
            found.emplace_back(grid.Ordinal(entity), entity);
    });
    std::sort(found.begin(), found.end());
    entities.HoldRemovals([&] {
        for (const auto& [ordinal, entity] : found)
            blast(entity);
    });
    found.swap(reached);
}

void ExplosionManager::Update(float dt) {
    explosions.Walk([dt](Explosion* explosion) {
        explosion->radius = std::min(std::max(explosion->radius + explosion->growthRate * dt, 0.0f),
                                     explosion->blastRadius);
        explosion->remainingTime = std::max(explosion->remainingTime - dt, 0.0f);
        return explosion->remainingTime != 0;
    });
}

void ExplosionManager::Render(Vorn::Surface* target, const int* camera) {
    const float s = KrellixAI::Renderable::s_gameScale;
    explosions.ForEach([&](const Explosion* explosion) {
        // 64 at creation, 0 at the end; an explosion of no duration is drawn clear until it goes.
        const int fade = explosion->duration > 0
                             ? int(64.0f + 64.0f * (explosion->remainingTime - explosion->duration) / explosion->duration)
                             : 0;
        const Vorn::Color colour{128, 255, 255, uint8_t(std::clamp(fade, 0, 255))};
        target->FillCircle(explosion->position.x * s - float(camera[0]), explosion->position.y * s - float(camera[1]),
                           explosion->radius * s, colour);
    });
}

void ExplosionManager::ForEachBlast(const std::function<void(const Vector<float>&, float)>& visit) const {
    explosions.ForEach([&](const Explosion* explosion) { visit(explosion->position, explosion->radius); });
}

} // namespace KrellixAI
