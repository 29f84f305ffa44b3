// The script's side: the global "ShotManager" and the table "ShotType", through real scripts.
#include "tests/game/shot/ShotTestSupport.h"

using namespace KrellixAI;

namespace ShotTests {

using ShotScripts = Level;

TEST_F(ShotScripts, ShotTypeNamesTheFifteenKinds) {
    // The long name must be absent from the table. The and/or expression turns that answer into 1
    // or 0, because the checks read the globals back as numbers.
    ASSERT_EQ(Run("spiral = ShotType.Spiral; hound = ShotType.HoundShot; bullet = ShotType.Bullet\n"
                  "long = ShotType['Shot::Bullet'] == nil and 1 or 0"),
              "");
    EXPECT_EQ(Number("spiral"), 10);
    EXPECT_EQ(Number("hound"), 14);
    EXPECT_EQ(Number("bullet"), 0);
    EXPECT_EQ(Number("long"), 1);
}

TEST_F(ShotScripts, AddTruncatesAndReadsItsArguments) {
    Entity* owner = Monster(100, 100);
    lua_State* L = game->state.lua->state;
    Entity::Push(L, owner);
    // lua_setglobal takes the pushed entity off the stack and names it, so the script below can
    // pass it as the owner.
    lua_setglobal(L, "owner");
    ASSERT_EQ(Run("ShotManager:Add(owner, 10, 20, 1, 0, 5, 2, 1, 9.7, 30.9, 1)\n"
                  "ShotManager:Add(nil, 10, 20, 0, 1, 5, 2, 1, ShotType.Bullet, 10, 2, 0)\n"
                  "ShotManager:Add('someone', 10, 20, 0, 1, 5, 2, 1, ShotType.Bullet, 10, 2, false, 'extra')\n"),
              "");
    const auto& list = shots->GetShots();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->kind, ShotType::Saw);
    // Fractions are cut off, not rounded: 30.9 becomes a life of 30, just as 9.7 became kind 9,
    // the saw.
    EXPECT_EQ(list[0]->life, 30);
    EXPECT_EQ(list[0]->GetOwner(), owner);
    EXPECT_TRUE(list[1]->boosted);   // 0 is true in Lua
    EXPECT_EQ(list[1]->substeps, 2);
    EXPECT_EQ(list[1]->GetOwner(), nullptr);
    EXPECT_FALSE(list[2]->boosted);
    EXPECT_EQ(list[2]->GetOwner(), nullptr);   // not an entity: no owner
}

TEST_F(ShotScripts, BadArgumentsRaiseAndAddNothing) {
    // Run returns the error text, or an empty string on success. The first call lacks the
    // sub-steps, the second has text for a number, and the third passes a plain table as the
    // manager.
    EXPECT_NE(Run("ShotManager:Add(nil, 10, 20, 1, 0, 5, 2, 1, ShotType.Bullet, 10)"), "");
    EXPECT_NE(Run("ShotManager:Add(nil, 'x', 20, 1, 0, 5, 2, 1, 0, 10, 1)"), "");
    EXPECT_NE(Run("ShotManager.Add({}, nil, 10, 20, 1, 0, 5, 2, 1, 0, 10, 1)"), "");
    EXPECT_EQ(Run("ShotManager:Add(nil, 10, 20, 1, 0, 5, 2, 1, 15, 10, 1)"), "");   // refused with a console line
    EXPECT_TRUE(shots->GetShots().empty());
}

TEST_F(ShotScripts, ElectricityWaitsForSpawnAndGoesAtTheNextStep) {
    ASSERT_EQ(Run("ShotManager:Add(nil, 10, 20, 1, 0, 5, 2, 1, ShotType.Electricity, 10, 1)"), "");
    EXPECT_TRUE(shots->GetShots().empty());
    EXPECT_TRUE(shots->GetElectricityShots().empty());
    ASSERT_EQ(Run("ShotManager:ElectricitySpawn()"), "");
    EXPECT_EQ(shots->GetElectricityShots().size(), 1u);
    EXPECT_TRUE(shots->GetElectricityQueue().empty());
    // One step is enough even though the shot was given a life of 10: electricity does not last
    // until its life runs out.
    ASSERT_EQ(Run("ShotManager:ElectricityStep()"), "");
    EXPECT_TRUE(shots->GetElectricityShots().empty());
}

TEST_F(ShotScripts, ToStringAndShotPos) {
    ASSERT_EQ(Run("text = tostring(ShotManager)\nx, y = ShotManager:GetShotPos()"), "");
    lua_State* L = game->state.lua->state;
    lua_getglobal(L, "text");
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix. The text was copied before the pop, as Lua's own string is only good while it is on
    // the stack.
    EXPECT_EQ(text.rfind("ShotManager (", 0), 0u) << text;
    EXPECT_EQ(text.back(), ')');
    EXPECT_EQ(Number("x"), 0);   // no player
    EXPECT_EQ(Number("y"), 0);
    Player(0, 0)->look = Vector<float>(0, -1);
    // With a player present the same script overwrites x and y: a look of (0, -1) times 20 gives
    // (0, -20).
    ASSERT_EQ(Run("x, y = ShotManager:GetShotPos()"), "");
    EXPECT_EQ(Number("x"), 0);
    EXPECT_EQ(Number("y"), -20);   // the recording game's muzzle offset
}

} // namespace ShotTests
