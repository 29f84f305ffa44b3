-- The in-game menu over a running level: the pause page, the perk page of a level-up, the tutorial and story
-- pages, the summary at the end of a level, and the shop's popups. The program opens a page by calling the
-- functions below; the page closes with the game going on through callback:StopPerkMenu (the one method that
-- resumes play), or leaves the level (restart, next level, end of the story, main menu).
--
-- While no page is open the menu takes only touches on the HUD's icons: the level-up icon at the top left opens
-- the perk page when a perk is waiting, the nuke icon at the right edge launches the nuke while one is ready, and
-- the weapon panel at the top right switches weapons (its arrows) or reloads (its picture). Every other touch
-- goes on to the touch pads.

require('menu/layout.lua')
require('menu/buttons.lua')
require('menu/shoplock.lua')
require('menu/story.lua')
require('menu/survivalrun.lua')
require('menu/missions.lua')
require('menu/perks.lua')
screen:GetControl('root'):InsertFromXml('menu/ingame.xml')

-- The pages keep below the HUD's panels (down to the foot of the weapon's picture, 61 scale-1 pixels down) and
-- below the achievement banner, which hangs over them from the top edge for a while (35 pixels deep, 70 on a
-- screen 800 or more across or high); a level's first win brings one with its summary.
Layout.hudTop = math.ceil(61 * GAME_SCALE) + ((SCREEN_WIDTH >= 800 or SCREEN_HEIGHT >= 800) and 70 or 35)

local PAGES = { 'page_pause', 'page_perk', 'page_tutorial', 'page_summary', 'page_popup' }
local BUTTONS = {
    page_pause = { 'resume', 'restart', 'sound', 'pads', 'ammo', 'quit' },
    page_perk = { 'perk0', 'perk1', 'perk2', 'perk_later' },
    page_tutorial = { 'tutorial_ok' },
    page_summary = { 'next', 'again', 'menu' },
    page_popup = { 'popup_ok' },
}

-- First-time hints, by the page number the program asks for; each speaks of what opens it: 1 the start of play,
-- 2 the first kill, bite or weapon boost, 3 the first cash picked up, 4 a level-up with its perk waiting, 5 whenever a level
-- script asks, 6 once 1 to 5 are seen, 7 ten seconds into a level with more than one weapon, 8 health below half.
local TUTORIALS = {
    { 'MOVE AND SHOOT', 'the left pad moves you, the right pad aims and fires. with auto-aim on, the gun finds the closest monster by itself.' },
    { 'FIGHT BACK', 'monsters bite when they reach you, so keep moving. the dead leave orbs: grab them to raise your score multiplier.' },
    { 'MONSTER CASH', 'you picked up cash that a monster dropped. spend it in the shop between levels.' },
    { 'LEVEL UP', 'experience fills the blue bar. at a level-up tap the arrow at the top left and choose a perk.' },
    { 'HEALTH KITS', 'tap the cross button to heal with a health kit from the shop.' },
    { 'GRENADES AND MINES', 'tap the grenade button to throw one where you aim; a mine waits where you drop it.' },
    { 'MORE WEAPONS', 'tap the arrows beside the weapon picture to switch between the weapons you carry.' },
    { 'LOW HEALTH', 'your health is below half. tap the cross button to heal with a health kit, and pick up the ones that drop.' },
}

-- Story pages the level scripts ask for by name.
local STORY = {
    welcome = { 'RED DUNES', 'something crawls out of the sand. green tentaclers walk straight at you: shoot them before they reach you.' },
    violet = { 'VIOLET TENTACLERS', 'these ones see your bullets coming and step aside. lead your shots.' },
    red = { 'RED TENTACLERS', 'red tentaclers run. keep your distance and keep firing.' },
    squeezers = { 'SQUEEZERS', 'red squeezers roll at you in dashes and bounce off walls. shocked ones lie still for a moment.' },
    yellow = { 'YELLOW SQUEEZERS', 'yellow squeezers roll and bite. do not let them corner you.' },
    fish = { 'FISH', 'purple fish burst when they die. do not kill them at arm\'s length.' },
    moon = { 'MOON BASE', 'the base is overrun. pink fish spit glop from afar; dodge it.' },
    floaters = { 'FLOATERS', 'floaters drift over the rocks and sting twice. shoot them down early.' },
    hounds = { 'HOUNDS', 'hounds are fast and hunt in packs. stand your ground.' },
    electric = { 'ELECTRIC FLOATERS', 'electric floaters throw lightning when you come close. keep them at range.' },
    ship = { 'THE DERELICT', 'shooting hounds keep their distance and shell your position. never stand still.' },
    ice = { 'THE FROZEN PLAIN', 'the last of them gathered on the ice. everything you met comes at once.' },
}

local current = nil          -- the open page, or nil while the game runs
local previousPage = nil     -- the page a shop popup covers
local perkPending, nukeReady = false, false
local offers = {}
local summary = {}

local function Control(name)
    return screen:GetControl(name)
end

local function ShowPage(name)
    Buttons.ShowPage(PAGES, name)
    current = name
end

-- Places (menu/layout.lua): a page is its heading, a text under it and rows of buttons (each a list of names),
-- centred between the HUD's panels at the top and its cash banner at the bottom.
local unit = Layout.Units

-- The y of a row that lets the game go on: no higher than the lower edge of the middle of the view, where a tap
-- pauses the game, when there is room for it there; so a second tap on it (or a finger that bounces) does not
-- pause the game again at once.
local function BelowThePauseBox(y)
    local clear = math.ceil(Layout.height * 0.7)
    if y < clear and clear + BTN_H <= Layout.hudBottom then return clear end
    return y
end

local function LayPage(heading, body, rows, resumeRow)
    local height = Control(heading):GetHeight() + unit(10) + Layout.RowsHeight(#rows)
    if body then
        Control(body):SetTextWidth(BODY_W)
        height = height + Control(body):GetHeight() + unit(12)
    end
    local y = Layout.Centred(Layout.hudTop, Layout.hudBottom, height)
    y = y + Layout.CentredText(heading, y) + unit(10)
    if body then
        y = y + Layout.CentredText(body, y, BODY_W) + unit(12)
    end
    for i, row in ipairs(rows) do
        local rowY = Layout.RowY(y, i - 1)
        Layout.Row(row == resumeRow and BelowThePauseBox(rowY) or rowY, row)
    end
end

-- The perk page: each offer's plate with its note beside it, and LATER under them.
local function LayPerkPage()
    local heading = 'page_perk_heading'
    local y = Layout.Centred(Layout.hudTop, Layout.hudBottom,
                             Control(heading):GetHeight() + unit(10) + Layout.RowsHeight(4))
    y = y + Layout.CentredText(heading, y) + unit(10)
    local w = Layout.perkWidth
    local x = (Layout.width - w - GAP - NOTE_W) / 2
    for k = 0, 2 do
        local rowY = Layout.RowY(y, k)
        Layout.Button('perk' .. k, x, rowY, w)
        local note = Control('perk_note' .. k)
        note:SetTextWidth(NOTE_W)
        Layout.Move('perk_note' .. k, x + w + GAP, rowY + (BTN_H - note:GetHeight()) / 2)
    end
    Layout.Row(BelowThePauseBox(Layout.RowY(y, 3)), { 'perk_later' })
end

LayPage('page_pause_heading', nil, { { 'resume', 'restart' }, { 'sound', 'pads' }, { 'ammo', 'quit' } })
LayPerkPage()

-- Closes the page and lets the game go on.
local function Resume()
    ShowPage(nil)
    callback:StopPerkMenu()
end

local function SetBody(page, text)
    Control(page .. '_body'):SetText(text)
end

local function UpdatePauseTexts()
    local sound = registry:Get('/krellix/settings/sound')
    Control('lbl_sound'):SetText('SOUND: ' .. Buttons.OnOff(type(sound) == 'number' and sound > 0))
    local fixed = registry:Get('/krellix/settings/fixedvpad') == true
    Control('lbl_pads'):SetText('PADS: ' .. (fixed and 'FIXED' or 'FLOATING'))
    local ammo = callback:GetAmmo()
    -- The label stays within its plate at every scale.
    Control('lbl_ammo'):SetText(ammo and ammo >= 0 and 'BUY AMMO' or 'NO AMMO SOLD')
end

function StartPauseMenu()
    UpdatePauseTexts()
    ShowPage('page_pause')
end

function StartPerkMenu()
    offers = Perks.Offer(3)
    for k = 0, 2 do
        local offer = offers[k + 1]
        Control('lbl_perk' .. k):SetText(offer and offer.name or '-')
        Control('perk_note' .. k):SetText(offer and offer.text or '')
    end
    LayPerkPage()
    ShowPage('page_perk')
end

-- A tutorial or story page: its heading and text; an unknown page lets the game go on at once.
local function ShowTutorial(entry)
    if not entry then
        callback:StopPerkMenu()
        return
    end
    Control('page_tutorial_heading'):SetText(entry[1])
    SetBody('page_tutorial', entry[2])
    local ok = { 'tutorial_ok' }
    LayPage('page_tutorial_heading', 'page_tutorial_body', { ok }, ok)
    ShowPage('page_tutorial')
end

function StartTutorial(page)
    ShowTutorial(TUTORIALS[page])
end

function StartStoryTutorial(name)
    ShowTutorial(STORY[name])
end

-- The end of a level: what it took, and where to go on. A won story level goes on to the next; after the last
-- one the end of the story plays (and leads to the bonus level); after the bonus level the menu comes back.
function StartSummary(level, seconds, kills, multiplier, score, died)
    SurvivalRun.End()
    local storyLevel = registry:Get('/internal/storylevel') or 0
    summary = { storyLevel = storyLevel, died = died }
    local heading
    if died then
        heading = 'YOU DIED'
    elseif storyLevel == 0 then
        heading = 'SURVIVAL OVER'
    else
        heading = 'LEVEL COMPLETE'
    end
    Control('page_summary_heading'):SetText(heading)
    -- Two lines of their own, each short enough for the narrowest screen, so no figure is left alone on a line.
    SetBody('page_summary', string.format('level %d    time %d:%02d    kills %d\nscore %d    best multiplier x%d',
                                          level, math.floor(seconds / 60), seconds % 60, kills, score, multiplier))
    local goesOn = storyLevel ~= 0 and not died
    Control('btn_next'):SetVisibility(goesOn)
    Control('lbl_next'):SetVisibility(goesOn)
    if storyLevel == Story.lastLevel then
        Control('lbl_next'):SetText('THE END')
    elseif storyLevel >= Story.bonusLevel then
        Control('lbl_next'):SetText('CREDITS')
    else
        Control('lbl_next'):SetText('NEXT LEVEL')
    end
    Control('lbl_again'):SetText(died and 'TRY AGAIN' or 'RESTART')
    -- Without a next level the way back to the menu stands beside the restart.
    LayPage('page_summary_heading', 'page_summary_body',
            goesOn and { { 'next', 'again' }, { 'menu' } } or { { 'again', 'menu' } })
    ShowPage('page_summary')
end

local function NextLevel()
    local storyLevel = summary.storyLevel
    if storyLevel == Story.lastLevel then
        callback:EndGame()
    elseif storyLevel >= Story.bonusLevel then
        registry:Set('/internal/credits', true)
        callback:StopSummary()
    else
        Story.Start(storyLevel + 1, function(map) callback:NextLevel(map) end)
    end
end

function PM(pending, nuke)
    perkPending = pending and true or false
    nukeReady = nuke and true or false
end

function SetXperiaTutorialVisible(visible)
end

local actions = {
    resume = Resume,
    restart = function()
        SurvivalRun.End()
        callback:RestartLevel()
    end,
    quit = function()
        SurvivalRun.End()
        callback:StopSummary()
    end,
    sound = function()
        local sound = registry:Get('/krellix/settings/sound')
        registry:Set('/krellix/settings/sound', (type(sound) == 'number' and sound > 0) and 0 or 10)
        UpdatePauseTexts()
    end,
    pads = function()
        registry:Set('/krellix/settings/fixedvpad', registry:Get('/krellix/settings/fixedvpad') ~= true)
        UpdatePauseTexts()
    end,
    ammo = function()
        callback:BuyAmmo()
        local short = registry:Get('/internal/ammoshort')
        if type(short) == 'number' and short > 0 then
            ShowPopup('not enough monster cash: you need ' .. short .. ' more. survival mode is a good place to '
                      .. 'earn it.')
        end
    end,
    perk_later = Resume,
    tutorial_ok = Resume,
    next = NextLevel,
    again = function() callback:RestartLevel() end,
    menu = function() callback:StopSummary() end,
    popup_ok = function()
        Shop:PopupClosed()
        ShowPage(previousPage)
    end,
}
for k = 0, 2 do
    actions['perk' .. k] = function()
        local offer = offers[k + 1]
        if offer then Perks.Take(offer) end
        Resume()
    end
end

-- The icons the HUD draws, where it draws them (scale-1 pixels times the scale): the level-up icon, 30 across,
-- at 15 from the left edge and 60 down, with its glow turning 9 beyond it (but for the glow's lowest tips, where
-- the health kit of a floating move pad may reach up to 95); the nuke, 34 across, 10 from the right edge, its
-- middle 20 above the screen's. A tap on either is the icon's, and only there: a pad's button may stand close by.
local function OnLevelUpIcon(x, y)
    return x >= 6 * GAME_SCALE and x < 54 * GAME_SCALE and y >= 51 * GAME_SCALE and y < 95 * GAME_SCALE
end

local function OnNukeIcon(x, y)
    return x >= SCREEN_WIDTH - 44 * GAME_SCALE and x < SCREEN_WIDTH - 10 * GAME_SCALE
        and math.abs(y - (SCREEN_HEIGHT / 2 - 20 * GAME_SCALE)) < 17 * GAME_SCALE
end

-- The weapon picture at the top right, with the switch arrows beside it when more than one weapon is carried:
-- the arrows switch, the picture reloads. Nil outside it.
local function WeaponPanelAction(x, y)
    if y > 75 * GAME_SCALE or x < SCREEN_WIDTH - 140 * GAME_SCALE then return nil end
    local switching = callback:NumWeapons() > 1
    if switching and x < SCREEN_WIDTH - 105 * GAME_SCALE then return function() callback:PrevWeapon() end end
    if switching and x > SCREEN_WIDTH - 35 * GAME_SCALE then return function() callback:NextWeapon() end end
    return function() callback:Reload() end
end

local pressed = nil

function Screen:OnTouchDown(x, y, id)
    if current then
        pressed = Buttons.At(BUTTONS[current], x, y)
        return true
    end
    if perkPending and OnLevelUpIcon(x, y) then
        callback:PerkMenu()
        return true
    end
    if nukeReady and OnNukeIcon(x, y) then
        nukeReady = false
        callback:Nuke()
        return true
    end
    local action = WeaponPanelAction(x, y)
    if action then
        action()
        return true
    end
    return false
end

function Screen:OnTouchMove(x, y, id)
    return current ~= nil
end

function Screen:OnTouchUp(x, y, id)
    if not current then return false end
    local name = Buttons.At(BUTTONS[current], x, y)
    local hit = name ~= nil and name == pressed
    pressed = nil
    if hit then actions[name]() end
    return true
end

-- Escape or back closes a page that can be closed, as its first button would.
function Screen:OnKeyDown(key)
    if key ~= keys.KEY_ESCAPE and key ~= keys.KEY_BACK then return false end
    if current == 'page_pause' or current == 'page_perk' or current == 'page_tutorial' then
        Resume()
        return true
    end
    return current ~= nil
end

function Screen:Update(dt)
end

-- The shop's calls. No purchase starts during play, but a popup may still arrive from one begun before.
function UpdateCash() end
function DisableDoubleCash() end

-- The program's notice (kind 'ProgressNotice') when progress could not be saved comes the same way.
function ShowPopup(text, kind)
    previousPage = current ~= 'page_popup' and current or previousPage
    Control('page_popup_heading'):SetText(kind == 'ProgressNotice' and 'PROGRESS' or 'SHOP')
    SetBody('page_popup', text)
    Layout.Notice('popup_panel', 'page_popup_heading', 'page_popup_body', 'popup_ok', Layout.hudTop,
                  Layout.hudBottom)
    ShowPage('page_popup')
end
