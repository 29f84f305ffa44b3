// Deaths and timed animations: the death animation by damage kind and facing, the monster and player deaths with
// their credit and corpses, the teleport, launch flashes, the nuke's two phases and its timer, and the list of
// one-shot animations (standing still in the flash, leaving decals); the HUD shows the player's death in the frame
// it happens.
#include "engine/system/Registry.h"
#include "game/core/Direction.h"
#include "game/interface/Hud.h"
#include "tests/game/level/FrameTestSupport.h"

#include <climits>

using namespace KrellixAI;

using namespace FrameTests;

// Kills entities, launches the nuke and steps the list of timed animations by calling the manager
// directly, then checks the animations added, the state left behind and the script calls in g_log.
// The fixture gives every death and effect its own picture, so a pointer comparison tells which
// one was chosen. A second fixture at the end runs whole frames with a real HUD, to see when a
// death reaches the drawing.
class GameManagerKills : public FrameLevel {
protected:
    void SetUp() override {
        FrameLevel::SetUp();
        // The script's side of a death and of the nuke is recorded, so that a test can also prove
        // that a call was not made.
        Script(R"(
            function MonsterKilled() Record('MonsterKilled') end
            function PauseLevelTick(on) Record('PauseLevelTick ' .. tostring(on)) end
        )");
        // Every monster type's deaths, single, by facing and second; the player's death, corpse, white corpse and
        // teleport; the launch flash.
        for (DeathPictures& deaths : game->state.deathPictures) {
            deaths.single = Picture();
            for (Vorn::SmartPtr<Vorn::Surface>& death : deaths.byFacing)
                death = Picture();
            deaths.second = Picture();
        }
        for (int picture : {EffectPicture::PlayerDeath, EffectPicture::PlayerCorpse, EffectPicture::WhiteCorpse,
                            EffectPicture::Teleport, EffectPicture::LaunchFlash})
            game->state.effectPictures[picture] = Picture();
    }
    // The newest entry of the list, or null if there is none. The entry holds the very picture it
    // was given and no copy, which is what makes comparing pointers enough. The list keeps the
    // ownership.
    Vorn::Surface* LastAnimation() const {
        return game->state.animations.empty() ? nullptr : game->state.animations.back().animation.Get();
    }
};

TEST_F(GameManagerKills, DeathAnimationFollowsTheDamageKind) {
    // A squeezer facing "000": its death by that facing, or its single death.
    const Vector<float> facing(0, 1);
    struct Case {
        int damageKind;
        bool byFacing;
    };
    // Kinds 0 to 3, 8, 9 and 11 fall by facing. Every other kind takes the single death, and so do
    // numbers outside the known kinds, such as -1 and 40.
    const Case cases[] = {{0, true},  {1, true},   {2, true},   {3, true},  {8, true},   {9, true},
                          {11, true}, {4, false},  {5, false},  {6, false}, {7, false},  {10, false},
                          {12, false}, {-1, false}, {40, false}};
    float x = 5;
    for (const Case& c : cases) {
        x += 100;   // apart, so that no entity is moved off another
        Entity* squeezer = Monster(x, 6, Entity::SqueezerSimple);
        squeezer->look = facing;
        squeezer->lastDamageKind = c.damageKind;
        game->KillMonster(squeezer);
        const DeathPictures& deaths = game->state.deathPictures[Entity::SqueezerSimple];
        // Looking along (0, 1) is facing 0, so the first of the facing pictures is the one
        // expected.
        Vorn::Surface* expected = (c.byFacing ? deaths.byFacing[0] : deaths.single).Get();
        EXPECT_EQ(LastAnimation(), expected) << c.damageKind;
        EXPECT_TRUE(game->state.animations.back().keepAsDecal);
        EXPECT_EQ(game->state.animations.back().wrap->x, x);
    }
}

TEST_F(GameManagerKills, TentaclersFallTheSecondWayAboutHalfTheTime) {
    const float look[2] = {1, 0};
    int direction = KrellixAI::GetDirection8(look);
    int second = 0, facing = 0;
    // The choice is random, so the limits are wide: of 400 kills 200 are expected with a standard
    // deviation of 10, and the limits of 160 and 240 lie four deviations away.
    const int kKills = 400;
    for (int i = 0; i < kKills; ++i) {
        Vorn::SmartPtr<Vorn::Surface> death =
            game->GetFacingDeathAnimation(Entity::OctopusChaser, Vector<float>(look[0], look[1]));
        if (death == game->state.deathPictures[Entity::OctopusChaser].second)
            ++second;
        else if (death == game->state.deathPictures[Entity::OctopusChaser].byFacing[direction])
            ++facing;
    }
    // Every call gave one of the two pictures, and none came back empty or with another facing.
    EXPECT_EQ(second + facing, kKills);
    EXPECT_GT(second, kKills * 4 / 10);
    EXPECT_LT(second, kKills * 6 / 10);
    // No second death for the other families; none at all for the player or unknown types.
    EXPECT_EQ(game->GetFacingDeathAnimation(Entity::HoundShooting, Vector<float>(0, 1)),
              game->state.deathPictures[Entity::HoundShooting].byFacing[0]);
    EXPECT_FALSE(game->GetFacingDeathAnimation(Entity::Player, Vector<float>(0, 1)));
    // The type has to be checked before it is used as an index, since 99 lies outside the picture
    // table.
    EXPECT_FALSE(game->GetFacingDeathAnimation(99, Vector<float>(0, 1)));
}

TEST_F(GameManagerKills, MonsterDeathCountsDiesTellsTheScriptAndDropsTheAimTarget) {
    Entity* monster = Monster(0, 0);
    // The dying monster is made the aim target, since a target kept after the death would draw the
    // aim to a dead entity.
    game->state.autoAimTarget = monster;
    game->KillMonster(monster);
    EXPECT_EQ(game->state.stats->kills, 1);
    EXPECT_EQ(monster->deathState, 2);
    EXPECT_EQ(Count("MonsterKilled"), 1);
    EXPECT_EQ(game->state.autoAimTarget.Get(), nullptr);

    // Missing pictures and a missing script function: no animation, still a death with credit.
    for (Vorn::SmartPtr<Vorn::Surface>& picture : game->state.effectPictures)
        picture = nullptr;
    for (DeathPictures& deaths : game->state.deathPictures)
        deaths = DeathPictures();
    Script("MonsterKilled = nil");
    // The first death's animation is removed, so that an empty list shows the second added none.
    game->state.animations.clear();
    Entity* other = Monster(50, 0);
    game->KillMonster(other);
    EXPECT_TRUE(game->state.animations.empty());
    EXPECT_EQ(game->state.stats->kills, 2);
    EXPECT_EQ(other->deathState, 2);
    // Even the failed call to the missing function leaves nothing on the Lua stack.
    EXPECT_EQ(lua_gettop(game->state.lua->GetState()), 0);

    game->KillMonster(nullptr);   // nothing to kill
    EXPECT_EQ(game->state.stats->kills, 2);
}

// This way of dying shares the facing pictures and the dead state with KillMonster but leaves out
// the kill count and the script's notice.
TEST_F(GameManagerKills, DirectionalDeathGivesNoCredit) {
    Entity* monster = Monster(0, 0, Entity::FishSimple);
    monster->look = Vector<float>(0, 1);
    game->AddDirectionalDeath(monster);
    EXPECT_EQ(LastAnimation(), game->state.deathPictures[Entity::FishSimple].byFacing[0].Get());
    EXPECT_EQ(monster->deathState, 2);
    EXPECT_EQ(game->state.stats->kills, 0);
    EXPECT_EQ(Count("MonsterKilled"), 0);
}

TEST_F(GameManagerKills, PlayerDeathLeavesCorpsesAndNoPlayer) {
    Entity* player = Player(30, 40);
    game->KillPlayer(player);
    EXPECT_EQ(game->state.player, nullptr);
    // The feed is told by the kill itself and does not wait for the next HUD update, on which the
    // frame test at the end relies.
    EXPECT_TRUE(game->state.hudFeed.playerDead);
    EXPECT_EQ(player->deathState, 2);
    EXPECT_EQ(LastAnimation(), game->state.effectPictures[EffectPicture::PlayerDeath].Get());
    EXPECT_FALSE(game->state.animations.back().keepAsDecal);
    ASSERT_TRUE(game->effects.deathFlash.corpse);
    ASSERT_TRUE(game->effects.deathFlash.whiteCorpse);
    EXPECT_EQ(game->effects.deathFlash.corpse->y, 40);
    // The tenths give the three pictures on one spot a fixed order in y: the corpse at 40, the
    // white corpse at 40.1, the teleport at 40.2.
    EXPECT_FLOAT_EQ(game->effects.deathFlash.whiteCorpse->y, 40.1f);

    game->StartTeleport();
    EXPECT_EQ(LastAnimation(), game->state.effectPictures[EffectPicture::Teleport].Get());
    EXPECT_FLOAT_EQ(game->state.animations.back().wrap->y, 40.2f);
    EXPECT_TRUE(game->effects.deathFlash.flashing);
}

TEST_F(GameManagerKills, DeathWithoutCorpsePicturesAndTeleportWithoutCorpse) {
    // Each corpse lacks its animation in a different way: one picture is there but has no frames
    // to play, the other is not there at all.
    game->state.effectPictures[EffectPicture::PlayerCorpse] = Picture(0);   // a still picture is no animation
    game->state.effectPictures[EffectPicture::WhiteCorpse] = nullptr;
    Entity* player = Player(0, 0);
    game->KillPlayer(player);
    EXPECT_FALSE(game->effects.deathFlash.corpse);
    EXPECT_FALSE(game->effects.deathFlash.whiteCorpse);
    game->state.animations.clear();
    game->StartTeleport();
    EXPECT_TRUE(game->state.animations.empty()) << "no corpse to beam away";
    // The flash does not depend on the corpse, so the end of the level still gets it.
    EXPECT_TRUE(game->effects.deathFlash.flashing);
    game->KillPlayer(nullptr);
}

TEST_F(GameManagerKills, LaunchFlashesSitAtTheMuzzleByFacing) {
    Entity* hound = Monster(100, 200, Entity::HoundShooting);
    hound->look = Vector<float>(0, 1);   // "000"
    // The second argument chooses the side: 1 puts the flash 6 to the left of the hound and 0 puts
    // it 6 to the right.
    game->AddEnemyLaunchEffect(hound, 1);
    EXPECT_FLOAT_EQ(game->state.animations.back().wrap->x, 100 - 6);
    EXPECT_FLOAT_EQ(game->state.animations.back().wrap->y, 200 - 35 + 80);
    game->AddEnemyLaunchEffect(hound, 0);
    EXPECT_FLOAT_EQ(game->state.animations.back().wrap->x, 100 + 6);
    EXPECT_TRUE(game->state.animations.back().oriented);

    game->state.animations.clear();
    game->AddPlayerLaunchEffect();   // no player
    game->AddEnemyLaunchEffect(nullptr, 1);
    EXPECT_TRUE(game->state.animations.empty());
    Entity* player = Player(10, 10);
    player->look = Vector<float>(0, 1);
    game->AddPlayerLaunchEffect();
    ASSERT_EQ(game->state.animations.size(), 1u);
    // The player's flash takes -29 where the hound's took -35, with the same 80 added: 10 - 29 +
    // 80 = 61.
    EXPECT_FLOAT_EQ(game->state.animations.back().wrap->y, 10 - 29 + 80);
}

TEST_F(GameManagerKills, NukeFallsThreeSecondsThenKillsEveryMonsterAndFlashesSix) {
    Entity* player = Player(70, 80);
    player->hitPoints = 100;
    Entity* monsters[] = {Monster(0, 0), Monster(10, 0, Entity::HoundSimple), Monster(20, 0, Entity::FishThrowing)};
    game->state.nukeReady = true;
    game->state.missions.nuke = true;
    // The mission counts the nuke's victims on top of what is stored: 10 and the three monsters
    // make the 13 expected below.
    Vorn::g_registry->SetInt("/krellix/mission/nuke", 10);
    game->effects.nuke.time = 7;   // an earlier nuke of this level

    game->LaunchNuke();
    EXPECT_FALSE(game->state.nukeReady);
    EXPECT_EQ(game->effects.nuke.phase, 1);
    EXPECT_EQ(game->effects.nuke.position.x, 70);
    EXPECT_EQ(game->effects.nuke.time, 0) << "every nuke falls its full time";
    EXPECT_EQ(game->state.animations.size(), 1u) << "the launch flash";

    game->UpdateNuke(2.9f);
    EXPECT_EQ(game->effects.nuke.phase, 1);
    // The fall now stands at 3.1 s, beyond its 3 s. The flash starts its own time at 0 and does
    // not inherit the 0.1 s left over.
    game->UpdateNuke(0.2f);
    EXPECT_EQ(game->effects.nuke.phase, 2);
    EXPECT_EQ(game->effects.nuke.time, 0);
    // The nuke only takes the hit points and marks the damage kind. The deaths themselves come
    // later, which is why the log below holds no MonsterKilled.
    for (Entity* monster : monsters) {
        EXPECT_EQ(monster->hitPoints, 0);
        EXPECT_EQ(monster->lastDamageKind, 6) << "burnt: the single death";
    }
    EXPECT_EQ(player->hitPoints, 100);
    EXPECT_NE(player->lastDamageKind, 6);
    int counted = 0;
    Vorn::g_registry->TryGetInt("/krellix/mission/nuke", &counted);
    EXPECT_EQ(counted, 13);
    // The script's level clock is held for the length of the flash: this call comes as it begins,
    // the one with false as it ends.
    EXPECT_EQ(g_log, (std::vector<std::string>{"PauseLevelTick true"}));

    game->UpdateNuke(6.0f);
    EXPECT_EQ(game->effects.nuke.phase, 2) << "6 s are not beyond 6 s";
    game->UpdateNuke(0.01f);
    EXPECT_EQ(game->effects.nuke.phase, 0);
    EXPECT_EQ(g_log.back(), "PauseLevelTick false");
}

TEST_F(GameManagerKills, NukeNeedsAPlayer) {
    game->state.nukeReady = true;
    game->LaunchNuke();
    // A launch that cannot happen does not use up the nuke.
    EXPECT_TRUE(game->state.nukeReady);
    EXPECT_EQ(game->effects.nuke.phase, 0);
    EXPECT_TRUE(game->state.animations.empty());
}

TEST_F(GameManagerKills, SoundThrottlesRunDownEveryFrame) {
    game->state.biteSoundTimer = 0.1f;
    game->state.ricochetSoundTimer = 0.05f;
    // No nuke is under way here: the throttles run down in the same method whatever the phase.
    game->UpdateNuke(0.08f);
    EXPECT_NEAR(game->state.biteSoundTimer, 0.02f, 1e-6f);
    EXPECT_NEAR(game->state.ricochetSoundTimer, -0.03f, 1e-6f);
    game->UpdateNuke(0.08f);
    // A timer at or below zero is left alone. This one stopped at 0.05 - 0.08 = -0.03, and the
    // second call does not take it to -0.11.
    EXPECT_NEAR(game->state.ricochetSoundTimer, -0.03f, 1e-6f) << "no further once run out";
}

TEST_F(GameManagerKills, AnimationsStandStillForTheFirstThreeSecondsOfTheFlash) {
    game->AddAnimation(Picture(3).Get(), Vector<float>(), false);
    KrellixAI::AnimSurfWrap* wrap = game->state.animations.back().wrap.Get();
    game->effects.nuke.phase = 2;
    // Stepping the animations does not advance the nuke, so the test sets its time by hand. At 2.9
    // s they stand still, at 3.0 s they move again.
    game->effects.nuke.time = 2.9f;
    game->effects.UpdateAnimations(0.15f);
    EXPECT_EQ(wrap->GetFrameIndex(), 0);
    game->effects.nuke.time = 3.0f;
    game->effects.UpdateAnimations(0.15f);
    EXPECT_EQ(wrap->GetFrameIndex(), 1);
    // One long step takes the animation past its last frame, and the list drops it in the same
    // call.
    game->effects.UpdateAnimations(1.0f);
    EXPECT_TRUE(game->state.animations.empty()) << "ended and released";
    EXPECT_FALSE(game->state.decals.GetSlots()[0].picture) << "no decal without the flag";
}

TEST_F(GameManagerKills, FinishedAnimationLeavesItsLastFrameUnlessLowEnd) {
    // A scale other than 1 shows which parts of a mark are scaled: the position is, the frame's
    // own offset and its half size are not.
    KrellixAI::Renderable::s_gameScale = 2.0f;
    Vorn::SmartPtr<Vorn::Surface> burst = Picture(2);
    auto* frames = static_cast<Vorn::AnimatedSurface*>(burst.Get());
    frames->frames[1].x = 3;
    frames->frames[1].y = -4;
    game->AddAnimation(burst.Get(), Vector<float>(10, 20), true);
    game->effects.UpdateAnimations(0.15f);
    game->effects.UpdateAnimations(0.15f);
    ASSERT_TRUE(game->state.animations.empty());
    const KrellixAI::Decal& mark = game->state.decals.GetSlots()[0];
    EXPECT_EQ(mark.picture, frames->frames[1].surface.Get());
    // Frame offset, scaled position and half of the 8 pixel picture add up to the mark's middle: 3
    // + 20 + 4 = 27, and for y -4 + 40 + 4 = 40.
    EXPECT_FLOAT_EQ(mark.x, 3 + 2.0f * 10 + 8 / 2);
    EXPECT_FLOAT_EQ(mark.y, -4 + 2.0f * 20 + 8 / 2);
    EXPECT_EQ(mark.angle, 0);
    EXPECT_EQ(game->state.decals.GetCursor(), 1);

    game->effects.AddOrientedAnimation(burst.Get(), Vector<float>(), Vector<float>(0, 1), true);
    game->effects.UpdateAnimations(1.0f);
    EXPECT_EQ(game->state.decals.GetCursor(), 2);
    // The mark of an oriented animation may have any angle within a full turn, so only the range
    // is checked; the unoriented one above had exactly 0.
    EXPECT_GE(game->state.decals.GetSlots()[1].angle, 0.0f);
    EXPECT_LT(game->state.decals.GetSlots()[1].angle, 6.2832f);

    game->state.lowEnd = true;
    game->AddAnimation(burst.Get(), Vector<float>(), true);
    game->effects.UpdateAnimations(1.0f);
    EXPECT_TRUE(game->state.animations.empty());
    // The cursor moves by one for each mark left, so a cursor still at 2 proves that the third
    // animation left none.
    EXPECT_EQ(game->state.decals.GetCursor(), 2) << "a weak device keeps no marks";
}

// Counts a damaged save or a long session has driven to the end of the int range stay there.
TEST_F(GameManagerKills, CountsAtTheEndOfTheIntRangeStayThere) {
    game->state.stats->kills = INT_MAX;
    // One more kill would overflow the int and turn the count negative, so it has to stop at the
    // top.
    game->KillMonster(Monster(0, 0));
    EXPECT_EQ(game->state.stats->kills, INT_MAX);

    Monster(10, 0);
    Monster(20, 0);
    game->state.missions.nuke = true;
    Vorn::g_registry->SetInt("/krellix/mission/nuke", INT_MAX - 1);
    game->effects.nuke.phase = 1;
    // The fall is already at 3 s, so the next 0.1 s sets off the explosion, where the victims are
    // added to a count with room for just one more.
    game->effects.nuke.time = 3;
    game->UpdateNuke(0.1f);
    ASSERT_EQ(game->effects.nuke.phase, 2);
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/nuke"), INT_MAX - 1) << "past 500: accomplished, not stored";
}

// The level's own frame with its HUD: the world's step kills the player after the HUD's update, and the drawing of
// that frame already shows the death (the vignette in full), as every frame after it does.
class PlayerDeathFrame : public CoreLevel {
protected:
    void SetUp() override {
        CoreLevel::SetUp();
        // Every tutorial page seen: none pauses the frame.
        for (bool& shown : game->guide.shown)
            shown = true;
        // A real HUD reading the level's own feed takes the place of a recording one, since the
        // test is about what the HUD shows.
        game->state.owned.hud = new Hud(&game->state.hudFeed);
        game->state.hud = game->state.owned.hud.Get();
    }
    void TearDown() override {
        // The plain pointer is cleared before its owner lets the HUD go, so that the state never
        // points to a deleted one.
        game->state.hud = nullptr;
        game->state.owned.hud = nullptr;
        CoreLevel::TearDown();
    }
};

TEST_F(PlayerDeathFrame, TheFrameOfTheKillIsDrawnWithTheDeath) {
    const Hud& hud = *game->state.owned.hud;
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    ASSERT_EQ(Run("function Tick() EntityManager:GrimReaper() end"), "");   // the game's step, as far as deaths go
    // Without hit points from the start, the player is taken by the first reaping, inside the
    // first fixed step.
    Player(0, 0)->hitPoints = 0;
    // 0.02 s is more than 1/60 and less than 2/60, so exactly one step runs. It comes after the
    // HUD's update in the frame, which therefore still saw a living player.
    game->Update(0.02f);   // one fixed step
    ASSERT_EQ(game->state.player, nullptr) << "the step's grim reaper killed the player";
    EXPECT_FALSE(hud.IsPlayerDeadShown()) << "the HUD's update came before the step";
    // Only the overlay is drawn between the two checks, so it is the drawing that carries the
    // death from the feed to the HUD.
    game->RenderOverlay(target.Get());
    EXPECT_TRUE(hud.IsPlayerDeadShown()) << "the frame of the kill";
    game->Update(0.02f);
    game->RenderOverlay(target.Get());
    EXPECT_TRUE(hud.IsPlayerDeadShown()) << "and every frame after it";
}
