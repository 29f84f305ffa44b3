// The pause page's ammunition button in the real first story level, on a screen of two resolution classes: it
// reads BUY AMMO and buys a pack for a weapon whose ammunition the shop sells (the shotgun, bought in the shop), and
// reads NO AMMO SOLD and changes nothing for a gun found on the map that the shop sells no ammunition for (the SMG
// of the second level's pickup), as it does for the pistol, which never runs out.
//
// The run uses the application folder whose main menu starts the first story level at once (StoryRun.h), from a
// save with the shotgun bought and cash to spend. The SMG is picked up through the game's own pickup call, and each
// weapon in turn is taken in hand and the game paused with escape; with the page up, the console's "dump" gives the
// button's place and its label's width on one line (the words differ in length), the level's script prints the
// cash and the weapon's spare rounds before and after the button is pressed, and escape goes back to play. The
// button's place comes from a first run's dump: every visit shows the same page.

#include "tests/apps/zentarok/StoryRun.h"

#include <sstream>

namespace {

using namespace ZentarokTest;

const char* const kHoldTheWaves[] = {"LevelPaused=true"};

constexpr int kFirstVisit = 800;
constexpr int kVisitFrames = 150;
const std::string kPrintAmmo =
    "lua local w=CurrentWeapon().id print('AMMO',w,Shop:GetCash(),Arsenal.state[w].ammo)";

// The weapons in hand, in the order of the visits: the found SMG is taken in hand as the pickup takes it; the next
// carried weapon after it is the bought shotgun, and after that, round again, the pistol.
const char* const kInHand[] = {"PickupWeapon(PickupType.SMG)", "NextBoughtWeapon()", "NextBoughtWeapon()"};
const char* const kWeapons[] = {"smg", "shotgun", "pistol"};

// A pause page as its dump shows it.
struct Page {
    bool shown = false;
    int x = 0, y = 0, w = 0, h = 0;   // the button
    int labelWidth = 0;               // the width of the label's words on one line
};

// The cash and the spare rounds of the weapon in hand, as the script printed them.
struct Purse {
    std::string weapon;
    int cash = 0, rounds = 0;
};

class PauseAmmo : public StoryRun, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // The first story level from a save with the shotgun bought (shop item 7) and 1000 of cash.
    static std::string Save() {
        std::string save = StartingSave(false);
        const std::string end = "</node></registry>";
        save.insert(save.rfind(end), "<key name=\"cash\" type=\"int\">1000</key>"
                                     "<node name=\"shop\"><key name=\"7\" type=\"int\">1</key></node>");
        return save;
    }

    // The input of the visits, up to the given number, tapping the button at (x, y) when tap is set.
    static std::string Visits(const ScreenSize& screen, int visits, bool tap, int x = 0, int y = 0) {
        std::string input = ToTheLevel(screen, kHoldTheWaves);
        auto key = [&](int frame, const char* name) {
            input += std::to_string(frame) + " keydown " + name + "\n" + std::to_string(frame) + " keyup " + name + "\n";
        };
        for (int visit = 0; visit < visits; ++visit) {
            const int at = kFirstVisit + visit * kVisitFrames;
            input += ConsoleLine(at, std::string("lua ") + kInHand[visit]);
            key(at + 20, "escape");
            input += ConsoleSession(at + 40, {"dump", kPrintAmmo});
            if (tap) {
                const std::string place = " 3 " + std::to_string(x) + " " + std::to_string(y) + "\n";
                input += std::to_string(at + 80) + " touchdown" + place + std::to_string(at + 81) + " touchup" + place;
            }
            input += ConsoleLine(at + 100, kPrintAmmo);
            key(at + 130, "escape");
        }
        return input;
    }

    int Play(const std::string& input, int frames) {
        WriteSave(0, Save());
        WriteFile("input.txt", input);
        return Run({program}, {"VORN_PLATFORM=headless", GetParam().Setting(), "VORN_FRAMES=" + std::to_string(frames),
                               "VORN_INPUT=" + dir + "/input.txt"});
    }

    // The pause page of each dump, in order.
    std::vector<Page> Pages() {
        std::vector<Page> pages;
        for (std::istringstream& fields : Printed("LAYOUT")) {
            std::string group, name, kind;
            int shown = 0, x = 0, y = 0, w = 0, h = 0, inkX = 0, ink = 0, natural = 0;
            if (!(fields >> group >> name) || group == "BEGIN" || group == "END" || group != "ingame")
                continue;
            if (name == "page_pause") {
                pages.emplace_back();
                pages.back().shown = fields >> shown && shown != 0;
            } else if (pages.empty()) {
                continue;
            } else if (name == "btn_ammo" && fields >> shown >> x >> y >> w >> h) {
                pages.back().x = x;
                pages.back().y = y;
                pages.back().w = w;
                pages.back().h = h;
            } else if (name == "lbl_ammo" && fields >> shown >> x >> y >> w >> h >> kind >> inkX >> ink >> natural) {
                pages.back().labelWidth = natural;
            }
        }
        return pages;
    }

    std::vector<Purse> Purses() {
        std::vector<Purse> purses;
        for (std::istringstream& fields : Printed("AMMO")) {
            Purse p;
            if (fields >> p.weapon >> p.cash >> p.rounds)
                purses.push_back(p);
        }
        return purses;
    }
};

TEST_P(PauseAmmo, TheButtonBuysWhereAmmunitionIsSoldAndSaysNoneIsSoldForAFoundGun) {
    const ScreenSize& screen = GetParam();
    // Where the button stands on this screen.
    ASSERT_EQ(Play(Visits(screen, 1, false), kFirstVisit + 60), 0) << Output();
    std::vector<Page> first = Pages();
    ASSERT_EQ(first.size(), 1u) << Output();
    ASSERT_TRUE(first[0].shown) << "the pause page\n" << Output();
    ASSERT_GT(first[0].w, 0);
    const int x = first[0].x + first[0].w / 2, y = first[0].y + first[0].h / 2;

    ASSERT_EQ(Play(Visits(screen, 3, true, x, y), kFirstVisit + 3 * kVisitFrames), 0) << Output();
    std::vector<Page> pages = Pages();
    std::vector<Purse> purses = Purses();
    ASSERT_EQ(pages.size(), 3u) << Output();
    ASSERT_EQ(purses.size(), 6u) << Output();
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(kWeapons[visit]);
        EXPECT_TRUE(pages[visit].shown);
        EXPECT_EQ(purses[2 * visit].weapon, kWeapons[visit]);
        EXPECT_EQ(purses[2 * visit + 1].weapon, kWeapons[visit]);
    }
    const Page &found = pages[0], &bought = pages[1], &pistol = pages[2];
    EXPECT_EQ(found.labelWidth, pistol.labelWidth) << "NO AMMO SOLD, as for the pistol";
    EXPECT_LT(bought.labelWidth, pistol.labelWidth) << "BUY AMMO, shorter than NO AMMO SOLD";
    EXPECT_GT(bought.labelWidth, 0);

    // Pressed for the found gun and the pistol: nothing changes. For the shotgun: a pack of 18 for 60.
    const Purse &foundBefore = purses[0], &foundAfter = purses[1];
    EXPECT_EQ(foundAfter.cash, foundBefore.cash);
    EXPECT_EQ(foundAfter.rounds, foundBefore.rounds);
    const Purse &boughtBefore = purses[2], &boughtAfter = purses[3];
    EXPECT_EQ(boughtAfter.cash, boughtBefore.cash - 60);
    EXPECT_EQ(boughtAfter.rounds, boughtBefore.rounds + 18);
    const Purse &pistolBefore = purses[4], &pistolAfter = purses[5];
    EXPECT_EQ(pistolAfter.cash, pistolBefore.cash);
    EXPECT_EQ(pistolAfter.rounds, -1);
}

std::string ScreenName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(TwoScreenClasses, PauseAmmo,
                         ::testing::Values(ScreenSize{480, 320, 1.0f}, ScreenSize{1024, 600, 2.0f}), ScreenName);

} // namespace
