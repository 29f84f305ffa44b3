// Each particle's motion and lifetime, the emitters' counts over frames, and what the functors hand each particle.

#include "tests/game/effects/EffectsTestSupport.h"

#include "game/particle/ExplosionEmitter.h"
#include "game/particle/ExplosionParticle.h"
#include "game/particle/GeiserEmitter.h"
#include "game/particle/GeiserParticle.h"
#include "game/particle/GibParticle.h"
#include "game/particle/SmokeParticle.h"
#include "game/particle/SpiralParticle.h"
#include "game/particle/TargetParticle.h"
#include "game/particle/TextParticle.h"

#include <cmath>

using namespace KrellixAI;

namespace {

// Counts what it is asked to make, and makes a short-lived spiral spark.
class CountingFunctor : public ParticleFunctor {
public:
    // Keeps the speeds the emitter chose, so that a test can check their range after the particles
    // have been handed over.
    Particle* Create(float x, float y, float vx, float vy) override {
        ++made;
        speeds.push_back(Vector<float>(vx, vy));
        return new SpiralParticle(x, y, vx, vy, 1024, nullptr);
    }
    int made = 0;
    std::vector<Vector<float>> speeds;
};

// Frames of dt until the particle's update says it is done; the number of frames it lived through.
int FramesLived(Particle& particle, float dt) {
    // Starts at 1 to count the last update, the one that returns false, so a particle that ends at
    // once gives 1. The cap turns a particle that never ends into a failed expectation instead of
    // a hang.
    int frames = 1;
    while (particle.Update(dt) && frames < 100000)
        ++frames;
    return frames;
}

using Motion = EffectsLevel;

TEST_F(Motion, ExplosionEmitterEmitsAtItsRateAndStopsOnTime) {
    Vorn::SmartPtr<CountingFunctor> functor = new CountingFunctor();
    ExplosionEmitter burst(functor.Get(), particles.Get(), 5, 6, 300, 150, 0.25f, 15);
    // At 15 per second a frame of 0.1 s is worth 1.5 particles: one is made and 0.5 carried. The
    // second frame brings the sum to 2, three in all. Of the third just 0.05 s is left in the
    // burst, worth 0.75, so nothing more is made and Update returns false.
    struct Step {
        int made;
        float carry;
        bool alive;
    } steps[] = {{1, 0.5f, true}, {3, 0, true}, {3, 0.75f, false}};
    for (const Step& step : steps) {
        EXPECT_EQ(burst.Update(0.1f), step.alive);
        EXPECT_EQ(functor->made, step.made);
        EXPECT_NEAR(burst.carry, step.carry, 1e-5f);
    }
    // Elliptic, 0.9 to 1.1 times the burst speeds.
    for (const Vector<float>& v : functor->speeds) {
        // Dividing by the burst speed of each axis turns the ellipse into a circle, so one length
        // can be checked for every direction.
        const float ex = v.x / 300, ey = v.y / 150;
        const float reach = std::sqrt(ex * ex + ey * ey);
        EXPECT_GE(reach, 0.9f - 1e-4f);
        EXPECT_LE(reach, 1.1f + 1e-4f);
    }
    EXPECT_EQ(particles->GetParticles().size(), 3u);

    // One frame longer than the whole burst still makes duration x rate particles.
    Vorn::SmartPtr<CountingFunctor> once = new CountingFunctor();
    ExplosionEmitter gibs(once.Get(), particles.Get(), 0, 0, 300, 300, 0.25f, 75);
    // The frame of 1 s is cut to the burst's 0.25 s, otherwise 75 particles would come out.
    EXPECT_FALSE(gibs.Update(1.0f));
    EXPECT_EQ(once->made, 18);   // 18.75
}

TEST_F(Motion, GeiserEmitterNeverEndsAndCarriesTheFraction) {
    Vorn::SmartPtr<CountingFunctor> functor = new CountingFunctor();
    GeiserEmitter geyser(functor.Get(), particles.Get(), 0, 0, 50, 20, 15);
    // Each frame adds a quarter of a particle, so one is due every fourth frame. A carry of 1 or
    // more would mean that a whole particle was held back.
    for (int frame = 0; frame < 240; ++frame) {
        ASSERT_TRUE(geyser.Update(1.0f / 60));
        ASSERT_LT(geyser.carry, 1.0f);
    }
    EXPECT_NEAR(functor->made, 60, 1);   // 4 s at 15 per second
    for (const Vector<float>& v : functor->speeds) {
        EXPECT_LE(std::fabs(v.x), 50);
        EXPECT_LE(std::fabs(v.y), 20);
    }
}

TEST_F(Motion, ExplosionPuffSlowsInStepsAndGrowsAsItFades) {
    ExplosionParticle puff(0, 0, 100, 0, 192, nullptr);
    puff.Update(0.07f);   // one damping step
    // The full 100 x 0.07 shows that the puff moves at its old speed first; the damping to 85
    // follows within the same update.
    EXPECT_NEAR(puff.x, 7, 1e-4f);
    EXPECT_NEAR(puff.velocity.x, 85, 1e-3f);
    EXPECT_NEAR(ExplosionParticle::DrawScale(255), 0.5f, 1e-3f);
    EXPECT_NEAR(ExplosionParticle::DrawScale(0.5f), 4.5f, 1e-3f);
    ExplosionParticle fresh(0, 0, 0, 0, 192, nullptr);
    EXPECT_NEAR(FramesLived(fresh, 1.0f / 60), 80, 1);   // 255 / 192 s
}

TEST_F(Motion, SteamRisesDampedAtAnyFrameRate) {
    GeiserParticle steam(0, 0, 0, 0, 85, 128, nullptr);
    for (int frame = 0; frame < 60; ++frame)
        steam.Update(1.0f / 60);
    // The lift grows downwards, so a risen puff has a negative one. Its rise speed has meanwhile
    // dropped from 85 to about 39.
    EXPECT_NEAR(-steam.lift, 61, 1.5f);
    EXPECT_NEAR(steam.rise, 39.4f, 0.5f);
    EXPECT_EQ(steam.x, 0);   // the puff keeps its ground point
    GeiserParticle slow(0, 0, 0, 0, 85, 128, nullptr);
    for (int frame = 0; frame < 20; ++frame)
        slow.Update(1.0f / 20);
    EXPECT_NEAR(slow.rise, steam.rise, 0.01f);   // the same number of whole damping steps
}

TEST_F(Motion, GibFlattensBouncesSplatsAndFades) {
    GibParticle gib(0, 0, 300, 300, 50, nullptr, nullptr);
    // The two axes are cut by different amounts: 300 becomes 75 along x, a quarter, and 50 along
    // y, a sixth.
    EXPECT_EQ(gib.velocity.x, 75);
    EXPECT_EQ(gib.velocity.y, 50);
    EXPECT_GE(gib.height, 20);
    EXPECT_LE(gib.height, 35);
    EXPECT_GE(gib.spinRate, -10);
    EXPECT_LE(gib.spinRate, 10);

    // The shade loses 3 for each unit of height: 127 - 120 = 7 at height 40, and below zero at 43.
    // The -1 in the last row stands for any value of zero or less.
    struct Shadow {
        float height, alpha;
        int shade;
    } shadows[] = {{0, 255, 127}, {40, 255, 7}, {43, 255, -1}};
    for (const Shadow& s : shadows) {
        gib.height = s.height;
        gib.alpha = s.alpha;
        if (s.shade > 0)
            EXPECT_EQ(gib.ShadowAlpha(), s.shade) << s.height;
        else
            EXPECT_LE(gib.ShadowAlpha(), 0) << s.height;
    }

    // Landing: a splat only above 10 along x; every speed halved, the fall turned into a hop.
    struct Landing {
        float speedX;
        bool splat;
    } landings[] = {{10, false}, {10.5f, true}, {-11, true}};
    for (const Landing& l : landings) {
        // The list of splats is shared by all the landings, so it is emptied for each one to count
        // its own.
        game->splats.clear();
        GibParticle falling(0, 0, 0, 0, 0, nullptr, nullptr, game.Get());
        // The speeds are set directly, past the constructor's flattening, so that x sits exactly
        // on or beside the limit of 10. The row with -11 shows that the size counts and not the
        // sign.
        falling.velocity = Vector<float>(l.speedX, 4);
        falling.height = 0.5f;
        falling.verticalSpeed = -60.0f + 200.0f / 60;   // -60 once gravity has acted
        const float spin = falling.spinRate;
        // At -60 the gib falls a whole unit in this frame, more than the 0.5 it has left, so it
        // lands: height clamped to 0, and -60 turned into a hop of 30.
        falling.Update(1.0f / 60);
        EXPECT_EQ(game->splats.size(), l.splat ? 1u : 0u) << l.speedX;
        EXPECT_EQ(falling.height, 0);
        EXPECT_NEAR(falling.verticalSpeed, 30, 1e-3f);
        EXPECT_NEAR(falling.velocity.x, l.speedX / 2, 1e-4f);
        EXPECT_NEAR(falling.spinRate, spin / 2, 1e-5f);
    }

    // A gib that barely moves along x fades within half a second.
    GibParticle resting(0, 0, 4, 600, 0, nullptr, nullptr);
    // The flattening leaves 1 along x but 100 along y, so the fast y motion must not hold back the
    // fade.
    EXPECT_NEAR(FramesLived(resting, 1.0f / 60), 30, 1);
}

TEST_F(Motion, RestingSparksAndMarkersLiveTheirTime) {
    struct Case {
        const char* what;
        Particle* particle;
        int frames;   // at 60 per second
    } cases[] = {
        {"smoke at 256", new KrellixAI::SmokeParticle(3, 4, 90, 90, 256, nullptr), 30},
        {"spiral spark at 1024", new SpiralParticle(3, 4, 90, 90, 1024, nullptr), 8},
        {"target marker", new TargetParticle(3, 54, 90, 90, nullptr, nullptr, nullptr), 90},
        {"floating text", new TextParticle(3, 4, 40, nullptr, nullptr), 120},
    };
    for (const Case& c : cases) {
        // Takes over the raw pointer from the table, so each particle is freed at the end of its
        // turn.
        std::unique_ptr<Particle> particle(c.particle);
        EXPECT_NEAR(FramesLived(*particle, 1.0f / 60), c.frames, 1) << c.what;
        // Speeds of 90 were handed to the first three, so an unchanged place means that they
        // ignore them.
        EXPECT_EQ(particle->x, 3) << c.what;   // none of them moves
        EXPECT_EQ(particle->y, 4) << c.what;   // the marker sorts 50 above its point
    }
}

TEST_F(Motion, TargetMarkerFadesOverItsLastQuarterSecond) {
    // Full strength lasts until 1.25 s and then falls in a straight line to 0 at 1.5 s; halfway,
    // at 1.375 s, half of 255 is left. This matches the marker's 90 frames above.
    struct Case {
        float age, fade;
    } cases[] = {{0, 255}, {1.25f, 255}, {1.375f, 127.5f}, {1.5f, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(TargetParticle::Fade(c.age), c.fade, 1e-3f) << c.age;
}

TEST_F(Motion, TextRisesFromFortyAbove) {
    TextParticle text(100, 200, 40, nullptr, nullptr);
    text.Update(0.5f);
    // Half a second adds 20 to the elevation and takes 64 from the alpha. At 128 a second, 255
    // lasts just under two seconds, in line with the 120 frames expected of the text above.
    EXPECT_NEAR(text.elevation, 60, 1e-4f);
    EXPECT_NEAR(text.alpha, 191, 1e-3f);
}

TEST_F(Motion, FunctorsHandTheirConstantsAndPictures) {
    // Three separate surfaces, so that a functor that swaps its pictures is caught by the pointer
    // checks.
    Vorn::SmartPtr<Vorn::Surface> a = new Vorn::Surface(), b = new Vorn::Surface(), c = new Vorn::Surface();
    Vorn::SmartPtr<GeiserParticleFunctor> steam = new GeiserParticleFunctor(128, a.Get());
    // The rise is drawn anew for each puff, so the range is checked over many of them rather than
    // one.
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<Particle> made(steam->Create(1, 2, 3, 4));
        auto* puff = static_cast<GeiserParticle*>(made.get());
        ASSERT_GE(puff->rise, 70);
        ASSERT_LE(puff->rise, 100);
        ASSERT_EQ(puff->fadeRate, 128);
        ASSERT_EQ(puff->image.Get(), a.Get());
    }
    Vorn::SmartPtr<SpiralParticleFunctor> spiral = new SpiralParticleFunctor(1024, b.Get());
    std::unique_ptr<Particle> spark(spiral->Create(1, 2, 0, 0));
    EXPECT_EQ(static_cast<SpiralParticle*>(spark.get())->fadeRate, 1024);
    Vorn::SmartPtr<TargetParticleFunctor> target = new TargetParticleFunctor(a.Get(), b.Get(), c.Get());
    std::unique_ptr<Particle> marker(target->Create(1, 2, 0, 0));
    auto* t = static_cast<TargetParticle*>(marker.get());
    EXPECT_EQ(t->circleImage.Get(), a.Get());
    EXPECT_EQ(t->linesImage.Get(), b.Get());
    EXPECT_EQ(t->arrowImage.Get(), c.Get());
    Vorn::SmartPtr<TextParticleFunctor> text = new TextParticleFunctor();
    // This functor makes no particle, so code calling Create through the base class can get null
    // back.
    EXPECT_EQ(text->Create(1, 2, 3, 4), nullptr);
}

} // namespace
