// The game's own in-game menu (menu/ingame.lua) at each screen size with the fonts of its art set: every word a
// button of it can show (each perk's name at each tier, the pause page's switches, the summary's ways on) fits
// its plate on one line, so none wraps a part of itself under the plate. The menu offers three perks at random,
// so a run of the game shows only some of them; here each is put on a plate in turn.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/system/Lua.h"
#include "game/shell/KrellixAIApplication.h"
#include "game/interface/Hud.h"
#include "game/interface/MenuInGame.h"
#include "game/progression/Stats.h"

#include <string>

using namespace KrellixAI;

namespace {

struct ScreenSize {
    const char* artSet;
    int width, height;
};

class MenuLabels : public InterfaceTest::InterfaceFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        // The art set's fonts in front of the content's own.
        Vorn::Mount(new InterfaceTest::StackedFolderMount(INTERFACE_CONTENT_DIR));
        Vorn::Mount(new InterfaceTest::StackedFolderMount(INTERFACE_GENERATED_DIR));
        Vorn::Mount(new InterfaceTest::StackedFolderMount(std::string(INTERFACE_ART_SETS_DIR) + "art-" +
                                                          GetParam().artSet + "/"));
        app = KrellixAI::KrellixAIApplication::Create();
        app->SetDisplaySize(GetParam().width, GetParam().height);
        game->state.stats = new KrellixAI::Stats();
        hud = new KrellixAI::Hud(&game->state.hudFeed);
        menu = new KrellixAI::MenuInGame("menu/ingame.lua", app.Get(), game.Get());
    }
    void TearDown() override {
        menu = nullptr;
        hud = nullptr;
        app = nullptr;
        InterfaceFixture::TearDown();
    }

    // The words that do not fit, each with its width and its plate's, given Lua code that sets and measures them.
    std::string Misfits(const std::string& code) {
        return InterfaceTest::RunForText(menu->GetLua()->GetState(), code);
    }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
    Vorn::SmartPtr<KrellixAI::Hud> hud;
    Vorn::SmartPtr<KrellixAI::MenuInGame> menu;
};

// Fit(button, words...) in the menu's state: each text on the button's label, measured on one line against its
// plate.
const char* const kFit = R"(
    local misfits = {}
    local function Fit(button, ...)
        local label, plate = screen:GetControl('lbl_' .. button), screen:GetControl('btn_' .. button)
        for _, words in ipairs({ ... }) do
            label:SetText(words)
            if label:GetTextWidth() > plate:GetWidth() then
                misfits[#misfits + 1] = words .. ' ' .. label:GetTextWidth() .. '>' .. plate:GetWidth()
            end
        end
    end
)";

TEST_P(MenuLabels, EveryPerkNameFitsItsPlate) {
    EXPECT_EQ(Misfits(std::string(kFit) + R"(
        for _, entry in ipairs(Perks.list) do
            for tier = 1, #entry[1] do
                Fit('perk0', #entry[1] > 1 and entry[2] .. ' ' .. tier or entry[2])
            end
        end
        return table.concat(misfits, ', '))"),
              "");
}

TEST_P(MenuLabels, ThePauseAndSummaryButtonsFitTheirPlatesWhateverTheySay) {
    EXPECT_EQ(Misfits(std::string(kFit) + R"(
        Fit('sound', 'SOUND: ON', 'SOUND: OFF')
        Fit('pads', 'PADS: FIXED', 'PADS: FLOATING')
        Fit('ammo', 'BUY AMMO', 'NO AMMO SOLD')
        Fit('quit', 'QUIT TO MENU')
        Fit('next', 'NEXT LEVEL', 'THE END', 'CREDITS')
        Fit('again', 'RESTART', 'TRY AGAIN')
        Fit('menu', 'MAIN MENU')
        Fit('tutorial_ok', 'GOT IT')
        Fit('perk_later', 'LATER')
        return table.concat(misfits, ', '))"),
              "");
}

// The perk page puts each offer's note beside its plate. Whatever perk is offered, its note stays between the
// HUD's side columns (the nuke stands at the right edge beside the page's rows) and within its row, so no note
// runs into the one under it.
TEST_P(MenuLabels, EveryPerkNoteStaysBetweenTheHudsSideColumnsAndWithinItsRow) {
    EXPECT_EQ(Misfits(R"(
        local misfits = {}
        -- The HUD's level-up icon ends 45 scale-1 pixels from the left edge; the nuke starts 44 from the right.
        local LEVEL_UP_RIGHT, NUKE_LEFT = 45 * Layout.scale, Layout.width - 44 * Layout.scale
        local offer = Perks.Offer
        for index, entry in ipairs(Perks.list) do
            local o = { index = index, id = 0, name = entry[2], text = entry[3] }
            Perks.Offer = function() return { o, o, o } end
            StartPerkMenu()
            for k = 0, 2 do
                local note, plate = screen:GetControl('perk_note' .. k), screen:GetControl('btn_perk' .. k)
                local right = note:GetX() + math.min(note:GetTextWidth(), note:GetWidth())
                if note:GetX() < LEVEL_UP_RIGHT or right > NUKE_LEFT then
                    misfits[#misfits + 1] = entry[3] .. ' x ' .. note:GetX() .. '..' .. right
                end
                if note:GetHeight() > plate:GetHeight() then
                    misfits[#misfits + 1] = entry[3] .. ' h ' .. note:GetHeight() .. '>' .. plate:GetHeight()
                end
            end
        end
        Perks.Offer = offer
        return table.concat(misfits, ', '))"),
              "");
}

std::string SizeName(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, MenuLabels,
                         ::testing::Values(ScreenSize{"normal", 480, 320}, ScreenSize{"android", 800, 480},
                                           ScreenSize{"retina", 1024, 600}, ScreenSize{"retina", 1280, 800}),
                         SizeName);

} // namespace
