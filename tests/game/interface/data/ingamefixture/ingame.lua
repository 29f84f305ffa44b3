-- A small in-game menu for the tests (the game's own is content/data/menu/ingame.lua): a pause page whose
-- button resumes the game, a perk page with two perks, and a record of every call the game makes into it.

require('menu/layout.lua')
screen:GetControl('root'):InsertFromXml('ingamefixture/ingame.xml')
for _, panel in ipairs({ 'panel', 'perk_panel' }) do
    Layout.Panel(panel, 292, 160, 440, 230)
end

calls = {}
local function Log(text) calls[#calls + 1] = text end
function Calls() return table.concat(calls, ';') end

pmCount = 0
perkPending, nukeAvailable = nil, nil
page = nil

local function Show(name)
    page = name
    screen:GetControl('pause'):SetVisibility(name == 'pause')
    screen:GetControl('PerkArea'):SetVisibility(name == 'perks')
end

local function Hit(x, y, left, top) return x >= left and x < left + 140 and y >= top and y < top + 56 end

function PM(perk, nuke)
    pmCount = pmCount + 1
    perkPending, nukeAvailable = perk, nuke
end
function StartPauseMenu() Log('pause') Show('pause') end
function StartPerkMenu() Log('perk') Show('perks') end
function StartTutorial(p) Log('tutorial ' .. p) end
function StartStoryTutorial(name) Log('story ' .. name) end
function StartSummary(level, seconds, kills, best, score, died)
    Log(string.format('summary %d %d %d %d %d %s', level, seconds, kills, best, score, tostring(died)))
end
function SetXperiaTutorialVisible(visible) Log('xperia ' .. tostring(visible)) end
function CheckMissionData(t) return 1, 0, 'mission ' .. t end

function Screen:OnTouchDown(x, y, id)
    if page == 'pause' then
        if Hit(x, y, 442, 290) then
            Show(nil)
            -- A waiting perk choice comes first; otherwise play goes on.
            if perkPending then callback:PerkMenu() else callback:StopPerkMenu() end
        end
        return true
    elseif page == 'perks' then
        local perk = Hit(x, y, 322, 290) and Perk.Runner1 or Hit(x, y, 562, 290) and Perk.Greed or nil
        if perk then
            callback:PerkSelected(perk)
            Log('chose ' .. perk)
            Show(nil)
            callback:StopPerkMenu()
        end
        return true
    end
    return false
end
