/*
 * Checks how the shot manager makes, lists and lets go of shots, mostly without flying them. A
 * request is refused if its kind is unknown; otherwise it adds shots to the main list or, for
 * electricity, to a separate list, directly or by way of a queue. Removal has two stages: a shot
 * is first marked and keeps its place, and a later sweep drops it, so indices stay valid in
 * between. Other tests follow what happens to shots when the entities they refer to die, and when
 * the manager itself goes away.
 */
#include "tests/game/shot/ShotTestSupport.h"

#include "game/shot/FlamerShot.h"
#include "game/shot/HoundShot.h"
#include "game/world/RenderableManager.h"

#include <cmath>

using namespace KrellixAI;

namespace ShotTests {

using Shots = Level;

TEST_F(Shots, StretchGrowsToFullLengthAndStops) {
    Shot shot(nullptr, Vector<float>(0, 0), Vector<float>(0, 1), 5, 1, 0, nullptr, 0, 10, 1, false);
    EXPECT_FLOAT_EQ(shot.stretch, 0.2f);
    EXPECT_EQ(shot.perpendicular, Vector<float>(1, 0));
    // The stretch starts at 0.2 and grows by 10 a second: 0.04 s adds 0.4 and gives 0.6. The next
    // 0.1 s would reach 1.6 and is held at 1.
    shot.Update(0.04f);
    EXPECT_NEAR(shot.stretch, 0.6f, 1e-6f);
    shot.Update(0.1f);
    EXPECT_FLOAT_EQ(shot.stretch, 1.0f);
    shot.direction = Vector<float>(1, 0);   // a later turn keeps the first perpendicular
    EXPECT_EQ(shot.perpendicular, Vector<float>(1, 0));
    // Only the axis along the flight is scaled. For the direction (0, 1) the width entry m00 stays
    // 1, while the length entry m11 is the stretch with its sign turned.
    Vorn::Matrix2 m = KrellixAI::ShotMatrix(Vector<float>(0, 1), 0.2f);
    EXPECT_FLOAT_EQ(m.m00, 1);
    EXPECT_FLOAT_EQ(m.m01, 0);
    EXPECT_FLOAT_EQ(m.m10, 0);
    EXPECT_FLOAT_EQ(m.m11, -0.2f);
}

TEST_F(Shots, KindsOutsideTheTableAreRefused) {
    // The kinds run from 0 to 14, so 15 is the first one past the end. Each is tried with the last
    // argument both false and true, since the queued path must refuse it too.
    for (int kind : {-1, 15, 1000}) {
        EXPECT_FALSE(shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 1, 1, 0, kind, 10, 1, true,
                                    false));
        EXPECT_FALSE(shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 1, 1, 0, kind, 10, 1, true,
                                    true));
    }
    EXPECT_TRUE(shots->GetShots().empty());
    EXPECT_TRUE(shots->GetElectricityQueue().empty());
}

TEST_F(Shots, EachKindMakesItsClass) {
    struct Case {
        int kind;
        std::size_t shotsAdded;
        const char* name;
    };
    const Case cases[] = {
        {ShotType::Bullet, 1, "Shot"},       {ShotType::Railgun, 1, "Shot"},
        {ShotType::Flamer, 1, "FlamerShot"}, {ShotType::Saw, 1, "RipperShot"},
        {ShotType::Spiral, 3, "SpiralShot"}, {ShotType::Grenade, 1, "GrenadeShot"},
        {ShotType::Mine, 1, "Mine"},         {ShotType::HoundShot, 1, "HoundShot"},
        {ShotType::Electricity, 0, "none"},
    };
    for (const Case& c : cases) {
        // The shots of earlier cases stay in the list, so each case looks only at what was added
        // after this point.
        std::size_t before = shots->GetShots().size();
        ASSERT_TRUE(shots->AddShot(nullptr, Vector<float>(500, 500), Vector<float>(1, 0), 4, 1, 0, c.kind, 50, 1,
                                   false, false));
        EXPECT_EQ(shots->GetShots().size() - before, c.shotsAdded) << c.name;
        for (std::size_t i = before; i < shots->GetShots().size(); ++i) {
            Shot* shot = shots->GetShots()[i];
            EXPECT_EQ(shot->kind, c.kind) << c.name;
            std::string name = c.name;
            // A plain shot is compared by its exact type, because a dynamic_cast to the base class
            // would also accept every derived one.
            bool matches = name == "Shot"          ? typeid(*shot) == typeid(Shot)
                           : name == "FlamerShot"  ? dynamic_cast<KrellixAI::FlamerShot*>(shot) != nullptr
                           : name == "RipperShot"  ? dynamic_cast<KrellixAI::RipperShot*>(shot) != nullptr
                           : name == "SpiralShot"  ? dynamic_cast<KrellixAI::SpiralShot*>(shot) != nullptr
                           : name == "GrenadeShot" ? dynamic_cast<KrellixAI::GrenadeShot*>(shot) != nullptr
                           : name == "Mine"        ? dynamic_cast<KrellixAI::Mine*>(shot) != nullptr
                                                   : dynamic_cast<KrellixAI::HoundShot*>(shot) != nullptr;
            EXPECT_TRUE(matches) << c.name;
        }
    }
    // Electricity adds nothing to the main list; asked for without queueing, it goes straight into
    // its own.
    EXPECT_EQ(shots->GetElectricityShots().size(), 1u);
}

TEST_F(Shots, SpiralFiresMovingMovingStraight) {
    Fire(ShotType::Spiral, Vector<float>(0, 0), Vector<float>(1, 0), 4);
    ASSERT_EQ(shots->GetShots().size(), 3u);
    auto* a = static_cast<KrellixAI::SpiralShot*>(shots->GetShots()[0]);
    auto* b = static_cast<KrellixAI::SpiralShot*>(shots->GetShots()[1]);
    auto* c = static_cast<KrellixAI::SpiralShot*>(shots->GetShots()[2]);
    EXPECT_FLOAT_EQ(a->phase, 1.0f / 120.0f);
    // The second ball starts half a turn after the first, so the two weave to opposite sides. The
    // third is the straight one and comes last, an order other tests rely on when they index the
    // three.
    EXPECT_FLOAT_EQ(b->phase, 3.14159265f + 1.0f / 120.0f);
    EXPECT_FALSE(a->straight);
    EXPECT_FALSE(b->straight);
    EXPECT_TRUE(c->straight);
    EXPECT_EQ(a->GetPosition(), c->GetPosition());
}

TEST_F(Shots, GrenadeAndMineStartWithoutJitterOthersAreJitteredAndDropped) {
    Entity* owner = Monster(300, 300);
    owner->look = Vector<float>(1, 0);
    Vector<float> at(100, 100);
    // The grenade keeps exactly the position given, even with an owner whose look would give a
    // muzzle offset.
    Fire(ShotType::Grenade, at, Vector<float>(1, 0), 5, 100, owner);
    EXPECT_EQ(Last()->GetPosition(), at);
    EXPECT_EQ(game->launches, 1);
    Fire(ShotType::Mine, at, Vector<float>(1, 0), 5, 100, owner);
    EXPECT_EQ(Last()->GetPosition(), Vector<float>(70, 100));   // 30 behind in x, 20 x look.y in y
    Fire(ShotType::HoundShot, at, Vector<float>(1, 0), 6, 100, owner);
    // The random shift runs only along the flight, here x, so y can be compared exactly. At speed
    // 6 half a tick's travel is 3, which is the tolerance for x.
    EXPECT_FLOAT_EQ(Last()->y, 110.0f);                          // no muzzle offset, dropped 10
    EXPECT_NEAR(Last()->x, 100.0f, 3.0f);                         // within half a tick's travel
    Fire(ShotType::Bullet, at, Vector<float>(1, 0), 6, 100, owner);
    EXPECT_NEAR(Last()->x, 120.0f, 3.0f);                         // the muzzle offset of the look
    EXPECT_FLOAT_EQ(Last()->y, 110.0f);
}

TEST_F(Shots, BoostedLooks) {
    Fire(ShotType::Grenade, Vector<float>(0, 0), Vector<float>(1, 0), 5);
    shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 5, 1, 0, ShotType::Grenade, 10, 1, true, false);
    // A boosted grenade keeps its ordinary sprite, whereas the hound shot below takes the boosted
    // sprite without being boosted.
    EXPECT_EQ(shots->GetShots()[1]->sprite.Get(), shots->sprites[ShotType::Grenade].Get());
    shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 5, 1, 0, ShotType::HoundShot, 10, 1, false,
                   false);
    EXPECT_EQ(Last()->sprite.Get(), shots->boostedSprites[ShotType::HoundShot].Get());
    // For a flame the boost affects only the look: the flag is cleared and the three sub-steps
    // asked for become one, but the boosted sprite is used.
    shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(1, 0), 5, 1, 0, ShotType::Flamer, 10, 3, true, false);
    EXPECT_FALSE(Last()->boosted);
    EXPECT_EQ(Last()->substeps, 1);
    EXPECT_EQ(Last()->sprite.Get(), shots->boostedSprites[ShotType::Flamer].Get());
}

TEST_F(Shots, RemovingTheMiddleKeepsTheOrderAndReturnsTheNext) {
    for (int i = 0; i < 3; ++i)
        Fire(ShotType::Bullet, Vector<float>(float(i) * 100, 0), Vector<float>(1, 0), 1);
    Shot* first = shots->GetShots()[0];
    Shot* third = shots->GetShots()[2];
    // The result is the index to go on with. The removed shot keeps its slot until Sweep, so the
    // next one is still at 2 and only the live count drops.
    EXPECT_EQ(shots->RemoveShot(1), 2u);
    EXPECT_TRUE(shots->GetShots()[1]->IsRemoved());
    EXPECT_EQ(shots->GetLiveShotCount(), 2u);
    shots->Sweep();
    ASSERT_EQ(shots->GetShots().size(), 2u);
    EXPECT_EQ(shots->GetShots()[0], first);
    EXPECT_EQ(shots->GetShots()[1], third);
    // An index past the end changes nothing and returns the list's size, so a loop that continues
    // from the result stops.
    EXPECT_EQ(shots->RemoveShot(7), 2u);   // out of range: nothing
    EXPECT_EQ(shots->GetLiveShotCount(), 2u);
}

TEST_F(Shots, ManyRemovalsInOneTickKeepTheSurvivorsInOrder) {
    const int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
        Fire(ShotType::Bullet, Vector<float>(float(i), 0), Vector<float>(1, 0), 0);
    std::vector<Shot*> survivors;
    const std::vector<Shot*>& list = shots->GetShots();
    // The loop moves on by the returned index after a removal and by one otherwise. Entries are
    // only marked, so the size and the reference stay valid throughout; one Sweep then closes all
    // gaps. Every third shot is kept, 667 of the 2000.
    for (std::size_t i = 0; i < list.size();) {
        if (i % 3 != 0) {
            i = shots->RemoveShot(i);
        } else {
            survivors.push_back(list[i]);
            ++i;
        }
    }
    shots->Sweep();
    EXPECT_EQ(shots->GetShots(), survivors);
}

TEST_F(Shots, RemovedShotsAreNeitherUpdatedNorDrawn) {
    KrellixAI::RenderableManager drawList;
    // The draw list belongs to this test, so the pointer to it is taken out of the game's state
    // again before the function returns.
    game->state.renderables = &drawList;
    Fire(ShotType::Bullet, Vector<float>(0, 0), Vector<float>(1, 0), 1);
    Fire(ShotType::Bullet, Vector<float>(0, 0), Vector<float>(1, 0), 1);
    shots->RemoveShot(0);
    int camera[2] = {0, 0};
    Vorn::Surface target;
    shots->Render(&target, camera);
    // Two shots are still in the list, but only the unmarked one is queued for drawing.
    EXPECT_EQ(drawList.GetQueuedCount(), 1u);
    game->state.renderables = nullptr;
}

TEST_F(Shots, OwnerAndLastTargetThatDieAreForgotten) {
    Entity* owner = Monster(0, 0);
    Entity* target = Monster(200, 0);
    Shot* shot = Fire(ShotType::Bullet, Vector<float>(0, 0), Vector<float>(1, 0), 1, 100, owner);
    shot->SetLastHit(target);
    EXPECT_EQ(shot->GetOwner(), owner);
    // The shot must lose both references when the entities go. A stale address could later belong
    // to a new entity, which would then be taken for the last target and ignored by the shot.
    entities->RemoveEntity(owner);
    entities->RemoveEntity(target);
    EXPECT_EQ(shot->GetOwner(), nullptr);
    EXPECT_EQ(shot->GetLastHit(), nullptr);
    Entity* newcomer = Monster(200, 0);   // may take a freed address; it is not the last target
    EXPECT_FALSE(newcomer->IgnoresShot(*shot));
}

TEST_F(Shots, QueuedElectricityWaitsForSpawnAndIsDroppedWhenItsOwnerDies) {
    Entity* living = Monster(1000, 1000);
    Entity* doomed = Monster(1500, 1000);
    // The last argument asks for queueing. The null stands for a shot that never had an owner,
    // which must not be confused with one whose owner has died.
    for (Entity* owner : {living, doomed, static_cast<Entity*>(nullptr)})
        shots->AddShot(owner, Vector<float>(0, 0), Vector<float>(1, 0), 1, 1, 0, ShotType::Electricity, 1, 1, false,
                       true);
    EXPECT_TRUE(shots->GetShots().empty());
    EXPECT_TRUE(shots->GetElectricityShots().empty());
    EXPECT_EQ(shots->GetElectricityQueue().size(), 3u);
    entities->RemoveEntity(doomed);
    shots->SpawnElectricity();
    EXPECT_TRUE(shots->GetElectricityQueue().empty());
    // Of the three queued, the one whose owner was removed is gone and the other two are started.
    // Spawning empties the queue in any case.
    EXPECT_EQ(shots->GetElectricityShots().size(), 2u);   // the living owner's and the ownerless one
    // The contact flag is set by hand to show that a step clears it along with the shots.
    entities->playerElectricContact = true;
    shots->StepElectricity();
    EXPECT_TRUE(shots->GetElectricityShots().empty());
    EXPECT_FALSE(entities->playerElectricContact);
}

TEST_F(Shots, ManagerGoingFreesEveryShot) {
    for (int kind = 0; kind < KrellixAI::kShotTypeCount; ++kind)
        Fire(kind, Vector<float>(0, 0), Vector<float>(1, 0), 1);
    // One shot is left marked but not swept, so the manager has to free it along with the live
    // ones, the electricity included.
    shots->RemoveShot(0);
    // Dropping the pointer destroys the manager here, inside the test, while the rest of the level
    // still exists.
    shots = nullptr;   // the sanitizer reports a leak or a double free
}

} // namespace ShotTests
