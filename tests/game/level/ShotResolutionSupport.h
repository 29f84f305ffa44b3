#pragma once
// A small level whose game manager records what the shot, bite and input passes hand on: oriented animations
// (by picture slot), splats and explosion marks (those the shot resolution leaves as events, taken in place of
// the floor effects, and those asked for at once), explosions and saves. The impact pictures are distinct empty
// surfaces so a recorded animation names its slot.

#include "engine/graphics/surface/Surface.h"
#include "game/shot/Shot.h"
#include "game/core/ShotType.h"
#include "tests/game/level/LevelTestSupport.h"

#include <functional>
#include <vector>

namespace KrellixAI {

class RecordingGame : public GameManager {
public:
    struct Animation {
        int slot;   // the effect picture, -1 for another picture
        Vector<float> position;
        Vector<float> orientation;
        bool decal;
    };
    // Runs one of the shot resolution's passes and takes the marks it left, in place of the floor effects.
    void ProcessShots(float hitRadius) {
        shotResolver.ProcessShots(hitRadius);
        TakeEvents();
    }
    void ProcessExplosions() {
        shotResolver.ProcessExplosions();
        TakeEvents();
    }
    void MonstersEatPlayer(float radius) {
        shotResolver.MonstersEatPlayer(radius);
        TakeEvents();
    }
    void TakeEvents() {
        for (const EffectEvent& event : state.effectEvents) {
            switch (event.kind) {
            case EffectEvent::Kind::Animation: {
                int slot = -1;
                for (int i = 0; i < EffectPicture::Count; ++i)
                    if (event.picture && state.effectPictures[i].Get() == event.picture)
                        slot = i;
                animations.push_back({slot, event.position, event.orientation, event.keepAsDecal});
                break;
            }
            case EffectEvent::Kind::Splat:
                splats.push_back(event.position);
                break;
            case EffectEvent::Kind::ExplosionMark:
                marks.push_back(event.position);
                break;
            }
        }
        state.effectEvents.clear();
    }
    void AddSplats(const Vector<float>& position, int count) override {
        for (int i = 0; i < count; ++i)
            splats.push_back(position);
    }
    void AddExplosionMark(const Vector<float>& position) override { marks.push_back(position); }
    void SaveGame() override { ++saves; }

    std::vector<Animation> animations;
    std::vector<Vector<float>> splats;
    std::vector<Vector<float>> marks;
    int saves = 0;
};

// Records explosions, lets a test react to each from inside the shot pass, and answers the blood pass with the
// blasts a test sets.
class ReactingExplosions : public GameTests::RecordingExplosions {
public:
    void AddExplosion(const Vector<float>& position, const ExplosionParams& params, bool gibs, int kind) override {
        RecordingExplosions::AddExplosion(position, params, gibs, kind);
        if (onExplosion)
            onExplosion();
    }
    void ForEachBlast(const std::function<void(const Vector<float>&, float)>& visit) const override {
        for (const auto& [centre, radius] : blasts)
            visit(centre, radius);
    }
    std::function<void()> onExplosion;   // a script reacting from inside the shot pass
    std::vector<std::pair<Vector<float>, float>> blasts;
};

class ShotLevel : public CoreLevel {
protected:
    GameManager* MakeGame() override { return recorder = new RecordingGame(); }
    void SetUp() override {
        CoreLevel::SetUp();
        game->state.explosionManager = &recordedExplosions;
        for (int slot = EffectPicture::Spark1; slot <= EffectPicture::ElectricImpact; ++slot)
            recorder->state.effectPictures[slot] = new Vorn::Surface();
        for (Vorn::SmartPtr<Vorn::Surface>& splat : recorder->state.splatPictures)
            splat = new Vorn::Surface();   // a splat without a picture leaves no mark
    }
    void TearDown() override {
        recorder = nullptr;
        CoreLevel::TearDown();
    }

    // The player with full health (its set-up leaves hit points to the script).
    Entity* Player(float x, float y) {
        Entity* player = CoreLevel::Player(x, y);
        player->hitPoints = 100;
        return player;
    }
    // A shot of kind at (x, y) flying along +x with one substep per step of length 10 by default.
    KrellixAI::Shot* Fire(int kind, float x, float y, Entity* owner = nullptr, float speed = 10, int substeps = 1,
                          int life = 100) {
        shots->AddShot(owner, Vector<float>(x, y), Vector<float>(1, 0), speed, 10, 0, kind, life, substeps, false,
                       false);
        KrellixAI::Shot* shot = shots->GetShots().back();
        shot->SetPosition(Vector<float>(x, y));   // no muzzle placement or jitter in these tables
        shot->direction = Vector<float>(1, 0);
        shot->perpendicular = Vector<float>(0, -1);
        shot->speed = speed;   // some kinds set their own
        shot->substeps = substeps;
        shot->life = life;
        return shot;
    }
    // Rebuilds the grid and runs one shot pass with hit radius 8.
    void Step(float hitRadius = 8) {
        Steering::FillSegmentTable(game->state);
        recorder->ProcessShots(hitRadius);
    }
    // A number global of the level's script (0 when it is not a number).
    double Global(const char* name) {
        lua_getfield(game->state.lua->state, LUA_GLOBALSINDEX, name);
        double value = lua_isnumber(game->state.lua->state, -1) ? lua_tonumber(game->state.lua->state, -1) : 0.0;
        lua_settop(game->state.lua->state, -2);
        return value;
    }
    std::size_t LiveShots() const { return shots->GetLiveShotCount(); }
    int Count(int slot) const {
        int n = 0;
        for (const RecordingGame::Animation& a : recorder->animations)
            n += a.slot == slot;
        return n;
    }
    int BloodCount() const {
        return Count(EffectPicture::Blood1) + Count(EffectPicture::Blood2) + Count(EffectPicture::Blood3) +
               Count(EffectPicture::Blood4);
    }
    int SparkCount() const { return Count(EffectPicture::Spark1) + Count(EffectPicture::Spark2); }

    ReactingExplosions recordedExplosions;
    Vorn::SmartPtr<RecordingGame> recorder;
};

} // namespace KrellixAI
