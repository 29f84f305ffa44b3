-- The main menu. Pages (main, survival maps, shop, missions, options, help, credits, achievements) are built from
-- menu/mainmenu.xml and shown one at a time; a button is its plate "btn_<name>" with the label "lbl_<name>" over
-- it, and a tap is a press and a release on the same plate.
--
-- The script decides the rules the program leaves to it: the story starts at level 1 and "continue" goes on at
-- the level kept in "/krellix/storyreached" (1 when missing); story level n plays "maps/WW_LL.xml" (menu/story.lua),
-- the four survival maps are story level 0. The shop sells what logic/catalogue.lua lists at its prices; the
-- missions page shows the three slots and refills the done ones when it is left. Sound is on above 0 and off at
-- 0 ("/krellix/settings/sound", likewise "/sfx"). The main page shows the free cash (menu/freecash.lua): a countdown
-- while it is not due, a claim button once it is. The store sells a cash pack and double cash, which stays owned
-- (the shop's "DoubleCash" count) and is then no longer offered.

require('menu/layout.lua')
require('menu/buttons.lua')
require('menu/shoplock.lua')
require('menu/story.lua')
require('menu/missions.lua')
require('menu/freecash.lua')
require('logic/catalogue.lua')
screen:GetControl('root'):InsertFromXml('menu/mainmenu.xml')

----------------------------------------------------------------------------------------------------------------
-- Places (menu/layout.lua). The logo heads every page but the shop, centred with the main page's free-cash line
-- and four rows of buttons; the other pages use the same rows under it.

local unit = Layout.Units
local TITLE_W, TITLE_H = unit(210), unit(65)
local titleY = Layout.Centred(0, Layout.height, TITLE_H + unit(30) + Layout.RowsHeight(4))
local underTitle = titleY + TITLE_H + unit(8)
local function Row(i) return Layout.RowY(underTitle + unit(22), i) end

Layout.Move('title', (Layout.width - TITLE_W) / 2, titleY)
Layout.CentredText('freecash_text', underTitle, BODY_W)
Layout.Row(Row(0), { 'start', 'continue' })
Layout.Row(Row(1), { 'survival', 'shop' })
Layout.Row(Row(2), { 'options', 'help' })
Layout.Row(Row(3), { 'claim' })
Layout.Row(Row(0), { 'moon', 'mars' })
Layout.Row(Row(1), { 'ship', 'ice' })
Layout.Row(Row(2), { 'back_survival' })
Layout.Row(Row(0), { 'sound', 'sfx' })
Layout.Row(Row(1), { 'autoaim', 'vibra' })
Layout.Row(Row(2), { 'pads', 'reset' })
Layout.Row(Row(3), { 'back_options' })
do
    local textH = Layout.CentredText('help_text', underTitle, BODY_W)
    local y = Layout.Row(math.max(Row(2), underTitle + textH + unit(10)), { 'credits', 'achievements' })
    Layout.Row(y + ROW_GAP, { 'back_help' })
end

-- A page of text under the logo: its heading, the texts one under another, and the button that leaves it, no
-- higher than the options' BACK. Laid out again whenever its texts change.
local function LayTextPage(heading, texts, back)
    local y = underTitle
    y = y + Layout.CentredText(heading, y) + unit(6)
    for _, name in ipairs(texts) do
        y = y + Layout.CentredText(name, y, BODY_W) + unit(6)
    end
    Layout.Row(math.max(Row(3), y + unit(4)), { back })
end
LayTextPage('credits_heading', { 'credits_text' }, 'back_credits')

-- The shop, without the logo: heading, cash, the tabs, the entry shown (its name and up to two lines about it),
-- the buttons that step through the list and buy, and the way out.
do
    local big = Layout.LineHeight('shop_item')
    local small = Layout.LineHeight('shop_detail')
    local height = 3 * big + 2 * small + 3 * BTN_H + unit(2 + 10 + 10 + 4 + 8 + 12)
    local y = Layout.Centred(0, Layout.height, height)
    y = y + Layout.CentredText('shop_heading', y) + unit(2)
    y = y + Layout.CentredText('shop_cash', y) + unit(10)
    y = Layout.Row(y, { 'tab_weapons', 'tab_items', 'tab_upgrades' }, TAB_W) + unit(10)
    Layout.CentredText('shop_item', y)
    y = y + big + unit(4)
    Layout.CentredText('shop_detail', y, BODY_W)
    y = Layout.Row(y + 2 * small + unit(8), { 'prev', 'buy', 'next' }, SMALL_W) + unit(12)
    Layout.Row(y, { 'missions', 'back_shop' })
end

local pages = { 'page_main', 'page_survival', 'page_shop', 'page_missions', 'page_options', 'page_help',
                'page_credits', 'page_achievements' }
local current = 'page_main'

local survivalMaps = {
    moon = 'maps/surv_moon.xml',
    mars = 'maps/surv_mars.xml',
    ship = 'maps/surv_ship.xml',
    ice = 'maps/surv_ice.xml',
}

local function Control(name)
    return screen:GetControl(name)
end

local function Sound(name)
    if AudioManager and Sfx and Sfx[name] then AudioManager:Play(Sfx[name]) end
end

local function ShowPage(name)
    Buttons.ShowPage(pages, name)
    -- The shop's heading and cash stand where the logo is.
    Control('title'):SetVisibility(name ~= 'page_shop')
    current = name
end

-- The notice over the page (page_popup): its heading, its words and the buttons that answer it, OK alone or a
-- question's YES and NO. popup holds those buttons' names while it is up; OK also runs what the notice was opened
-- with.
local popup, onPopupOk = nil, nil

local function OpenPopup(heading, text, answers, onOk)
    popup, onPopupOk = answers, onOk
    Control('popup_heading'):SetText(heading)
    Control('popup_text'):SetText(text)
    for _, name in ipairs({ 'popup_ok', 'popup_yes', 'popup_no' }) do
        local shown = false
        for _, answer in ipairs(answers) do shown = shown or answer == name end
        Control('btn_' .. name):SetVisibility(shown)
        Control('lbl_' .. name):SetVisibility(shown)
    end
    Layout.Notice('popup_panel', 'popup_heading', 'popup_text', #answers == 1 and answers[1] or answers, 0,
                  Layout.height)
    Control('page_popup'):SetVisibility(true)
end

local function ClosePopup()
    popup = nil
    Control('page_popup'):SetVisibility(false)
end

local function StartStory(level)
    Story.Start(level, function(map) callback:StartGame(map) end)
end

local function StartSurvival(map)
    registry:Set('/internal/storylevel', 0)
    callback:StartGame(map)
end

local function Volume(path)
    local level = registry:Get(path)
    return type(level) == 'number' and level or 0
end

local function UpdateOptionTexts()
    Control('lbl_sound'):SetText('SOUND: ' .. Buttons.OnOff(Volume('/krellix/settings/sound') > 0))
    Control('lbl_sfx'):SetText('EFFECTS: ' .. Buttons.OnOff(Volume('/krellix/settings/sfx') > 0))
    Control('lbl_autoaim'):SetText('AUTO-AIM: ' .. Buttons.OnOff(registry:Get('/krellix/settings/autoaim') == true))
    Control('lbl_vibra'):SetText('VIBRATION: ' .. Buttons.OnOff(registry:Get('/krellix/settings/vibra') == true))
    Control('lbl_pads'):SetText('PADS: ' .. (registry:Get('/krellix/settings/fixedvpad') == true and 'FIXED' or 'FLOATING'))
end

-- On is full volume, the default, at which music, effects and movies sound alike.
local function ToggleVolume(path)
    registry:Set(path, Volume(path) > 0 and 0 or 10)
    UpdateOptionTexts()
end

local function ToggleFlag(path)
    registry:Set(path, registry:Get(path) ~= true)
    UpdateOptionTexts()
end

----------------------------------------------------------------------------------------------------------------
-- The shop: three lists (weapons, items, upgrades), one entry shown at a time.

local shop = { tab = 'weapons', index = 1 }

local UPGRADE_NAMES = { smg = 'SMG', shotgun = 'SHOTGUN', combat = 'COMBAT SHOTGUN', chaingun = 'CHAINGUN',
                        plasma = 'PLASMA GUN', flamer = 'FLAME THROWER', electricity = 'SHOCKER',
                        rl = 'ROCKET LAUNCHER', railgun = 'RAILGUN', ripper = 'RIPPER', spiral = 'SPIRAL GUN',
                        shield = 'SHIELD' }
local UPGRADE_MISSIONS = { shotgun = 'UpgradeShotgun', combat = 'UpgradeCombatShotgun', ripper = 'UpgradeRipper',
                           flamer = 'UpgradeFlamer', electricity = 'UpgradeShocker', rl = 'UpgradeRL',
                           plasma = 'UpgradePlasma', chaingun = 'UpgradeChaingun', railgun = 'UpgradeRailgun',
                           spiral = 'UpgradeSpiral' }
-- Products of the store; the program's store answers (and nothing is ever charged here). An amount of -1 asks the
-- shop for double cash instead of cash.
local CASH_PACK = { name = '1000 CASH', product = 'com.quendrix.zt.1000', amount = 1000,
                    detail = 'from the store: 1000 cash' }
local DOUBLE_CASH = { name = 'DOUBLE CASH', product = 'com.quendrix.zt.doublecash', amount = -1,
                      detail = 'from the store: cash pickups count twice' }
local doubleCashDisabled = false

local function UpgradeLevel(key)
    local level = registry:Get('/krellix/weaponupgrade/' .. key)
    return type(level) == 'number' and level or 0
end

local function Owns(item)
    return Shop:IsBought(item) > 0
end

-- Double cash is bought once: owned from the saved count, or just bought (the shop said so).
local function OwnsDoubleCash()
    return doubleCashDisabled or Owns(ShopItem.DoubleCash)
end

-- The weapon an upgrade belongs to must be carried first (the SMG and the shield need nothing).
local function CanUpgrade(key)
    for _, w in ipairs(Catalogue.weapons) do
        if w.upgrade == key then return Owns(w.item) end
    end
    return true
end

local function ShopList()
    if shop.tab == 'weapons' then return Catalogue.weapons end
    if shop.tab == 'items' then
        local list = {}
        for _, item in ipairs(Catalogue.items) do list[#list + 1] = item end
        if not IS_CASH_SHOP_DISABLED then
            list[#list + 1] = CASH_PACK
            list[#list + 1] = DOUBLE_CASH
        end
        return list
    end
    return Catalogue.upgradeOrder
end

-- Name, detail line and price (nil: nothing to buy) of the entry shown.
local function DescribeEntry()
    local entry = ShopList()[shop.index]
    if shop.tab == 'weapons' then
        if not Owns(entry.item) then
            return entry.name, 'price ' .. entry.price, entry.price
        end
        if entry.ammo then
            return entry.name, 'carried. ammo pack: ' .. entry.ammoPrice .. ' (' .. Shop:IsBought(entry.ammo) .. ' held)',
                   entry.ammoPrice
        end
        return entry.name, 'carried', nil
    elseif shop.tab == 'items' then
        if entry == DOUBLE_CASH and OwnsDoubleCash() then return entry.name, 'owned: cash pickups count twice', nil end
        if entry.product then return entry.name, entry.detail, 0 end
        if entry.once and Owns(entry.item) then return entry.name, 'owned', nil end
        return entry.name, 'price ' .. entry.price .. ' (' .. Shop:IsBought(entry.item) .. ' held)', entry.price
    end
    local level = UpgradeLevel(entry)
    local name = UPGRADE_NAMES[entry] .. ' UPGRADE'
    if level >= Catalogue.upgradeLevels then return name, 'level ' .. level .. ': the best there is', nil end
    if not CanUpgrade(entry) then return name, 'buy the weapon first', nil end
    local price = Catalogue.upgradePrice[entry] * (level + 1)
    return name, 'level ' .. level .. ', next ' .. (level + 1) .. ' for ' .. price, price
end

local function UpdateShopTexts()
    Control('shop_cash'):SetText('CASH: ' .. Shop:GetCash())
    local name, detail = DescribeEntry()
    Control('shop_item'):SetText(name)
    Control('shop_detail'):SetText(detail)
end

local function CountPurchase(key, name, needed)
    local path = '/krellix/mission/bought/' .. key
    local count = (registry:Get(path) or 0) + 1
    registry:Set(path, count)
    if count >= needed then Missions.Accomplish(name) end
end

local function Buy()
    if ShopLocked then return end
    local entry = ShopList()[shop.index]
    local _, _, price = DescribeEntry()
    if not price then return end
    if shop.tab == 'items' and entry.product then
        Shop:BuyVirtualCash(entry.product, entry.amount)
        return
    end
    local cash = Shop:GetCash()
    if cash < price then
        Sound('SFX_NO_AMMO')
        OpenPopup('SHOP', 'not enough monster cash: you need ' .. (price - cash) .. ' more. survival mode is a good '
                  .. 'place to earn it.', { 'popup_ok' })
        return
    end
    Shop:SetCash(cash - price)
    if shop.tab == 'weapons' then
        if Owns(entry.item) then
            Shop:Buy(entry.ammo)
        else
            Shop:Buy(entry.item)
            Missions.Accomplish('BuyAnyWeapon')
        end
    elseif shop.tab == 'items' then
        Shop:Buy(entry.item)
        if entry.item == ShopItem.Grenade then CountPurchase('grenades', 'Buy5Grenades', 5) end
        if entry.item == ShopItem.HealthKit then CountPurchase('medkits', 'Buy5Medkits', 5) end
        if entry.once then
            Missions.Accomplish('BuyPermamentBonus')
            local all = true
            for _, item in ipairs(Catalogue.items) do
                if item.once and not Owns(item.item) then all = false end
            end
            if all then Missions.Accomplish('GetAllPermanentPerks') end
        end
    else
        registry:Set('/krellix/weaponupgrade/' .. entry, UpgradeLevel(entry) + 1)
        Missions.Accomplish('UpgradeAnyWeapon')
        if UPGRADE_MISSIONS[entry] then Missions.Accomplish(UPGRADE_MISSIONS[entry]) end
    end
    Sound('SFX_MENU_BUY')
    callback:Save()
    UpdateShopTexts()
end

local function ShowShop()
    Shop:OnEnter()
    UpdateShopTexts()
    ShowPage('page_shop')
end

local function LeaveShop(page)
    Shop:OnExit()
    callback:Save()
    page()
end

local function SelectTab(tab)
    shop.tab, shop.index = tab, 1
    UpdateShopTexts()
end

local function StepEntry(step)
    local count = #ShopList()
    shop.index = (shop.index - 1 + step) % count + 1
    UpdateShopTexts()
end

----------------------------------------------------------------------------------------------------------------
-- Missions, achievements, credits.

local function ShowMissions()
    local slots = { Mission:GetMissions() }
    local done = { Mission:GetDone() }
    for k = 1, 3 do
        local _, text = Missions.Describe(slots[k])
        if text ~= '' and done[k] then text = text .. ' - DONE!' end
        Control('mission' .. (k - 1)):SetText(text)
    end
    LayTextPage('missions_heading', { 'mission0', 'mission1', 'mission2' }, 'back_missions')
    ShowPage('page_missions')
end

local function LeaveMissions()
    Mission:Generate()
    callback:Save()
    ShowPage('page_shop')
end

local function CountAchievements()
    local mastered = 0
    for world = 1, 4 do
        for level = 1, 20 do
            if registry:Get('/krellix/achievements/com.quendrix.ztk.' .. world .. '_' .. level .. '_mastery') == true then
                mastered = mastered + 1
            end
        end
    end
    local rank = 1
    for n = 2, 20 do
        if registry:Get('/krellix/achievements/com.quendrix.ztk.rank_' .. n) == true then rank = n end
    end
    return mastered, rank
end

local function ShowAchievements()
    local mastered, rank = CountAchievements()
    local best = {}
    for mapType, name in pairs({ [0] = 'mars', [1] = 'moon', [2] = 'ship', [3] = 'ice' }) do
        best[#best + 1] = name .. ' ' .. (registry:Get('/krellix/survival/best/' .. mapType) or 0)
    end
    table.sort(best)
    Control('achievements_text'):SetText('rank ' .. rank .. '. levels mastered: ' .. mastered ..
                                         '. story reached: level ' .. Story.Reached() ..
                                         '. best survival scores: ' .. table.concat(best, ', ') .. '.')
    LayTextPage('achievements_heading', { 'achievements_text' }, 'back_achievements')
    ShowPage('page_achievements')
end

local function ShowCredits()
    Missions.Accomplish('WatchCredits')
    ShowPage('page_credits')
end

----------------------------------------------------------------------------------------------------------------
-- Free cash on the main page: its line, and the claim button while it is due.

local freeCashLine, freeCashDue = nil, false

local function UpdateFreeCash()
    FreeCash.Repair()
    local state, wait, amount = FreeCash.State()
    local line = FreeCash.Text(state, wait, amount)
    if line ~= freeCashLine then
        freeCashLine = line
        Control('freecash_text'):SetText(line)
    end
    local due = state == 'due'
    if due ~= freeCashDue then
        freeCashDue = due
        if due then Control('lbl_claim'):SetText('CLAIM ' .. amount) end
        Control('freecash_claim'):SetVisibility(due)
    end
end

local function ClaimFreeCash()
    if FreeCash.Claim() then Sound('SFX_CASH') end
    UpdateFreeCash()
end

----------------------------------------------------------------------------------------------------------------

local actions = {
    start = function() StartStory(1) end,
    continue = function() StartStory(Story.Reached()) end,
    survival = function() ShowPage('page_survival') end,
    shop = ShowShop,
    options = function() UpdateOptionTexts() ShowPage('page_options') end,
    help = function() ShowPage('page_help') end,
    claim = ClaimFreeCash,
    sound = function() ToggleVolume('/krellix/settings/sound') end,
    sfx = function() ToggleVolume('/krellix/settings/sfx') end,
    autoaim = function() ToggleFlag('/krellix/settings/autoaim') end,
    vibra = function() ToggleFlag('/krellix/settings/vibra') end,
    pads = function() ToggleFlag('/krellix/settings/fixedvpad') end,
    -- Every bit of progress goes: asked first, and said once done (the save then holds the defaults).
    reset = function()
        OpenPopup('RESET DATA', 'erase all progress? the story goes back to its first level, and cash, items, '
                  .. 'upgrades, missions and settings to their start. this cannot be undone.',
                  { 'popup_yes', 'popup_no' })
    end,
    popup_yes = function()
        ClosePopup()
        callback:ResetData()
        callback:Save()
        UpdateOptionTexts()
        OpenPopup('RESET DATA', 'all progress was erased: the story starts again from its first level.', { 'popup_ok' })
    end,
    popup_no = ClosePopup,
    tab_weapons = function() SelectTab('weapons') end,
    tab_items = function() SelectTab('items') end,
    tab_upgrades = function() SelectTab('upgrades') end,
    prev = function() StepEntry(-1) end,
    next = function() StepEntry(1) end,
    buy = Buy,
    missions = function() LeaveShop(ShowMissions) end,
    back_missions = LeaveMissions,
    back_shop = function() LeaveShop(function() ShowPage('page_main') end) end,
    credits = ShowCredits,
    achievements = ShowAchievements,
    back_credits = function() ShowPage('page_help') end,
    back_achievements = function() ShowPage('page_help') end,
    popup_ok = function()
        local done = onPopupOk
        ClosePopup()
        if done then done() end
    end,
}
for name, map in pairs(survivalMaps) do
    actions[name] = function() StartSurvival(map) end
end
for _, back in ipairs({ 'back_survival', 'back_options', 'back_help' }) do
    actions[back] = function()
        callback:Save()
        ShowPage('page_main')
    end
end

local buttonsOf = {
    page_main = { 'start', 'continue', 'survival', 'shop', 'options', 'help' },
    page_survival = { 'moon', 'mars', 'ship', 'ice', 'back_survival' },
    page_shop = { 'tab_weapons', 'tab_items', 'tab_upgrades', 'prev', 'buy', 'next', 'missions', 'back_shop' },
    page_missions = { 'back_missions' },
    page_options = { 'sound', 'sfx', 'autoaim', 'vibra', 'pads', 'reset', 'back_options' },
    page_help = { 'credits', 'achievements', 'back_help' },
    page_credits = { 'back_credits' },
    page_achievements = { 'back_achievements' },
}
local mainWithClaim = { 'claim' }
for _, name in ipairs(buttonsOf.page_main) do mainWithClaim[#mainWithClaim + 1] = name end
Buttons.Install(function()
    if popup then return popup end
    if current == 'page_main' and freeCashDue then return mainWithClaim end
    return buttonsOf[current]
end, actions)

local backOf = {
    page_shop = actions.back_shop, page_missions = actions.back_missions,
    page_credits = actions.back_credits, page_achievements = actions.back_achievements,
}

-- Escape or back leaves a page for the one it came from.
function Screen:OnKeyDown(key)
    if current ~= 'page_main' and (key == keys.KEY_ESCAPE or key == keys.KEY_BACK) then
        if popup then
            -- Leaving a question answers NO.
            if popup[1] == 'popup_yes' then actions.popup_no() else actions.popup_ok() end
        elseif backOf[current] then
            backOf[current]()
        else
            ShowPage('page_main')
        end
        return true
    end
    return false
end

-- A level left for the shop (the loading screen's offer) opens the shop; the end of the story, the credits. The
-- main page follows the free-cash timer.
local arrived = false
function Screen:Update(dt)
    if not arrived then
        arrived = true
        if registry:Get('/internal/backtoarmory') == true then
            registry:Set('/internal/backtoarmory', false)
            ShowShop()
        elseif registry:Get('/internal/credits') == true then
            registry:Set('/internal/credits', false)
            ShowCredits()
        end
    end
    if current == 'page_main' then UpdateFreeCash() end
end
UpdateFreeCash()

-- Hooks the program calls. The desktop has no touch pad, and there is no update service to point to.
function SetXperiaHelpVisible(visible)
end

-- The program calls this once per run after the synced data script defined "UpdateVersion". What that script
-- leaves under '/internal/serversync/' is server data that no page of this menu shows, so nothing is announced
-- (the README says what the sync leaves unchanged).
function CheckUpdateAvailable(version)
end

-- The shop's calls while a store purchase runs.
function UpdateCash() if current == 'page_shop' then UpdateShopTexts() end end
function DisableDoubleCash()
    doubleCashDisabled = true
    if current == 'page_shop' then UpdateShopTexts() end
end

-- The shop's popups, and the program's notice (kind 'ProgressNotice') when progress could not be read or saved.
function ShowPopup(text, kind)
    OpenPopup(kind == 'ProgressNotice' and 'PROGRESS' or 'SHOP', text, { 'popup_ok' }, function()
        Shop:PopupClosed()
        ShopLocked = false
        UpdateShopTexts()
    end)
end
