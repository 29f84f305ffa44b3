// The real first story level won with orbs lying by the player: the world runs on under the summary for its delay,
// and the pickups with it, so the orbs are pulled in and taken while the summary shows.
//
// The run uses the application folder whose main menu starts the first story level at once (StoryRun.h). Lines of
// Lua typed into the developer console hold the level's waves back and have the level's script state print, whenever
// it changes, how many magic orbs lie on the map and whether the level has ended, with the number of fixed steps run
// so far; steps run only while the world runs.

#include "tests/apps/zentarok/StoryRun.h"

#include <sstream>

namespace {

using namespace ZentarokTest;

const char* const kWatchLines[] = {
    "LevelPaused=true",
    "local t=Tick local n=0 local seen function Tick() t() n=n+1 local c=0 local it=PickupManager:GetIterator() "
    "local p=it:GetNext() while p do if p:GetType()==PickupType.MagicOrb then c=c+1 end p=it:GetNext() end "
    "local s=c..'/'..tostring(Ended==true) if not (s==seen) then seen=s print('ORBS',n,c,tostring(Ended==true)) end "
    "end",
};

struct Orbs {
    int step;
    int count;
    std::string ended;
};

class SummaryPickups : public StoryRun {
protected:
    std::vector<Orbs> Changes() {
        std::vector<Orbs> changes;
        for (std::istringstream& fields : Printed("ORBS")) {
            Orbs orbs;
            if (fields >> orbs.step >> orbs.count >> orbs.ended)
                changes.push_back(orbs);
        }
        return changes;
    }
};

TEST_F(SummaryPickups, TheOrbsByThePlayerAreTakenUnderTheWonLevelsSummary) {
    const ScreenSize screen{800, 480, 1.5f};
    std::string input = ToTheLevel(screen, kWatchLines);
    // Three orbs 20 to 40 units east of the player, inside the magnet's reach, and the level won at once.
    input += ConsoleLine(900, "lua local x,y=Player:GetPos() for i=1,3 do "
                              "PickupManager:Add(x+10+10*i,y,PickupType.MagicOrb,10) end GameWon()");
    ASSERT_EQ(Play(screen, input, 1100), 0) << Output();

    const std::vector<Orbs> changes = Changes();
    ASSERT_GE(changes.size(), 3u) << Output();
    EXPECT_EQ(changes[0].count, 0) << "no orb in play before";
    EXPECT_EQ(changes[0].ended, "false");
    EXPECT_EQ(changes[1].count, 3) << "the orbs lie there as the summary opens";
    EXPECT_EQ(changes[1].ended, "true");
    EXPECT_EQ(changes.back().count, 0) << "and are taken under it";
    EXPECT_EQ(changes.back().ended, "true");
    EXPECT_LE(changes.back().step - changes[1].step, 60) << "well within the summary's delay of 2 s";
}

} // namespace
