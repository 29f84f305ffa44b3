// The particle system: ownership when switched off, removal keeping order, emitters and their particles, and
// removing emitters from inside the walk.

#include "game/particle/MultiParticleFunctor.h"
#include "game/particle/ParticleSystem.h"

#include "engine/base/RNG.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

// A particle that lives a given number of updates and logs its updates and its end.
class Probe : public Particle {
public:
    // The log must outlive the probe, whose destructor writes to it; the tests declare the log
    // ahead of the system, and locals die in reverse order.
    Probe(std::string id, int updates, std::vector<std::string>* log) : name(std::move(id)), left(updates), log(log) {}
    ~Probe() override { log->push_back("~" + name); }
    bool Update(float) override {
        log->push_back(name);
        // The count drops before the comparison, so a probe made with 1 logs one update and
        // returns false from it; one made with 3 returns true twice, then false.
        return --left > 0;
    }
    void Render(Vorn::Surface*, const int*, float) override {}

    std::string name;
    int left;
    std::vector<std::string>* log;
};

class ProbeFunctor : public ParticleFunctor {
public:
    explicit ProbeFunctor(std::vector<std::string>* log, std::string id = "p") : log(log), id(std::move(id)) {}
    Particle* Create(float, float, float, float) override { return new Probe(id, 1, log); }
    std::vector<std::string>* log;
    std::string id;
};

// Emits one particle per update for a number of updates; may remove an emitter of its system meanwhile.
class CountingEmitter : public Emitter {
public:
    CountingEmitter(ParticleFunctor* f, ParticleSystem* s, int updates) : Emitter(f, s), left(updates) {}
    // Counts through a pointer that starts null, so deleted must be set before the emitter can be
    // destroyed.
    ~CountingEmitter() override { ++*deleted; }
    bool Update(float) override {
        Emit(0, 0, 0, 0);
        if (victim)
            system->RemoveEmitter(victim);
        // Reads its own member after the removal above. When victim is this emitter, the system
        // has to put off the delete until Update returns, or this line would touch freed memory.
        return --left > 0;
    }
    int left;
    Emitter* victim = nullptr;
    int* deleted = nullptr;
};

// The cast is unchecked, so it holds only for systems filled with nothing but Probe particles.
std::vector<std::string> Names(const ParticleSystem& system) {
    std::vector<std::string> names;
    for (Particle* p : system.GetParticles())
        names.push_back(static_cast<Probe*>(p)->name);
    return names;
}

TEST(ParticleSystem, SwitchedOffDeletesWhatItIsGiven) {
    std::vector<std::string> log;
    Vorn::SmartPtr<ParticleSystem> off = new ParticleSystem(false);
    off->AddParticle(new Probe("a", 1, &log));
    int deleted = 0;
    auto* emitter = new CountingEmitter(nullptr, off.Get(), 1);
    emitter->deleted = &deleted;
    // Switched off, the system deletes the emitter inside this call, so the counter has to be
    // hooked up first.
    off->AddEmitter(emitter);
    EXPECT_FALSE(off->IsEnabled());
    EXPECT_TRUE(off->GetParticles().empty());
    EXPECT_TRUE(off->GetEmitters().empty());
    EXPECT_EQ(log, std::vector<std::string>{"~a"});
    EXPECT_EQ(deleted, 1);
}

TEST(ParticleSystem, FinishedParticlesGoAndTheRestKeepTheirOrder) {
    std::vector<std::string> log;
    Vorn::SmartPtr<ParticleSystem> system = new ParticleSystem();
    system->AddParticle(new Probe("a", 3, &log));
    system->AddParticle(new Probe("b", 1, &log));
    system->AddParticle(new Probe("c", 1, &log));
    system->AddParticle(new Probe("d", 2, &log));
    system->AddParticle(nullptr);
    system->Update(0.1f);
    EXPECT_EQ(Names(*system), (std::vector<std::string>{"a", "d"}));
    // b and c finish side by side, which would expose a walk that skips an entry after a removal.
    // The end of each comes before the next particle's update, so deletion happens during the
    // walk. a and d have 2 and 1 updates left.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "~b", "c", "~c", "d"}));
    system->Update(0.1f);
    EXPECT_EQ(Names(*system), (std::vector<std::string>{"a"}));
    // Cleared so that only the destruction below is logged; d already ended in the second update.
    log.clear();
    system = nullptr;   // the rest go with the system
    EXPECT_EQ(log, (std::vector<std::string>{"~a"}));
}

TEST(ParticleSystem, EmittedParticlesWaitForTheNextUpdateAndOutliveTheirEmitter) {
    std::vector<std::string> log;
    Vorn::SmartPtr<ParticleSystem> system = new ParticleSystem();
    Vorn::SmartPtr<ProbeFunctor> functor = new ProbeFunctor(&log);
    int deleted = 0;
    auto* emitter = new CountingEmitter(functor.Get(), system.Get(), 1);
    emitter->deleted = &deleted;
    system->AddEmitter(emitter);
    system->Update(0.1f);
    // Emitted during this update, not yet updated; the emitter that finished is gone.
    EXPECT_EQ(Names(*system), (std::vector<std::string>{"p"}));
    // An update would have logged p, and a deletion along with the emitter ~p; the empty log rules
    // out both.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(system->GetEmitters().empty());
    system->Update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"p", "~p"}));
}

TEST(ParticleSystem, RemoveEmitter) {
    Vorn::SmartPtr<ParticleSystem> system = new ParticleSystem();
    int deleted = 0;
    // Ten updates each, so none finishes by itself in the single update below and the counter
    // shows removals alone.
    auto* first = new CountingEmitter(nullptr, system.Get(), 10);
    auto* second = new CountingEmitter(nullptr, system.Get(), 10);
    auto* third = new CountingEmitter(nullptr, system.Get(), 10);
    for (CountingEmitter* e : {first, second, third}) {
        e->deleted = &deleted;
        system->AddEmitter(e);
    }
    CountingEmitter stranger(nullptr, system.Get(), 1);
    int strangerDeleted = 0;
    stranger.deleted = &strangerDeleted;
    EXPECT_FALSE(system->RemoveEmitter(&stranger));
    EXPECT_EQ(deleted, 0);

    // From inside the walk: the first removes the third (ahead of the walk), the second removes itself.
    first->victim = third;
    second->victim = second;
    system->Update(0.1f);
    EXPECT_EQ(deleted, 2);
    ASSERT_EQ(system->GetEmitters().size(), 1u);
    EXPECT_EQ(system->GetEmitters()[0], first);
    // victim still points at the deleted third; clearing it keeps a later update from passing on a
    // dangling pointer.
    first->victim = nullptr;
    EXPECT_TRUE(system->RemoveEmitter(first));
    EXPECT_EQ(deleted, 3);
}

TEST(MultiParticleFunctor, ChoosesAmongItsFunctorsFromTheGameGenerator) {
    std::vector<std::string> log;
    MultiParticleFunctor multi;
    EXPECT_EQ(multi.Create(0, 0, 0, 0), nullptr);   // no functors: nothing
    multi.functors.push_back(new ProbeFunctor(&log, "a"));
    multi.functors.push_back(new ProbeFunctor(&log, "b"));
    multi.functors.push_back(new ProbeFunctor(&log, "c"));
    Vorn::g_rng.Seed(9);
    std::vector<std::string> first;
    int seen[3] = {};
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<Particle> made(multi.Create(0, 0, 0, 0));
        first.push_back(static_cast<Probe*>(made.get())->name);
        // Names are one letter, so a, b and c map to 0, 1 and 2.
        ++seen[first.back()[0] - 'a'];
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    // The same seed gives the same choices.
    Vorn::g_rng.Seed(9);
    // Matches only if each Create draws the same numbers in the same order; nothing else may use
    // the shared generator between the seed and the end of the loop.
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<Particle> made(multi.Create(0, 0, 0, 0));
        EXPECT_EQ(static_cast<Probe*>(made.get())->name, first[std::size_t(i)]);
    }
}

} // namespace
