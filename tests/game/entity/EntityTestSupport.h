/*
 * Builds a playable level around an entity manager and turns its side effects into data a test can
 * compare. Level::SetUp makes the registry, audio, game and manager in that order and joins them
 * through the game's state; a test then adds entities, steps the manager or runs Lua, and reads
 * what the overrides stored. Most overrides replace the game's work with a record, while the three
 * death calls record and then run the real GameManager code. Sounds land in one global list, which
 * SetUp must empty before each test.
 */
#pragma once
// A small level for the entity tests: a game manager that records the death, splat, impact, explosion and
// pickup calls it gets, a gameplay Lua state with the entity manager's classes, a registry and, as the level's
// audio, a stand-in sound manager that hears every sound the level asks for.

#include "engine/base/Memory.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"
#include "game/progression/Mission.h"
#include "game/pickup/PickupManager.h"
#include "game/entity/EntityManager.h"
#include "game/entity/EntitySound.h"
#include "game/particle/ExplosionEmitter.h"
#include "game/particle/ParticleSystem.h"
#include "tests/game/support/GameTestLevel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace EntityTests {

using namespace KrellixAI;

using KrellixAI::Entity;
using KrellixAI::EntityManager;
namespace Sfx = KrellixAI::Sfx;

// Once stands for both PlaySound and PlaySoundAt, so a test cannot tell a placed sound from a
// plain one.
enum class SoundRequest { Once, LoopStart, LoopStop };
struct Sound {
    SoundRequest request;
    int sfx;
};
// One list for the whole program, which outlives each fixture; entries would carry over into the
// next test without the clear in SetUp.
inline std::vector<Sound> g_sounds;

// The level's audio: plays nothing (there is no mixer), hears each request in order.
class HeardSounds : public KrellixAI::AudioManager {
public:
    void PlaySound(int id) override { g_sounds.push_back(Sound{SoundRequest::Once, id}); }
    void PlaySoundAt(int id, const Vector<float>&) override { g_sounds.push_back(Sound{SoundRequest::Once, id}); }
    void PlayLoopedSound(int id) override { g_sounds.push_back(Sound{SoundRequest::LoopStart, id}); }
    void StopLoopedSound(int id) override { g_sounds.push_back(Sound{SoundRequest::LoopStop, id}); }
};

struct PickupCall {
    float x, y;
    int type;
    float lifetime;
    int value; // -1 without a value cell
};

class RecordingPickups : public PickupManager {
public:
    // Takes over the value cell: it is read first and then freed, so the number has to be copied
    // into the record before the Free. The caller gets no pickup back.
    Pickup* AddPickup(float x, float y, int type, float lifetime, int* value) override {
        calls.push_back(PickupCall{x, y, type, lifetime, value ? *value : -1});
        Vorn::Free(value);
        return nullptr;
    }
    std::vector<PickupCall> calls;
};

using GameTests::ExplosionCall;
using GameTests::RecordingExplosions;

class RecordingParticles : public ParticleSystem {
public:
    // The list owns each emitter from here on and deletes it with the fixture's particle system.
    void AddEmitter(ParticleEmitter* emitter) override { emitters.emplace_back(emitter); }
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;
};

class RecordingGame : public GameManager {
public:
    explicit RecordingGame(const KrellixAI::Services& services) : GameManager(services) {}
    void AddSplats(const Vector<float>&, int count) override { splats.push_back(count); }
    void AddImpactAnimation(const Vector<float>& position, const Vector<float>& velocity, bool blood,
                            bool) override {
        impacts.push_back(velocity);
        // Blood is counted apart from the velocities, so impacts.size() minus bloodImpacts gives
        // the impacts without blood.
        bloodImpacts += blood ? 1 : 0;
    }
    void AddExplosionMark(const Vector<float>&) override { ++marks; }
    void ShowTutorial2() override { ++tutorials; }
    void HoundShot() override { ++houndShots; }
    void AddEnemyLaunchEffect(Entity*, int side) override { launchSides.push_back(side); }
    void AddShot(Entity*, float, float, float, float, float, float, float, int shotType, int, int, bool,
                 bool deferred) override {
        // The sign carries the deferred flag: type 7 is stored as 7 when deferred and as -7 when
        // not.
        shots.push_back(deferred ? shotType : -shotType);
    }
    void KillPlayer(Entity* entity) override {
        // Logged before the base call, so whatever that call logs in turn comes later in the list
        // and the order shows which call led to which.
        log.push_back("player");
        GameManager::KillPlayer(entity);
    }
    void KillMonster(Entity* entity) override {
        log.push_back("monster");
        GameManager::KillMonster(entity);
    }
    void AddDirectionalDeath(Entity* entity) override {
        log.push_back("directional");
        GameManager::AddDirectionalDeath(entity);
    }

    std::vector<int> splats;
    std::vector<Vector<float>> impacts;
    int bloodImpacts = 0;
    int marks = 0;
    int tutorials = 0;
    int houndShots = 0;
    std::vector<int> launchSides;
    std::vector<int> shots;   // shot type, negative when not deferred
    std::vector<std::string> log;
};

// Every type gets a row with the given hit points; ram damage 10, one orb, 5 xp, 100 points.
class Level : public ::testing::Test {
protected:
    void SetUp() override {
        g_sounds.clear();
        Vorn::g_registry = new Vorn::Registry();
        audio = new HeardSounds();
        services.audio = audio.Get();
        game = new RecordingGame(services);
        game->state.lua = new Vorn::Lua();
        game->state.stats = new KrellixAI::Stats();
        game->state.pickupManager = &pickups;
        game->state.explosionManager = &explosions;
        game->state.particleSystem = &particles;
        // Needs the Lua state and the game made above, since both are handed to the constructor.
        manager = new EntityManager(game->state.lua, game.Get());
        game->state.entityManager = manager.Get();
        // Points into the game's own state, which is why TearDown lets go of the manager before
        // the game.
        manager->playerInput = &game->state.input;
        game->state.lua->OpenLibs(Vorn::Lua::kLibString);
        KrellixAI::EntityTypeData row;
        row.hitPoints = 10;
        row.ramDamage = 10;
        row.orbCount = 1;
        row.xp = 5;
        row.points = 100;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            manager->SetEntityData(type, row);
    }
    void TearDown() override {
        manager = nullptr;
        game = nullptr;
        audio = nullptr;
        Vorn::g_registry = nullptr;
    }

    // Runs a script; returns "" or the error text.
    std::string Run(const std::string& code) {
        lua_State* L = game->state.lua->state;
        // A script that fails to compile is not run, as the || stops at the load error. Either
        // failure leaves one message on the stack, which is copied and then popped, so the stack
        // ends as it began.
        if (luaL_loadstring(L, code.c_str()) || lua_pcall(L, 0, 0, 0)) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "";
    }
    std::string Global(const char* name) {
        lua_State* L = game->state.lua->state;
        lua_getglobal(L, name);
        // Numbers come back as text, so 3 reads as "3"; nil, booleans and tables give no text and
        // read as "<nil>".
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "<nil>";
        lua_pop(L, 1);
        return value;
    }
    // Compared before and after a call, it shows values left behind on the Lua stack.
    int Top() { return lua_gettop(game->state.lua->state); }
    // Drops the kind of request, so starting and stopping the same loop gives its id twice.
    std::vector<int> SoundIds() const {
        std::vector<int> ids;
        for (const Sound& s : g_sounds)
            ids.push_back(s.sfx);
        return ids;
    }
    int Live() const { return manager->Count(); }
    // Fixed steps of a sixtieth of a second: Steps(60) plays one second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            manager->Update(1.0f / 60.0f);
    }

    Vorn::SmartPtr<HeardSounds> audio;
    KrellixAI::Services services;
    RecordingPickups pickups;
    RecordingExplosions explosions;
    RecordingParticles particles;
    Vorn::SmartPtr<RecordingGame> game;
    Vorn::SmartPtr<EntityManager> manager;
};

} // namespace EntityTests
