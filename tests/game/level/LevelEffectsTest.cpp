// The level's floor marks through what they are handed (LevelEffects.h): the level's state record (its decal ring
// and pictures), and the hooks through which an explosion mark and the teleport play their animations. The hooks
// here stand in for the level and record what they are asked.

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/audio/AudioManager.h"
#include "game/effects/DecalRing.h"
#include "game/entity/EffectRage.h"
#include "game/entity/EffectShield.h"
#include "game/entity/EntityManager.h"
#include "game/interface/Hud.h"
#include "game/interface/MenuInGame.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelState.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/pickup/PickupManager.h"
#include "game/progression/Stats.h"
#include "game/services/Services.h"
#include "game/shot/ShotManager.h"
#include "game/trigger/TriggerManager.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/Map.h"
#include "game/world/Renderable.h"
#include "game/world/RenderableManager.h"
#include "game/world/TimeController.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

using namespace KrellixAI;

namespace {

class RecordingHooks : public LevelEffects::Hooks {
public:
    struct Played {
        Vorn::Surface* animation;
        Vector<float> position;
        bool keepAsDecal;
    };
    Vorn::SmartPtr<AnimSurfWrap> AddAnimation(Vorn::Surface* animation, const Vector<float>& position,
                                              bool keepAsDecal) override {
        played.push_back({animation, position, keepAsDecal});
        return nullptr;
    }
    const Services& GetServices() const override {
        ++servicesAsked;
        return Services::None();
    }

    std::vector<Played> played;
    mutable int servicesAsked = 0;
};

Vorn::SmartPtr<Vorn::Surface> Animation() {
    std::vector<Vorn::AnimatedSurface::Frame> frames(1);
    frames[0].surface = new Vorn::Surface();
    frames[0].time = 0.1f;
    return new Vorn::AnimatedSurface(frames, true, nullptr);
}

class LevelEffectsHooks : public ::testing::Test {
protected:
    void SetUp() override {
        Renderable::s_gameScale = 1.0f;
        for (int slot : {EffectPicture::ExplosionHole, EffectPicture::Explosion, EffectPicture::Teleport})
            pictures[slot] = new Vorn::Surface(4, 4, Vorn::PF_RGBA8888);
    }
    int DecalsInRing() const {
        int used = 0;
        for (const Decal& decal : decals.GetSlots())
            used += decal.picture ? 1 : 0;
        return used;
    }

    LevelState level;   // a bare record: the managers it can own are complete here, and none is made
    DecalRing& decals = level.decals;
    std::list<TimedAnimation>& animations = level.animations;
    Entity*& player = level.player;
    bool& lowEnd = level.lowEnd;
    bool& slaughter = level.slaughter;
    Vorn::SmartPtr<Vorn::Surface> (&pictures)[EffectPicture::Count] = level.effectPictures;
    Vorn::SmartPtr<Vorn::Surface> (&splats)[LevelState::kSplatPictures] = level.splatPictures;
    RecordingHooks hooks;
    LevelEffects effects{level, hooks};
};

TEST_F(LevelEffectsHooks, AnExplosionMarkLeavesItsHoleAndAsksTheHooksForItsAnimationAndSound) {
    effects.AddExplosionMark(Vector<float>(30, 40));
    ASSERT_EQ(hooks.played.size(), 1u);
    EXPECT_EQ(hooks.played[0].animation, pictures[EffectPicture::Explosion].Get());
    EXPECT_EQ(hooks.played[0].position, Vector<float>(30, 40));
    EXPECT_FALSE(hooks.played[0].keepAsDecal) << "the hole is the decal, not the animation's last frame";
    EXPECT_EQ(hooks.servicesAsked, 1) << "the sound goes through the services the hooks answer";
    EXPECT_EQ(DecalsInRing(), 1);
    EXPECT_EQ(decals.GetSlots()[0].picture, pictures[EffectPicture::ExplosionHole].Get());
    EXPECT_TRUE(animations.empty()) << "the animation plays where the hooks put it, not in the view's list";

    // A weak device leaves no hole; the explosion still plays.
    lowEnd = true;
    effects.AddExplosionMark(Vector<float>(1, 2));
    EXPECT_EQ(hooks.played.size(), 2u);
    EXPECT_EQ(DecalsInRing(), 1);
}

TEST_F(LevelEffectsHooks, TheTeleportAsksForItsAnimationBelowTheCorpseAndFlashesWithoutOne) {
    effects.StartTeleport();
    EXPECT_TRUE(hooks.played.empty()) << "no corpse to beam away";
    EXPECT_EQ(hooks.servicesAsked, 1);
    EXPECT_TRUE(effects.deathFlash.flashing);

    Vorn::SmartPtr<Vorn::Surface> body = Animation();
    effects.deathFlash.corpse = new AnimSurfWrap(static_cast<Vorn::AnimatedSurface*>(body.Get()), {7, 8});
    effects.StartTeleport();
    ASSERT_EQ(hooks.played.size(), 1u);
    EXPECT_EQ(hooks.played[0].animation, pictures[EffectPicture::Teleport].Get());
    EXPECT_FLOAT_EQ(hooks.played[0].position.x, 7.0f);
    EXPECT_FLOAT_EQ(hooks.played[0].position.y, 8.2f);
    EXPECT_EQ(hooks.servicesAsked, 2);
}

} // namespace
