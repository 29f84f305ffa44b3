-- The player's weapons: twelve guns fired through the shot manager, and the grenades and mines of the shop.
-- Every number here is the game's choice. A weapon fires a burst of `pellets` shots every `delay` steps while
-- the fire button is held; `clip` rounds are loaded and `ammo` more carried (-1: never runs out), a reload takes
-- `reload` steps. Speed is in units per step, `life` in sub-steps, `hud` is the picture the HUD shows.
-- Upgrades ("/krellix/weaponupgrade/<key>", 0 to 3) add a fifth of the damage and make reloads shorter per level;
-- a weapon boost fires boosted shots faster without using ammunition.

Weapons = {
    { id = 'pistol',   hud = 3,  kind = ShotType.Bullet,      delay = 12, speed = 13, damage = 1.0,  push = 0.6,
      life = 70,  substeps = 2, spread = 0.04, pellets = 1, clip = 12,  ammo = -1,  reload = 45,
      sound = 'SFX_PISTOL', reloadSound = 'SFX_RELOAD1' },
    { id = 'smg',      hud = 3,  kind = ShotType.Bullet,      delay = 5,  speed = 13, damage = 0.8,  push = 0.4,
      life = 70,  substeps = 2, spread = 0.08, pellets = 1, clip = 40,  ammo = 200, reload = 70,
      sound = 'SFX_PISTOL', reloadSound = 'SFX_RELOAD2', pickup = 'SMG', upgrade = 'smg' },
    { id = 'shotgun',  hud = 1,  kind = ShotType.Shell,       delay = 42, speed = 11, damage = 0.9,  push = 1.2,
      life = 80,  substeps = 2, spread = 0.22, pellets = 7, clip = 6,   ammo = 36,  reload = 80,
      sound = 'SFX_SHOTGUN1', reloadSound = 'SFX_RELOAD3', pickup = 'Shotgun' },
    { id = 'combat',   hud = 2,  kind = ShotType.CombatShell, delay = 20, speed = 11, damage = 1.0,  push = 1.0,
      life = 84,  substeps = 2, spread = 0.18, pellets = 5, clip = 10,  ammo = 60,  reload = 90,
      sound = 'SFX_SHOTGUN2', reloadSound = 'SFX_RELOAD3', pickup = 'CombatShotgun' },
    { id = 'chaingun', hud = 4,  kind = ShotType.Minigun,     delay = 3,  speed = 14, damage = 0.7,  push = 0.3,
      life = 70,  substeps = 2, spread = 0.10, pellets = 1, clip = 120, ammo = 480, reload = 120,
      sound = 'SFX_MINIGUN', looped = true, reloadSound = 'SFX_RELOAD4', pickup = 'Minigun',
      slowDown = 0.15 },
    { id = 'plasma',   hud = 0,  kind = ShotType.Plasma,      delay = 10, speed = 9,  damage = 2.2,  push = 1.0,
      life = 90,  substeps = 2, spread = 0.03, pellets = 1, clip = 20,  ammo = 100, reload = 70,
      sound = 'SFX_PLASMA', reloadSound = 'SFX_RELOAD2', pickup = 'PlasmaGun' },
    { id = 'flamer',   hud = 6,  kind = ShotType.Flamer,      delay = 3,  speed = 4.5, damage = 0.9,  push = 0.1,
      life = 45,  substeps = 1, spread = 0.15, pellets = 1, clip = 100, ammo = 300, reload = 100,
      sound = 'SFX_FLAMER', looped = true, reloadSound = 'SFX_RELOAD4', pickup = 'Flamer',
      slowDown = 0.2 },
    -- A bolt hurts 0.005 of its damage at every 5-unit step that passes a monster; the bolts are a little longer at
    -- exactly 2 damage, but too weak there to clear a wave. Its upgrades shorten the delay instead.
    { id = 'shocker',  hud = 7,  kind = ShotType.Electricity, delay = 6,  speed = 0,  damage = 24.0, push = 0,
      life = 1,   substeps = 1, spread = 0,    pellets = 1, clip = 40,  ammo = 160, reload = 90,
      sound = 'SFX_ELECTRICITY', looped = true, reloadSound = 'SFX_RELOAD2', pickup = 'ElectricityGun',
      fixedDamage = true },
    { id = 'rocket',   hud = 5,  kind = ShotType.Rocket,      delay = 40, speed = 6,  damage = 4.0,  push = 2.0,
      life = 120, substeps = 2, spread = 0.02, pellets = 1, clip = 4,   ammo = 24,  reload = 100,
      sound = 'SFX_ROCKET', reloadSound = 'SFX_RELOAD4', pickup = 'RocketLauncher' },
    { id = 'railgun',  hud = 8,  kind = ShotType.Railgun,     delay = 50, speed = 30, damage = 8.0,  push = 2.0,
      life = 40,  substeps = 6, spread = 0,    pellets = 1, clip = 5,   ammo = 30,  reload = 110,
      sound = 'SFX_RAILGUN', reloadSound = 'SFX_RELOAD3', pickup = 'Railgun' },
    { id = 'ripper',   hud = 9,  kind = ShotType.Saw,         delay = 30, speed = 7,  damage = 8.0,  push = 0.5,
      life = 240, substeps = 1, spread = 0.02, pellets = 1, clip = 6,   ammo = 36,  reload = 90,
      sound = 'SFX_RIPPER', reloadSound = 'SFX_RELOAD3', pickup = 'Ripper' },
    { id = 'spiral',   hud = 10, kind = ShotType.Spiral,      delay = 16, speed = 7,  damage = 3.5,  push = 0.5,
      life = 100, substeps = 1, spread = 0,    pellets = 1, clip = 24,  ammo = 96,  reload = 90,
      sound = 'SFX_PLASMA', reloadSound = 'SFX_RELOAD2', pickup = 'Spiral' },
}

-- Grenades and mines come from the shop's stock (the program checks that one is left; the script uses it up).
Grenade = { speed = 6, damage = 1, life = 400 }
Mine = { damage = 1 }

local DEFAULT_ACCELERATION = 0.3
local SWITCH_PAUSE = 10         -- steps before a weapon just taken in hand fires

-- What a perk or bonus changes for every weapon.
WeaponFactors = { damage = 1.0, reload = 1.0, clip = 1.0, ammo = 1.0 }

-- The state of one level: what the player carries (by id), the current weapon, cool-down and reload.
Arsenal = {}

local function UpgradeLevel(w)
    local key = w.upgrade
    if not key then
        local sold = Catalogue.Weapon(w.id)
        key = sold and sold.upgrade
    end
    if not key then return 0 end
    local level = registry:Get('/krellix/weaponupgrade/' .. key)
    if type(level) ~= 'number' then return 0 end
    return math.max(0, math.min(Catalogue.upgradeLevels, level))
end

local function ClipSize(w)
    return math.max(1, math.floor(w.clip * WeaponFactors.clip + 0.5))
end

local function StartingAmmo(w)
    if w.ammo < 0 then return -1 end
    return math.floor(w.ammo * WeaponFactors.ammo + 0.5)
end

local function Carry(w)
    Arsenal.state[w.id] = { clip = ClipSize(w), ammo = StartingAmmo(w) }
end

-- Fills the arsenal at the start of a level: the pistol, every weapon bought, and the ammunition packs in stock
-- (used up here, half a starting supply each).
function ResetArsenal()
    Arsenal = { state = {}, current = 1, cooldown = 0, reloading = 0, reloadTotal = 0, firing = false,
                boosted = false, fired = {}, firedCount = 0, soundOn = nil }
    for _, w in ipairs(Weapons) do
        local sold = Catalogue.Weapon(w.id)
        if w.id == 'pistol' or (sold and Shop:IsBought(sold.item) > 0) then
            Carry(w)
            if sold and sold.ammo then
                while Shop:IsBought(sold.ammo) > 0 and Shop:Use(sold.ammo) do
                    local s = Arsenal.state[w.id]
                    s.ammo = s.ammo + math.floor(StartingAmmo(w) * Catalogue.packShare)
                end
            end
        end
    end
    -- The best weapon carried is the one in hand.
    for i = #Weapons, 1, -1 do
        if Arsenal.state[Weapons[i].id] then
            Arsenal.current = i
            break
        end
    end
end

function CurrentWeapon()
    return Weapons[Arsenal.current]
end

local function CurrentState()
    return Arsenal.state[CurrentWeapon().id]
end

local function StopWeaponSound()
    if Arsenal.soundOn then
        StopLoopedSound(Arsenal.soundOn)
        Arsenal.soundOn = nil
    end
end

local function Select(index)
    if index == Arsenal.current then return end
    StopWeaponSound()
    Arsenal.current = index
    Arsenal.reloading = 0
    Arsenal.cooldown = SWITCH_PAUSE
end

-- The best carried weapon that still has rounds; the pistol never runs out.
local function BestLoadedWeapon()
    for i = #Weapons, 2, -1 do
        local s = Arsenal.state[Weapons[i].id]
        if s and (s.clip > 0 or s.ammo ~= 0) then return i end
    end
    return 1
end

-- The carried weapons in order; the index of the current one among them.
local function CarriedWeapons()
    local list, at = {}, 1
    for i, w in ipairs(Weapons) do
        if Arsenal.state[w.id] then
            list[#list + 1] = i
            if i == Arsenal.current then at = #list end
        end
    end
    return list, at
end

local function StepWeapon(step)
    local list, at = CarriedWeapons()
    if #list > 1 then
        Select(list[(at - 1 + step) % #list + 1])
    end
end

function NextBoughtWeapon() StepWeapon(1) end
function PrevBoughtWeapon() StepWeapon(-1) end

function CheckNumBoughtWeapons()
    local list = CarriedWeapons()
    return #list
end

function CheckWeapon()
    return CurrentWeapon().hud
end

-- Ammunition as the HUD shows it (all rounds left, -1 for a weapon that never runs out) and the loaded rounds.
function CheckAmmo()
    local s = CurrentState()
    if s.ammo < 0 then return -1, s.clip end
    return s.clip + s.ammo, s.clip
end

-- The price of a pack of the weapon's ammunition; nil where none is sold: the pistol never runs out, and a gun
-- found on the map may be one the catalogue sells no packs for.
local function AmmoPrice(w, s)
    local sold = Catalogue.Weapon(w.id)
    if not sold or s.ammo < 0 then return nil end
    return sold.ammoPrice
end

-- For the pause page: the rounds carried beyond the loaded ones, or -1 where no ammunition is sold for the weapon
-- in hand, so that the page offers to buy only what BuyAmmo can buy.
function GetAmmo()
    local s = CurrentState()
    if not AmmoPrice(CurrentWeapon(), s) then return -1 end
    return s.ammo
end

function CheckReload()
    if Arsenal.reloading > 0 and Arsenal.reloadTotal > 0 then
        return 1 - Arsenal.reloading / Arsenal.reloadTotal
    end
    return 1
end

-- Heavy weapons slow the player down while they fire.
function CheckWeaponSlowDown()
    local w = CurrentWeapon()
    if Arsenal.firing and w.slowDown then return w.slowDown end
    return DEFAULT_ACCELERATION
end

function IsRailgun()
    return CurrentWeapon().id == 'railgun'
end

local function StartReload()
    local w, s = CurrentWeapon(), CurrentState()
    if Arsenal.reloading > 0 or s.clip >= ClipSize(w) or s.ammo == 0 then return false end
    local steps = w.reload * WeaponFactors.reload * (1 - 0.1 * UpgradeLevel(w))
    Arsenal.reloadTotal = math.max(1, math.floor(steps))
    Arsenal.reloading = Arsenal.reloadTotal
    StopWeaponSound()
    PlaySound(w.reloadSound)
    return true
end

local function FinishReload()
    local w, s = CurrentWeapon(), CurrentState()
    Arsenal.reloading = 0
    local wanted = ClipSize(w) - s.clip
    if s.ammo < 0 then
        s.clip = s.clip + wanted
    else
        local taken = math.min(wanted, s.ammo)
        s.clip = s.clip + taken
        s.ammo = s.ammo - taken
    end
end

function DoReload()
    StartReload()
end

-- A weapon boost finishes the reload at once.
function StopReload()
    if Arsenal.reloading > 0 then FinishReload() end
end

function Shot(fire)
    Arsenal.firing = fire and true or false
end

-- One pack of the current weapon's ammunition, paid in cash during play. The cash still missing goes to
-- "/internal/ammoshort" (0 when nothing is missing) for the pause page, which says so as the shop does.
function BuyAmmo()
    registry:Set('/internal/ammoshort', 0)
    local w, s = CurrentWeapon(), CurrentState()
    local price = AmmoPrice(w, s)
    if not price then return end
    local cash = Shop:GetCash()
    if cash < price then
        registry:Set('/internal/ammoshort', price - cash)
        PlaySound('SFX_NO_AMMO')
        return
    end
    Shop:SetCash(cash - price)
    s.ammo = s.ammo + math.floor(StartingAmmo(w) * Catalogue.packShare)
    PlaySound('SFX_MENU_BUY')
end

-- A weapon found on the map: carried for the rest of the level, with a starting supply, and taken in hand.
-- Weapons name their pickup type in PickupType.
function PickupWeapon(pickupType)
    for i, w in ipairs(Weapons) do
        if w.pickup and PickupType[w.pickup] == pickupType then
            local s = Arsenal.state[w.id]
            if s then
                if s.ammo >= 0 then s.ammo = s.ammo + StartingAmmo(w) end
            else
                Carry(w)
            end
            Select(i)
            return
        end
    end
end

-- The direction the player fires in: at the closest enemy with auto-aim, else where the aim pad points.
function AimDirection()
    if AutoAim then
        local enemy = GameManager:GetClosestEnemy()
        local px, py = PlayerPosition()
        if enemy and px then
            local ex, ey = enemy:GetPos()
            local dx, dy, length = Normalize(ex - px, ey - py)
            if length > 0 then
                Player:SetTarget(dx, dy)
                return dx, dy
            end
        end
    end
    local dx, dy = Player:GetTarget()
    if dx == 0 and dy == 0 then dx, dy = Player:GetLook() end
    if dx == 0 and dy == 0 then return 0, 1 end
    return dx, dy
end

local function Damage(w)
    if w.fixedDamage then return w.damage end
    local damage = w.damage * WeaponFactors.damage * (1 + 0.2 * UpgradeLevel(w))
    if CheckRage() then damage = damage * 1.5 end
    return damage
end

local function Fire(w, s)
    local px, py = PlayerPosition()
    local dx, dy = AimDirection()
    local damage = Damage(w)
    for _ = 1, w.pellets do
        local fx, fy = dx, dy
        if w.spread > 0 then
            fx, fy = Rotate(dx, dy, (math.random() * 2 - 1) * w.spread * SpreadFactor)
        end
        ShotManager:Add(Player, px, py, fx, fy, w.speed, damage, w.push, w.kind, w.life, w.substeps,
                        Arsenal.boosted)
    end
    if not Arsenal.boosted then s.clip = s.clip - 1 end
    if w.looped then
        if Arsenal.soundOn ~= w.sound then
            StopWeaponSound()
            PlayLoopedSound(w.sound)
            Arsenal.soundOn = w.sound
        end
    else
        PlaySound(w.sound)
    end
    if not Arsenal.fired[w.id] then
        Arsenal.fired[w.id] = true
        Arsenal.firedCount = Arsenal.firedCount + 1
        if Arsenal.firedCount >= 3 then AccomplishMission('Fire3Weapons') end
    end
end

-- How far a shot of the weapon flies: it moves speed / substeps and loses one life per substep. Bolts (no
-- speed) find their own way.
local function Reach(w)
    if w.speed <= 0 then return math.huge end
    return w.life * w.speed / math.max(1, w.substeps)
end

-- Whether the auto-aim target is close enough for the weapon in hand.
local function TargetInReach(w)
    local enemy = GameManager:GetClosestEnemy()
    local px, py = PlayerPosition()
    if not enemy or not px then return false end
    local ex, ey = enemy:GetPos()
    local dx, dy = ex - px, ey - py
    local reach = Reach(w)
    return dx * dx + dy * dy <= reach * reach
end

-- Once per step after the steering pass (which calls "Shot"): reloads, fires, and falls back to the best weapon
-- that still has rounds (at last the pistol) when a weapon is empty.

function UpdateWeapons()
    if not PlayerPosition() then
        StopWeaponSound()
        return
    end
    if Arsenal.cooldown > 0 then Arsenal.cooldown = Arsenal.cooldown - 1 end
    if Arsenal.reloading > 0 then
        Arsenal.reloading = Arsenal.reloading - 1
        if Arsenal.reloading == 0 then FinishReload() end
        return
    end
    local w, s = CurrentWeapon(), CurrentState()
    -- Auto-aim fires by itself, so that one finger (or the mouse alone) on the move pad plays; it holds its fire
    -- until a monster is within the weapon's reach, rather than spend the clip into the void.
    local firing = Arsenal.firing or AutoAim
    if not firing or (AutoAim and not TargetInReach(w)) then
        StopWeaponSound()
        return
    end
    if Arsenal.cooldown > 0 then return end
    if s.clip <= 0 and not Arsenal.boosted then
        if not StartReload() then
            PlaySound('SFX_NO_AMMO')
            Select(BestLoadedWeapon())
        end
        return
    end
    Fire(w, s)
    local delay = w.delay
    if Arsenal.boosted then delay = delay * 0.6 end
    if w.id == 'shocker' then delay = delay * (1 - 0.15 * UpgradeLevel(w)) end
    Arsenal.cooldown = math.max(1, math.floor(delay + 0.5))
    if s.clip <= 0 and not Arsenal.boosted then StartReload() end
end

-- Spread of every weapon (the Sniper perk narrows it).
SpreadFactor = 1.0

function WeaponBoost(on)
    Arsenal.boosted = on and true or false
    if Arsenal.boosted then StopReload() end
end

function FireGrenade()
    local px, py = PlayerPosition()
    if not px or not Shop:Use(ShopItem.Grenade) then return end
    local dx, dy = AimDirection()
    ShotManager:Add(Player, px, py, dx, dy, Grenade.speed, Grenade.damage, 0, ShotType.Grenade, Grenade.life, 1,
                    Arsenal.boosted)
end

function PlaceMine()
    local px, py = PlayerPosition()
    if not px or not Shop:Use(ShopItem.Mine) then return end
    ShotManager:Add(Player, px, py, 0, 0, 0, Mine.damage, 0, ShotType.Mine, 1, 1)
    PlaySound('SFX_MINE_ARM')
end
