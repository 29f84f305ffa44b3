// The potential-field terms alone on hand-made scenes, their sums, and the behaviours that hold them.
#include "EntityTestSupport.h"

#include "game/entity/PotentialFunctors.h"
#include "game/entity/SteeringMath.h"

#include <cmath>
#include <typeinfo>

namespace EntityTests {
namespace {

using namespace KrellixAI;

// A scene on a 1000 x 1000 map with the player at (500, 500) and a monster 200 units to its left.
// Tests fill in the fields a term reads, such as the avoidance vectors, the look or the target,
// and then check the vector that the term adds.
class Steering : public Level {
protected:
    // The base set-up comes first because the entities are made through its manager. The map size
    // is static and outlives the test, so the old value is kept for TearDown.
    void SetUp() override {
        Level::SetUp();
        savedMapSize = AvoidMapBorders::s_mapSize;
        AvoidMapBorders::s_mapSize = Vector<float>(1000, 1000);
        player = manager->AddEntity(500, 500, Entity::Player);
        game->state.player = player;
        monster = manager->AddEntity(300, 500, Entity::OctopusSimple);
    }
    void TearDown() override {
        AvoidMapBorders::s_mapSize = savedMapSize;
        Level::TearDown();
    }
    // Starts from a zero sum, so the result is what the term itself adds. The rvalue parameter
    // lets a test pass a temporary term.
    Vector<float> Term(PotentialFunctor&& term, Entity* entity) {
        Vector<float> sum;
        term.Compute(entity, 1.0f, sum);
        return sum;
    }
    // Sets the position only; look, movement direction and avoidance vectors stay as the test left
    // them.
    void Place(Entity* entity, float x, float y) {
        entity->x = x;
        entity->y = y;
    }

    Vector<float> savedMapSize;
    Entity* player = nullptr;
    Entity* monster = nullptr;
};

// The factors differ by term: friends count half, so (2, -4) gives (1, -2), obstacles and shots
// count in full, and the soft obstacle term takes a tenth, so (10, 20) gives (1, 2).
TEST_F(Steering, AvoidanceTermsScaleTheVectorsOfThePasses) {
    monster->friendAvoidance = Vector<float>(2, -4);
    monster->obstacleAvoidance = Vector<float>(10, 20);
    monster->shotAvoidance = Vector<float>(-3, 1);
    EXPECT_EQ(Term(AvoidFriends(), monster), Vector<float>(1, -2));
    EXPECT_EQ(Term(AvoidObstacles(), monster), Vector<float>(10, 20));
    EXPECT_EQ(Term(SoftAvoidObstacles(), monster), Vector<float>(1, 2));
    EXPECT_EQ(Term(AvoidShots(), monster), Vector<float>(-3, 1));
}

// The push is 2.5 per unit inside a margin of 20: at 10 it is (20 - 10) x 2.5 = 25. It is not
// capped outside the map, so at -566 it is 586 x 2.5 = 1465. The far side mirrors this with a
// negative sign.
TEST_F(Steering, MapBordersPushLinearlyFromTheMarginAndBeyondTheEdge) {
    const struct {
        float x, push;
    } cases[] = {{0, 50}, {10, 25}, {20, 0}, {500, 0}, {980, 0}, {990, -25}, {-566, 1465}};
    for (const auto& c : cases) {
        // The other coordinate stays at 500, far from both of its borders, so each axis is tested
        // alone.
        Place(monster, c.x, 500);
        Vector<float> push = Term(AvoidMapBorders(), monster);
        EXPECT_FLOAT_EQ(push.x, c.push) << "x = " << c.x;
        EXPECT_EQ(push.y, 0.0f);
        Place(monster, 500, c.x);
        EXPECT_FLOAT_EQ(Term(AvoidMapBorders(), monster).y, c.push) << "y = " << c.x;
    }
}

// The term turns from push to pull at 35 for TargetPlayer and at 150 for KeepDistanceToPlayer, and
// the exact distance already pulls. On the player's own spot there is no direction, and the sum
// stays zero rather than becoming NaN.
TEST_F(Steering, SeekTermsPullBeyondTheirNearDistanceAndPushInside) {
    const struct {
        float distance;
        float expectedTarget;   // x of TargetPlayer's vector, player to the right
        float expectedKeep;     // x of KeepDistanceToPlayer's vector
    } cases[] = {{0, 0, 0}, {10, -1, -1}, {34.9f, -1, -1}, {35, 1, -1}, {149.9f, 1, -1}, {150, 1, 1}};
    for (const auto& c : cases) {
        // The monster is put to the left of the player, so a positive x means toward the player.
        Place(monster, 500 - c.distance, 500);
        EXPECT_EQ(Term(TargetPlayer(), monster), Vector<float>(c.expectedTarget, 0)) << c.distance;
        EXPECT_EQ(Term(KeepDistanceToPlayer(), monster), Vector<float>(c.expectedKeep, 0)) << c.distance;
    }
}

TEST_F(Steering, TermsThatNeedThePlayerAddNothingWithoutOne) {
    game->state.player = nullptr;
    for (PotentialFunctor* term : std::initializer_list<PotentialFunctor*>{
             new TargetPlayer(), new KeepDistanceToPlayer(), new InterceptPlayer(), new AvoidLineOfSight()}) {
        // std::move only makes the object fit Term's rvalue parameter. Nothing is moved out of it,
        // so it is still whole for typeid and for the delete below.
        EXPECT_EQ(Term(std::move(*term), monster), Vector<float>()) << typeid(*term).name();
        delete term;
    }
}

TEST_F(Steering, InterceptLeadsAMovingPlayerAndHeadsStraightAtAStandingOne) {
    // Speeds come from the row of the entity's type and directions from the entity, so a velocity
    // here is movementDirection times the row's speed.
    EntityTypeData row;
    row.speed = 2;
    manager->SetEntityData(Entity::Player, row);
    row.speed = 1;
    manager->SetEntityData(Entity::OctopusSimple, row);
    player->movementDirection = Vector<float>();
    EXPECT_EQ(Term(InterceptPlayer(), monster), Vector<float>(1, 0));

    // Player 200 to the right walking down at 2, monster walking right at 1: vr = (-1, 2), lead = vP x 200/|vr|.
    player->movementDirection = Vector<float>(0, 1);
    monster->movementDirection = Vector<float>(1, 0);
    Vector<float> aim = Term(InterceptPlayer(), monster);
    // The player's velocity is (0, 2) and the closing speed is the root of 5, about 2.236. The
    // time to meet is 200 / 2.236 = 89.4 and the lead about 178.9 down, which makes the aim about
    // (0.745, 0.667).
    Vector<float> lead(0, 2 * 200 / std::sqrt(5.0f));
    Vector<float> expected = Unit(Vector<float>(200, 0) + lead);
    EXPECT_NEAR(aim.x, expected.x, 1e-6f);
    EXPECT_NEAR(aim.y, expected.y, 1e-6f);

    // Standing on the player: the lead alone; with equal velocities there is no closing speed and no lead.
    Place(monster, 500, 500);
    EXPECT_EQ(Term(InterceptPlayer(), monster), Vector<float>(0, 1));
    Place(monster, 300, 500);
    // Both now move at (0, 2), so the relative velocity is zero and cannot be divided by; the aim
    // falls back to the straight line.
    row.speed = 2;
    manager->SetEntityData(Entity::OctopusSimple, row);
    monster->movementDirection = Vector<float>(0, 1);
    EXPECT_EQ(Term(InterceptPlayer(), monster), Vector<float>(1, 0));
}

// The push is 100 / s away from the line of fire, where s is the distance to that line: 100 / 20 =
// 5. It grows as the monster nears the line, so s is held at 0.001 or more.
TEST_F(Steering, LineOfSightPushesOutOfTheForwardConeAwayFromTheLine) {
    player->look = Vector<float>(-1, 0);   // facing the monster, which stands 200 to its left
    Place(monster, 300, 520);              // 20 below the line of fire: n = (0, 1), s = 20
    Vector<float> push = Term(AvoidLineOfSight(), monster);
    EXPECT_FLOAT_EQ(push.x, 0);
    EXPECT_FLOAT_EQ(push.y, 5);
    Place(monster, 300, 480);
    EXPECT_FLOAT_EQ(Term(AvoidLineOfSight(), monster).y, -5);
    // Exactly on the line the push is finite, and on the player it is too.
    Place(monster, 300, 500);
    EXPECT_FLOAT_EQ(Term(AvoidLineOfSight(), monster).y, 100 / 0.001f);
    Place(monster, 500, 500);
    EXPECT_TRUE(std::isfinite(Term(AvoidLineOfSight(), monster).y));
    // Behind the player, or beside it outside the cone: nothing.
    Place(monster, 700, 500);
    EXPECT_EQ(Term(AvoidLineOfSight(), monster), Vector<float>());
    // Only 10 units ahead of the player but 200 to the side, which is too wide an angle for the
    // cone.
    Place(monster, 490, 300);
    EXPECT_EQ(Term(AvoidLineOfSight(), monster), Vector<float>());
}

// Y grows downward, so a target 100 units above gives (0, -1). A target on the monster's own spot
// gives zero.
TEST_F(Steering, TargetAimHeadsForTheTargetPoint) {
    monster->target = Vector<float>(300, 400);
    EXPECT_EQ(Term(TargetAim(), monster), Vector<float>(0, -1));
    monster->target = Vector<float>(300, 500);
    EXPECT_EQ(Term(TargetAim(), monster), Vector<float>());
}

// Adds a script function that appends each fire flag to a string, so a test can read how often
// Shot was called and with what.
class UserInput : public Steering {
protected:
    void SetUp() override {
        Steering::SetUp();
        ASSERT_EQ(Run("shots = '' function Shot(fire) shots = shots .. tostring(fire) .. ';' end"), "");
    }
    // Each call builds a fresh UserControl, so whatever lasts from one call to the next lives in
    // the player, the manager or the input, not in the term.
    Vector<float> Control() { return Term(UserControl(manager), player); }
};

// A push of 0.2 turns the aim to a full unit vector but reports false, while 0.5 reports true.
// With auto-aim on, a push of only about 0.14 reports true as well, yet the target keeps its last
// value.
TEST_F(UserInput, AimStickSetsTheAimAndFiresPastTheThreshold) {
    player->target = Vector<float>(0, 1);
    game->state.input.aim = Vector<float>(0.2f, 0);
    Control();
    EXPECT_EQ(player->target, Vector<float>(1, 0));
    EXPECT_EQ(manager->aimHoldSteps, 60);
    game->state.input.aim = Vector<float>(0, -0.5f);
    Control();
    EXPECT_EQ(player->target, Vector<float>(0, -1));
    game->state.input.autoAim = true;
    game->state.input.aim = Vector<float>(0.1f, 0.1f);
    Control();
    EXPECT_EQ(player->target, Vector<float>(0, -1));   // auto-aim leaves the aim alone
    EXPECT_EQ(Global("shots"), "false;true;true;");
    EXPECT_EQ(Top(), 0);
}

// With no aim and touch off, Shot is not called at all. Touch makes the call happen even then,
// with false as its flag.
TEST_F(UserInput, ReleasedStickFiresNothingUnlessTouchIsOn) {
    Control();
    EXPECT_EQ(Global("shots"), "");
    game->state.input.touchEnabled = true;
    Control();
    EXPECT_EQ(Global("shots"), "false;");
    // A script without "Shot" costs nothing and leaves the stack as it was.
    Run("Shot = nil");
    Control();
    EXPECT_EQ(Top(), 0);
}

// Stick (0, 1) plus the down key makes (0, 2), which is cut back to (0, 1). A shorter sum such as
// (0.3, 0) is not stretched to full length. Up and left together give (-1, -1), scaled to about
// -0.707 on each axis.
TEST_F(UserInput, KeysAddToTheStickAndTheSumIsAtMostOneLong) {
    game->state.input.move = Vector<float>(0, 1);
    game->state.input.down = true;
    EXPECT_EQ(Control(), Vector<float>(0, 1));
    game->state.input.move = Vector<float>(0.3f, 0);
    game->state.input.down = false;
    EXPECT_EQ(Control(), Vector<float>(0.3f, 0));
    game->state.input.move = Vector<float>();
    game->state.input.up = true;
    game->state.input.left = true;
    Vector<float> m = Control();
    EXPECT_FLOAT_EQ(m.x, -1 / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(m.y, -1 / std::sqrt(2.0f));
}

// Records the sum a behaviour hands to its mover.
class Probe : public EntityBehavior {
public:
    void PreMove(Entity*, float) override { order += "premove;"; }
    void Move(Entity*, float, const Vector<float>& sum) override {
        order += "move;";
        moved = sum;
    }
    std::string order;
    Vector<float> moved;
};

// Counts its living objects through a counter the test owns, and adds (1, 0) so that the x of the
// sum tells how many terms ran. It must not be copied: an implicit copy would not raise the
// counter, but its destructor would still lower it. Without an order string it runs unlogged.
struct Counted : EntityBehavior::PotentialFunctor {
    explicit Counted(int* live, std::string* order = nullptr) : live(live), order(order) { ++*live; }
    ~Counted() override { --*live; }
    void Compute(Entity*, float, Vector<float>& sum) override {
        if (order)
            *order += "term;";
        sum += Vector<float>(1, 0);
    }
    int* live;
    std::string* order;
};

// The same count for a step that runs before the terms. Here the order string is required, since
// Run writes to it without a check.
struct CountedPre : EntityBehavior::PreFunctor {
    explicit CountedPre(int* live, std::string* order) : live(live), order(order) { ++*live; }
    ~CountedPre() override { --*live; }
    void Run(Entity*, float) override { *order += "pre;"; }
    int* live;
    std::string* order;
};

TEST_F(Steering, BehaviourRunsPreStepsTermsPreMoveAndMoveAndOwnsItsObjects) {
    // Declared outside the block because the terms' destructors still write to it while the
    // behaviours are being destroyed.
    int live = 0;
    {
        Probe probe;
        auto* term = new Counted(&live, &probe.order);
        EXPECT_TRUE(probe.AddFunctor(term));
        // The same object is refused a second time, since holding it twice would run it twice and
        // delete it twice. Another object of the same type is accepted, hence two terms and a sum
        // of (2, 0).
        EXPECT_FALSE(probe.AddFunctor(term));
        EXPECT_TRUE(probe.AddFunctor(new Counted(&live, &probe.order)));
        EXPECT_TRUE(probe.AddPreFunctor(new CountedPre(&live, &probe.order)));
        probe.Update(monster, 1.0f);
        EXPECT_EQ(probe.order, "pre;term;term;premove;move;");
        EXPECT_EQ(probe.moved, Vector<float>(2, 0));
        // Deletes the pre-step along with the two terms, which brings the count from 3 to 0.
        probe.ClearFunctors();
        EXPECT_EQ(live, 0);
        // These two terms get no order string, so they depend on nothing but the counter when
        // their behaviours go away.
        probe.AddFunctor(new Counted(&live));
        std::unique_ptr<EntityBehavior> base(new Probe());
        base->AddFunctor(new Counted(&live));
    }
    EXPECT_EQ(live, 0);   // deleting a behaviour, through its base too, deletes its terms
}

// The terms of each behaviour, in order.
TEST_F(Steering, SetupBuildsTheElevenBehavioursWithTheirTermsInOrder) {
    // The row number is the behaviour's index. Order matters as well as content: rows 5 and 7 hold
    // the same four types and differ only in which of friends and obstacles comes first.
    const std::vector<std::vector<const std::type_info*>> table = {
        {},
        {&typeid(UserControl), &typeid(SoftAvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(TargetPlayer), &typeid(AvoidFriends), &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(TargetPlayer), &typeid(AvoidFriends), &typeid(AvoidShots), &typeid(AvoidLineOfSight),
         &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(TargetPlayer), &typeid(AvoidFriends), &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(InterceptPlayer), &typeid(AvoidFriends), &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(TargetAim)},
        {&typeid(InterceptPlayer), &typeid(AvoidObstacles), &typeid(AvoidFriends), &typeid(AvoidMapBorders)},
        {&typeid(TargetPlayer), &typeid(AvoidFriends), &typeid(AvoidShots), &typeid(AvoidLineOfSight),
         &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(InterceptPlayer), &typeid(AvoidFriends), &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
        {&typeid(KeepDistanceToPlayer), &typeid(AvoidFriends), &typeid(AvoidShots), &typeid(AvoidLineOfSight),
         &typeid(AvoidObstacles), &typeid(AvoidMapBorders)},
    };
    EXPECT_EQ(manager->GetBehavior(0), nullptr);
    ASSERT_EQ(Run("EntityManager:SetupEntityBehaviors()"), "");
    for (int index = 0; index < EntityManager::kBehaviors; ++index) {
        EntityBehavior* behavior = manager->GetBehavior(index);
        // The assertions stop the test before a null behaviour is used or a shorter term list is
        // read past its end.
        ASSERT_NE(behavior, nullptr);
        EXPECT_EQ(dynamic_cast<PlayerBehavior*>(behavior) != nullptr, index == 1);
        const auto& terms = behavior->GetFunctors();
        ASSERT_EQ(terms.size(), table[std::size_t(index)].size()) << "behaviour " << index;
        for (std::size_t i = 0; i < terms.size(); ++i)
            EXPECT_EQ(typeid(*terms[i]), *table[std::size_t(index)][i]) << "behaviour " << index << " term " << i;
    }
    // Behaviours 2 and 4 have equal term lists but must be separate objects. Valid indices run
    // from 0 to 10, and one outside that range gives null.
    EXPECT_NE(manager->GetBehavior(2), manager->GetBehavior(4));
    EXPECT_EQ(manager->GetBehavior(11), nullptr);
    EXPECT_EQ(manager->GetBehavior(-1), nullptr);
}

// One steering pass on a hand-made scene: the octopus's sum is the sum of its terms, in order.
TEST_F(Steering, ThePassMovesEachEntityByTheSumOfItsTerms) {
    EntityTypeData row;
    row.turnRate = 10;   // turns fully in one step
    row.speed = 4;
    manager->SetEntityData(Entity::OctopusSimple, row);
    manager->SetupBehaviors();
    monster->behavior = 2;
    // Without wobble the step follows the sum alone and can be worked out by hand.
    monster->wobble.amplitude = 0;
    monster->look = Vector<float>(1, 0);
    monster->friendAvoidance = Vector<float>(0, 2);      // adds (0, 1)
    monster->obstacleAvoidance = Vector<float>(-1, 0);   // cancels the pull toward the player
    Place(monster, 300, 10);                             // border pushes +25 in y
    // The empty behaviour keeps the player at (500, 500), the point the expected pull is measured
    // from.
    player->behavior = 0;
    game->state.player = player;
    Vector<float> pull = Unit(Vector<float>(200, 490));
    // About (0.378, 0.926) + (0, 1) + (-1, 0) + (0, 25) = (-0.622, 26.926). Only its direction
    // counts for the step, which is 4 long, so the monster moves by about (-0.09, 4.0).
    Vector<float> sum = pull + Vector<float>(0, 1) + Vector<float>(-1, 0) + Vector<float>(0, 25);
    ASSERT_EQ(Run("EntityManager:UpdateBehaviors()"), "");
    Vector<float> step = Unit(sum) * 4.0f;
    EXPECT_NEAR(monster->x, 300 + step.x, 1e-4f);
    EXPECT_NEAR(monster->y, 10 + step.y, 1e-4f);

    // Behaviour 0 and an index without a behaviour leave the entity where it is.
    for (int index : {0, 11}) {
        monster->behavior = index;
        float x = monster->x;
        // Index 0 has a behaviour with no terms, while 11 has none at all, so the pass must cope
        // with a null behaviour.
        manager->UpdateBehaviors(1.0f);
        EXPECT_EQ(monster->x, x);
    }
}

// "Shot" runs inside the pass: a script that rebuilds the behaviours or steers again from there changes nothing.
TEST_F(UserInput, AScriptInsideThePassCannotRebuildOrReenterIt) {
    manager->SetupBehaviors();
    EntityBehavior* before = manager->GetBehavior(1);
    ASSERT_EQ(Run("function Shot() EntityManager:SetupEntityBehaviors() EntityManager:UpdateBehaviors() end"), "");
    // With touch on, UserControl calls Shot even though the stick is released, which is how the
    // script gets to run in the middle of the pass.
    game->state.input.touchEnabled = true;
    monster->behavior = 0;
    manager->UpdateBehaviors(1.0f);
    // A rebuild at that moment would delete the very term that is calling the script, so the
    // behaviour must still be the same object afterwards.
    EXPECT_EQ(manager->GetBehavior(1), before);
}

} // namespace
} // namespace EntityTests
