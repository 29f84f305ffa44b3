-- The main menu. Pages (main, survival maps, shop, options, help) are built from menu/mainmenu.xml and shown one
-- at a time; a button is its plate "btn_<name>" with the label "lbl_<name>" over it, and a tap is a press and a
-- release on the same plate.
--
-- The script decides the rules the program leaves to it: the story starts at level 1 and "continue" goes on at
-- the level kept in "/krellix/storyreached" (1 when missing); story level n plays "maps/WW_LL.xml" (world WW of
-- twenty levels, level LL in it; 61 is the bonus level "maps/04_01.xml"), the four
-- survival maps are story level 0. Sound is on at 1 and off at 0 ("/krellix/settings/sound").

require('menu/buttons.lua')
screen:GetControl('root'):InsertFromXml('menu/mainmenu.xml')

local pages = { 'page_main', 'page_survival', 'page_shop', 'page_options', 'page_help' }
local current = 'page_main'

local survivalMaps = {
    moon = 'maps/surv_moon.xml',
    mars = 'maps/surv_mars.xml',
    ship = 'maps/surv_ship.xml',
    ice = 'maps/surv_ice.xml',
}

local function ShowPage(name)
    for _, page in ipairs(pages) do
        screen:GetControl(page):SetVisibility(page == name)
    end
    current = name
end

local function StoryMap(level)
    return string.format('maps/%02d_%02d.xml', math.floor((level - 1) / 20) + 1, (level - 1) % 20 + 1)
end

local function StartStory(level)
    registry:Set('/internal/storylevel', level)
    callback:StartGame(StoryMap(level))
end

local function StartSurvival(map)
    registry:Set('/internal/storylevel', 0)
    callback:StartGame(map)
end

local function OnOff(value)
    if value then return 'ON' end
    return 'OFF'
end

local function UpdateOptionTexts()
    local sound = registry:Get('/krellix/settings/sound')
    screen:GetControl('lbl_sound'):SetText('SOUND: ' .. OnOff(sound ~= nil and sound ~= 0))
    screen:GetControl('lbl_autoaim'):SetText('AUTO-AIM: ' .. OnOff(registry:Get('/krellix/settings/autoaim') == true))
    screen:GetControl('lbl_vibra'):SetText('VIBRATION: ' .. OnOff(registry:Get('/krellix/settings/vibra') == true))
end

local function UpdateShopTexts()
    screen:GetControl('shop_cash'):SetText('CASH: ' .. tostring(registry:Get('/krellix/cash') or 0))
end

local actions = {
    start = function() StartStory(1) end,
    continue = function() StartStory(registry:Get('/krellix/storyreached') or 1) end,
    survival = function() ShowPage('page_survival') end,
    shop = function() UpdateShopTexts() ShowPage('page_shop') end,
    options = function() UpdateOptionTexts() ShowPage('page_options') end,
    help = function() ShowPage('page_help') end,
    sound = function()
        local sound = registry:Get('/krellix/settings/sound')
        registry:Set('/krellix/settings/sound', (sound ~= nil and sound ~= 0) and 0 or 1)
        UpdateOptionTexts()
    end,
    autoaim = function()
        registry:Set('/krellix/settings/autoaim', registry:Get('/krellix/settings/autoaim') ~= true)
        UpdateOptionTexts()
    end,
    vibra = function()
        registry:Set('/krellix/settings/vibra', registry:Get('/krellix/settings/vibra') ~= true)
        UpdateOptionTexts()
    end,
    reset = function()
        callback:ResetData()
        UpdateOptionTexts()
    end,
}
for name, map in pairs(survivalMaps) do
    actions[name] = function() StartSurvival(map) end
end
for _, back in ipairs({ 'back_survival', 'back_shop', 'back_options', 'back_help' }) do
    actions[back] = function()
        callback:Save()
        ShowPage('page_main')
    end
end

local buttonsOf = {
    page_main = { 'start', 'continue', 'survival', 'shop', 'options', 'help' },
    page_survival = { 'moon', 'mars', 'ship', 'ice', 'back_survival' },
    page_shop = { 'back_shop' },
    page_options = { 'sound', 'autoaim', 'vibra', 'reset', 'back_options' },
    page_help = { 'back_help' },
}
Buttons.Install(function() return buttonsOf[current] end, actions)

-- Escape or back leaves a page for the main one.
function Screen:OnKeyDown(key)
    if current ~= 'page_main' and (key == keys.KEY_ESCAPE or key == keys.KEY_BACK) then
        ShowPage('page_main')
        return true
    end
    return false
end

function Screen:Update(dt)
end

-- Hooks the program calls. The desktop has no touch pad, and there is no update service to point to.
function SetXperiaHelpVisible(visible)
end

function CheckUpdateAvailable(version)
end
