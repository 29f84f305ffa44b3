#include "game/particle/ParticleSystem.h"

#include "game/world/RenderableManager.h"

#include <algorithm>

namespace KrellixAI {

void Emitter::Emit(float x, float y, float vx, float vy) {
    if (!functor || !system) {
        return;
    }
    system->AddParticle(functor->Create(x, y, vx, vy));
}

ParticleSystem::~ParticleSystem() {
    // Anything a destructor adds from here on is deleted at once.
    enabled = false;
    for (std::size_t i = 0; i < particles.size(); ++i)
        delete particles[i];
    for (std::size_t i = 0; i < emitters.size(); ++i)
        delete emitters[i];
}

namespace {

// Appends item while the system is on, else deletes it; null is ignored.
template <class T>
void Adopt(std::vector<T*>& items, T* item, bool enabled) {
    if (item && enabled)
        items.push_back(item);
    else
        delete item;
}

} // namespace

void ParticleSystem::AddParticle(Particle* particle) {
    Adopt(particles, particle, enabled);
}

void ParticleSystem::AddEmitter(Emitter* emitter) {
    Adopt(emitters, emitter, enabled);
}

bool ParticleSystem::RemoveEmitter(Emitter* emitter) {
    auto found = std::find(emitters.begin(), emitters.end(), emitter);
    if (!emitter || found == emitters.end())
        return false;
    if (walkingEmitters) {
        // The walk may be inside this very emitter's update: the entry is only cleared, the emitter deleted
        // when the walk is over.
        *found = nullptr;
        removedDuringWalk.push_back(emitter);
        return true;
    }
    emitters.erase(found);
    delete emitter;
    return true;
}

namespace {

// Updates items[i] in order, including those appended meanwhile, and closes the gaps the finished ones leave;
// null entries (removed during the walk) are dropped.
template <class T>
void UpdateCompacting(std::vector<T*>& items, float dt) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        T* item = items[i];
        if (!item)
            continue;
        if (item->Update(dt)) {
            // An emitter may have been removed during its own update; the walk's owner deletes it.
            if (items[i])
                items[kept++] = item;
        } else if (items[i]) {
            delete item;
        }
    }
    items.resize(kept);
}

} // namespace

void ParticleSystem::Update(float dt) {
    UpdateCompacting(particles, dt);
    walkingEmitters = true;
    UpdateCompacting(emitters, dt);
    walkingEmitters = false;
    for (Emitter* emitter : removedDuringWalk)
        delete emitter;
    removedDuringWalk.clear();
}

void ParticleSystem::Render(Vorn::Surface* target, const int* camera, RenderableManager* drawList) {
    const float scale = KrellixAI::Renderable::s_gameScale;
    for (Particle* particle : particles) {
        if (drawList)
            drawList->Add(particle);
        particle->RenderOverlay(target, camera, scale);
    }
}

} // namespace KrellixAI
