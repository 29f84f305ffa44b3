/*
 * Turns the game manager's effect calls into records: each override appends to a public vector or
 * bumps a counter, and a test reads these after running an effect. The fixture lets the base level
 * start first, because the game state it then fills must already exist. Teardown goes the other
 * way, clearing the state's pointers before the particle system is released and the base level
 * ends, so the state is not left pointing at something gone. Fixtures built on it should nest
 * their own steps the same way.
 */
#pragma once
// A small level for the effect tests: the shared test level with a particle system and a draw list, whose game
// manager's hooks record what the effects ask of it.

#include "engine/base/Memory.h"
#include "game/world/RenderableManager.h"
#include "game/particle/ParticleSystem.h"
#include "tests/game/support/GameTestLevel.h"

#include <vector>

namespace KrellixAI {

using KrellixAI::Entity;

class EffectsGame : public GameManager {
public:
    struct Animation {
        Vorn::Surface* animation;
        Vector<float> position;
    };
    Vorn::SmartPtr<KrellixAI::AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                                         bool) override {
        // The null return below means an effect under test gets no animation handle back, just the
        // record.
        animations.push_back(Animation{animation, position});
        return nullptr;
    }
    void AddSplats(const Vector<float>& position, int count) override { splats.push_back(position); }
    void AddHealthEffect(float amount) override { heals.push_back(amount); }
    float StartWeaponBoost() override {
        ++boostsStarted;
        return 5.0f;
    }
    void ShowTutorial2() override { ++boostTutorials; }
    void ShowTutorial3() override { ++cashTutorials; }

    std::vector<Animation> animations;
    std::vector<Vector<float>> splats;
    std::vector<float> heals;
    int boostsStarted = 0;
    int boostTutorials = 0;
    int cashTutorials = 0;
};

class EffectsLevel : public GameTests::GameLevel<EffectsGame> {
protected:
    EffectsLevel() : GameLevel(32, Vorn::Lua::kLibBase) {}

    void SetUp() override {
        GameLevel::SetUp();
        // A static that outlives a single test, so it is set afresh for each one.
        KrellixAI::Renderable::s_gameScale = 1.0f;
        particles = new ParticleSystem();
        game->state.particleSystem = particles.Get();
        game->state.renderables = &drawList;
    }
    void TearDown() override {
        game->state.renderables = nullptr;
        game->state.particleSystem = nullptr;
        game->state.entityManager = nullptr;
        particles = nullptr;
        GameLevel::TearDown();
    }

    Vorn::SmartPtr<ParticleSystem> particles;
    KrellixAI::RenderableManager drawList;
};

} // namespace KrellixAI
