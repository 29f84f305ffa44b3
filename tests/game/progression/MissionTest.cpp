// Missions: the three slots, their refill from the order, accomplishing, persistence and the Lua class.

#include "game/level/GameManager.h"
#include "game/progression/Mission.h"
#include "game/progression/MissionCatalogue.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace KrellixAI;

namespace {

using KrellixAI::Mission;
namespace Catalogue = KrellixAI::MissionCatalogue;

// Follows missions through their whole cycle on a test registry: Load restores or fills three
// slots, Accomplish marks a slot done, and Generate puts the next entry of the catalogue's order
// into the done slots. A cursor holds the index of the next entry to hand out and is stored beside
// the slot types. The tests read slots, done flags and cursor back after each step, through C++
// and through Lua, and compare them with the catalogue type numbers named here.
constexpr int kCollectMonsterCash = 0;
constexpr int kPlayWithBothAimings = 89;
constexpr int kPlayWithBothVPad = 2;
constexpr int kKill100SMG = 43;
constexpr int kSurvival10 = 70;

class MissionTest : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        missions = new Mission();
    }
    void TearDown() override {
        missions = nullptr;
        Fixture::TearDown();
    }
    // Slots are numbered from 0 in these calls, but from 1 in the registry keys and in what the
    // banners are told.
    std::vector<int> Slots() const {
        return {missions->GetSlotType(0), missions->GetSlotType(1), missions->GetSlotType(2)};
    }
    std::vector<bool> Done() const {
        return {missions->IsSlotDone(0), missions->IsSlotDone(1), missions->IsSlotDone(2)};
    }

    Vorn::SmartPtr<Mission> missions;
};

// Eight of the 101 types are not in the order, which leaves 93. Collecting the entries in a set
// shows that none is offered twice.
TEST_F(MissionTest, TheCatalogueHas101NamedTypesAndAnOrderOf93DistinctOnes) {
    EXPECT_STREQ(Catalogue::TypeName(0), "CollectMonsterCash");
    EXPECT_STREQ(Catalogue::TypeName(23), "Gauss5Multikill");
    EXPECT_STREQ(Catalogue::TypeName(100), "MissionEnd3");
    EXPECT_EQ(Catalogue::TypeName(101), nullptr);
    std::set<int> offered;
    for (int i = 0; i < Catalogue::kOrderLength; ++i)
        offered.insert(Catalogue::OrderEntry(i));
    EXPECT_EQ(offered.size(), 93u);
    for (int never : {3, 6, 7, 11, 12, 13, 17, 88})
        EXPECT_EQ(offered.count(never), 0u) << never;
    EXPECT_EQ(Catalogue::OrderEntry(89), kSurvival10);
    // An index outside the order, at either end, gives the empty-slot value instead of reading
    // past the table.
    EXPECT_EQ(Catalogue::OrderEntry(93), Catalogue::kEmptySlot);
    EXPECT_EQ(Catalogue::OrderEntry(-1), Catalogue::kEmptySlot);
}

// With an empty registry the slots take order entries 0, 1 and 2, so the cursor ends at 3. Load
// writes the result back at once.
TEST_F(MissionTest, AFirstStartOffersTheFirstThreeMissionsAndWritesAllFourKeys) {
    missions->Load();
    EXPECT_EQ(Slots(), (std::vector<int>{kCollectMonsterCash, kPlayWithBothAimings, kPlayWithBothVPad}));
    EXPECT_EQ(missions->GetCursor(), 3);
    EXPECT_EQ(RegistryInt(Mission::kCursorPath), 3);
    EXPECT_EQ(RegistryInt("/krellix/mission/1"), kCollectMonsterCash);
    EXPECT_EQ(RegistryInt("/krellix/mission/2"), kPlayWithBothAimings);
    EXPECT_EQ(RegistryInt("/krellix/mission/3"), kPlayWithBothVPad);
}

// Accomplish just marks the slot; its type stays until Generate. Entry 3 of the order, type 43,
// then goes into the middle slot and the cursor moves to 4, while the unfinished missions keep
// their places.
TEST_F(MissionTest, GenerateReplacesOnlyTheAccomplishedSlotWithTheNextEntry) {
    missions->Load();
    missions->Accomplish(kPlayWithBothAimings);
    EXPECT_EQ(Done(), (std::vector<bool>{false, true, false}));
    missions->Generate();
    EXPECT_EQ(Slots(), (std::vector<int>{kCollectMonsterCash, kKill100SMG, kPlayWithBothVPad}));
    EXPECT_EQ(Done(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(missions->GetCursor(), 4);
    EXPECT_EQ(RegistryInt("/krellix/mission/2"), kKill100SMG);
}

// The first Accomplish happens before a game exists, so it marks the slot without an announcement.
// Repeating it during play announces slot 3 even though it is already done. A type in no slot, or
// the empty-slot value, announces nothing.
TEST_F(MissionTest, AccomplishingShowsTheSlotsBannerOnlyDuringPlay) {
    missions->Load();
    missions->Accomplish(kPlayWithBothVPad);
    EXPECT_TRUE(missions->IsSlotDone(2));
    Services services;
    services.missions = missions.Get();
    ProgressionTest::StandInHud hud;
    Vorn::SmartPtr<GameManager> game = new GameManager(services);
    game->state.hud = &hud;
    missions->Accomplish(kPlayWithBothVPad);
    EXPECT_EQ(game->state.hudFeed.missionsAccomplished, (std::vector<int>{3}));
    missions->Accomplish(kKill100SMG);   // in no slot
    missions->Accomplish(Catalogue::kEmptySlot);
    EXPECT_EQ(game->state.hudFeed.missionsAccomplished, (std::vector<int>{3}));
    // AccomplishNext takes the first slot that is not yet done, here slot 1, since only slot 3 was
    // finished.
    missions->AccomplishNext();
    EXPECT_EQ(game->state.hudFeed.missionsAccomplished, (std::vector<int>{3, 1}));
    EXPECT_EQ(Done(), (std::vector<bool>{true, false, true}));
}

TEST_F(MissionTest, AccomplishingAnnouncesToTheHandedInBannerUntilItIsTakenOut) {
    struct Banner : KrellixAI::MissionBanner {
        void ShowMissionAccomplished(int slot) override { slots.push_back(slot); }
        std::vector<int> slots;
    } banner;
    missions->Load();
    missions->SetBanner(&banner);
    missions->Accomplish(kPlayWithBothVPad);
    missions->Accomplish(kCollectMonsterCash);
    EXPECT_EQ(banner.slots, (std::vector<int>{3, 1}));
    // The banner is a local of this test while the missions live until TearDown, so it has to be
    // taken out before the test returns. Slot 2 is still marked done below, just without an
    // announcement.
    missions->SetBanner(nullptr);
    missions->AccomplishNext();
    EXPECT_EQ(banner.slots, (std::vector<int>{3, 1}));
    EXPECT_EQ(Done(), (std::vector<bool>{true, true, true}));
}

// Active means that the type sits in a slot and that slot is not done.
TEST_F(MissionTest, IsTypeActiveIsFalseForADoneMissionAndForOneInNoSlot) {
    missions->Load();
    EXPECT_TRUE(missions->IsTypeActive(kCollectMonsterCash));
    missions->Accomplish(kCollectMonsterCash);
    EXPECT_FALSE(missions->IsTypeActive(kCollectMonsterCash));
    EXPECT_FALSE(missions->IsTypeActive(kKill100SMG));
}

// Slot types and the cursor are stored, but done flags are not, so a mission finished just before
// a restart has to be finished again.
TEST_F(MissionTest, AfterARestartAnAccomplishedButUnreplacedMissionIsActiveAgain) {
    missions->Load();
    missions->Accomplish(kCollectMonsterCash);
    // Released first, because a plain assignment would build the new object while the old one was
    // still alive.
    missions = nullptr;
    missions = new Mission();
    missions->Load();
    EXPECT_EQ(Slots(), (std::vector<int>{kCollectMonsterCash, kPlayWithBothAimings, kPlayWithBothVPad}));
    EXPECT_TRUE(missions->IsTypeActive(kCollectMonsterCash));
    EXPECT_EQ(missions->GetCursor(), 3);
}

// Starting at cursor 89 with no stored slots, Load takes entries 89 to 91: types 70, 98 and 99.
// The first round replaces 70 with 100 and uses up the order at cursor 93; the later rounds find
// nothing to put in, so a done closing mission keeps its slot.
TEST_F(MissionTest, AfterTheNinetiethEntryTheClosingMissionsComeAndStay) {
    Vorn::g_registry->SetInt(Mission::kCursorPath, 89);
    missions->Load();
    EXPECT_EQ(Slots(), (std::vector<int>{kSurvival10, 98, 99}));
    for (int round = 0; round < 3; ++round) {
        missions->Accomplish(missions->GetSlotType(0));
        missions->Generate();
    }
    EXPECT_EQ(Slots(), (std::vector<int>{100, 98, 99}));
    EXPECT_EQ(missions->GetCursor(), Catalogue::kOrderLength);
    // Past the end of the order nothing is read beyond it: the closing missions stay where they are.
    missions->Accomplish(98);
    missions->Accomplish(100);
    missions->Generate();
    EXPECT_EQ(Slots(), (std::vector<int>{100, 98, 99}));
    EXPECT_EQ(missions->GetCursor(), Catalogue::kOrderLength);
}

// A cursor of -7 restarts at 0 and one of 1000 is clamped to the end of the order. Slot types 5000
// and -3 count as empty and are refilled. Type 12 is kept, as it is a valid type even though the
// order does not offer it; with the cursor at the end, the other two slots stay at 101, the empty
// value.
TEST_F(MissionTest, DamagedSavedValuesAreRefilledOrClamped) {
    struct Case {
        int cursor;
        int slot1;
        std::vector<int> slots;
        int cursorAfter;
    } cases[] = {
        {-7, 5000, {kCollectMonsterCash, kPlayWithBothAimings, kPlayWithBothVPad}, 3},
        {1000, 12, {12, 101, 101}, Catalogue::kOrderLength},
        {0, -3, {kCollectMonsterCash, kPlayWithBothAimings, kPlayWithBothVPad}, 3},
    };
    for (const Case& c : cases) {
        // Each case needs a new registry, or the keys written by the Load before it would fill
        // slots 2 and 3.
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_registry->SetInt(Mission::kCursorPath, c.cursor);
        Vorn::g_registry->SetInt("/krellix/mission/1", c.slot1);
        missions->Load();
        EXPECT_EQ(Slots(), c.slots) << c.cursor << " " << c.slot1;
        EXPECT_EQ(missions->GetCursor(), c.cursorAfter);
    }
}

TEST_F(MissionTest, TheLuaClassReadsAndRefillsTheSlots) {
    missions->Load();
    Vorn::SmartPtr<Vorn::Lua> lua = NewScriptState();
    Mission::RegisterLua(missions.Get(), lua.Get());
    EXPECT_EQ(Eval(lua.Get(), "MissionType.Gauss5Multikill"), "23");
    EXPECT_EQ(Eval(lua.Get(), "MissionType.MissionEnd3"), "100");
    EXPECT_EQ(Eval(lua.Get(), "Mission:IsActive(MissionType.PlayWithBothVPad)"), "true");
    // A fractional type is cut to a whole number, so 2.7 still means type 2.
    Run(lua.Get(), "Mission:Accomplished(MissionType.PlayWithBothVPad + 0.7)");
    EXPECT_EQ(Eval(lua.Get(), "Mission:IsActive(MissionType.PlayWithBothVPad)"), "false");
    EXPECT_EQ(Eval(lua.Get(), "table.concat({Mission:GetMissions()}, ',')"), "0,89,2");
    EXPECT_EQ(Eval(lua.Get(), "tostring(select(1, Mission:GetDone())) .. ',' .. tostring(select(3, Mission:GetDone()))"),
              "false,true");
    Run(lua.Get(), "Mission:Generate()");
    EXPECT_EQ(Eval(lua.Get(), "table.concat({Mission:GetMissions()}, ',')"), "0,89,43");
    Run(lua.Get(), "Mission:Reset()");
    EXPECT_EQ(Eval(lua.Get(), "table.concat({Mission:GetMissions()}, ',')"), "101,101,101");
    // GetDone returns three values; the inner brackets keep just the first.
    EXPECT_EQ(Eval(lua.Get(), "select('#', Mission:GetDone()) == 3 and not (Mission:GetDone())"), "true");
    // Reset writes nothing; the next Generate starts the order again and stores it.
    EXPECT_EQ(RegistryInt(Mission::kCursorPath), 4);
    Run(lua.Get(), "Mission:Generate()");
    // Entries 0 to 2 have been handed out again, so the stored cursor drops from 4 to 3.
    EXPECT_EQ(RegistryInt(Mission::kCursorPath), 3);
    EXPECT_NE(RunFailing(lua.Get(), "Mission:IsActive('x')").find("number expected"), std::string::npos);
}

} // namespace
