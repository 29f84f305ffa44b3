// The level's floor marks through what they are handed (LevelEffects.h): the level's state record (its decal ring,
// its pictures, its list of playing animations and the services whose audio an explosion mark and the teleport
// sound through). The audio here hears each sound asked for.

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

#include <iterator>
#include <list>
#include <vector>

using namespace KrellixAI;

namespace {

// Both ways of asking for a sound end in one list and the position is dropped; the tests count the
// entries and do not look at the ids.
class HeardAudio : public AudioManager {
public:
    void PlaySound(int id) override { heard.push_back(id); }
    void PlaySoundAt(int id, const Vector<float>&) override { heard.push_back(id); }
    std::vector<int> heard;
};

// The result is handled as a Surface but is an AnimatedSurface with one frame of 0.1, which makes
// the cast in the teleport test valid.
Vorn::SmartPtr<Vorn::Surface> Animation() {
    std::vector<Vorn::AnimatedSurface::Frame> frames(1);
    frames[0].surface = new Vorn::Surface();
    frames[0].time = 0.1f;
    return new Vorn::AnimatedSurface(frames, true, nullptr);
}

class LevelEffectsHooks : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so an earlier test could have left another scale behind.
        Renderable::s_gameScale = 1.0f;
        pictures[EffectPicture::ExplosionHole] = new Vorn::Surface(4, 4, Vorn::PF_RGBA8888);
        for (int slot : {EffectPicture::Explosion, EffectPicture::Teleport})
            pictures[slot] = Animation();
        services.audio = &audio;
        level.services = &services;
    }
    // A slot is in use when it has a picture, so empty slots add 0.
    int DecalsInRing() const {
        int used = 0;
        for (const Decal& decal : decals.GetSlots())
            used += decal.picture ? 1 : 0;
        return used;
    }

    LevelState level;   // a bare record: the managers it can own are complete here, and none is made
    // These references name the level's own fields, so level must be declared above them; writing
    // through one changes what the effects read.
    DecalRing& decals = level.decals;
    std::list<TimedAnimation>& animations = level.animations;
    Entity*& player = level.player;
    bool& lowEnd = level.lowEnd;
    bool& slaughter = level.slaughter;
    // A reference to the whole array keeps its length and fills the level's pictures directly.
    Vorn::SmartPtr<Vorn::Surface> (&pictures)[EffectPicture::Count] = level.effectPictures;
    Vorn::SmartPtr<Vorn::Surface> (&splats)[LevelState::kSplatPictures] = level.splatPictures;
    // The animation a playing shows, and where.
    Vorn::Surface* Played(int index) const { return std::next(animations.begin(), index)->animation.Get(); }
    // Reads the place from the wrap that shows the animation; the index must be below the list's
    // size, as next would run past the end.
    Vector<float> PlayedAt(int index) const {
        const AnimSurfWrap* wrap = std::next(animations.begin(), index)->wrap.Get();
        return Vector<float>(wrap->x, wrap->y);
    }

    HeardAudio audio;
    Services services;
    // Made before SetUp fills in the level's services and pictures, so the effects must look them
    // up in the level when called and not copy them when built.
    LevelEffects effects{level};
};

TEST_F(LevelEffectsHooks, AnExplosionMarkLeavesItsHoleAndPlaysItsAnimationAndSound) {
    effects.AddExplosionMark(Vector<float>(30, 40));
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(Played(0), pictures[EffectPicture::Explosion].Get());
    EXPECT_EQ(PlayedAt(0), Vector<float>(30, 40));
    EXPECT_FALSE(animations.front().keepAsDecal) << "the hole is the decal, not the animation's last frame";
    EXPECT_EQ(audio.heard.size(), 1u) << "the sound goes through the level's services";
    EXPECT_EQ(DecalsInRing(), 1);
    // The first mark takes slot 0 of an empty ring.
    EXPECT_EQ(decals.GetSlots()[0].picture, pictures[EffectPicture::ExplosionHole].Get());

    // A weak device leaves no hole; the explosion still plays.
    lowEnd = true;
    // The list grows to 2 while the ring stays at 1, so only the decal depends on lowEnd.
    effects.AddExplosionMark(Vector<float>(1, 2));
    EXPECT_EQ(animations.size(), 2u);
    EXPECT_EQ(DecalsInRing(), 1);
}

TEST_F(LevelEffectsHooks, TheTeleportPlaysItsAnimationBelowTheCorpseAndFlashesWithoutOne) {
    effects.StartTeleport();
    EXPECT_TRUE(animations.empty()) << "no corpse to beam away";
    EXPECT_EQ(audio.heard.size(), 1u);
    // Sound and flash come even without a corpse; only the animation needs a place to play.
    EXPECT_TRUE(effects.deathFlash.flashing);

    Vorn::SmartPtr<Vorn::Surface> body = Animation();
    effects.deathFlash.corpse = new AnimSurfWrap(static_cast<Vorn::AnimatedSurface*>(body.Get()), {7, 8});
    effects.StartTeleport();
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(Played(0), pictures[EffectPicture::Teleport].Get());
    EXPECT_FLOAT_EQ(PlayedAt(0).x, 7.0f);
    // The corpse stands at 7,8 and the animation at 7,8.2: the same x and 0.2 more in y.
    EXPECT_FLOAT_EQ(PlayedAt(0).y, 8.2f);
    EXPECT_EQ(audio.heard.size(), 2u);
}

} // namespace
