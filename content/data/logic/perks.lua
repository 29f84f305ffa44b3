-- What the perks the player picks at a level-up do to the game's own numbers (the program sets the other perks'
-- flags itself). Tiers are told apart by counting: the first call of a perk function is its first tier.
-- Experience thresholds of the level-ups grow by half a step each time.

PerkTiers = {}

local function NextTier(name)
    PerkTiers[name] = (PerkTiers[name] or 0) + 1
    PerksTaken = PerksTaken + 1
    return PerkTiers[name]
end

function ResetPerks()
    PerkTiers = {}
    PerksTaken = 0
    RegenerationRate = 0
    RagePerk = false
end

-- Experience needed for each level-up, ascending (the program keeps them in the order given).
function PushPerkLevels()
    local xp, step = 0, 60
    for _ = 1, 30 do
        xp = xp + step
        step = math.floor(step * 1.5)
        GameManager:NextPerkLevel(xp)
    end
end

-- Runner: a tenth faster per tier; the behaviours copy the player's speed, so the rows are given again.
function PerkRunner()
    NextTier('runner')
    PlayerSpeedFactor = PlayerSpeedFactor * 1.1
    ApplyEntityRows()
end

-- Ammo maniac: bigger clips and more rounds carried; the third tier also refills every weapon carried.
function PerkAmmoManiac()
    NextTier('ammo')
    WeaponFactors.clip = WeaponFactors.clip * 1.25
    WeaponFactors.ammo = WeaponFactors.ammo * 1.25
end

function PerkAmmoManiac3()
    for _, w in ipairs(Weapons) do
        local s = Arsenal.state[w.id]
        if s and s.ammo >= 0 then s.ammo = s.ammo + w.ammo end
    end
end

-- Fast hands: reloads a fifth shorter per tier.
function PerkFastHands()
    NextTier('hands')
    WeaponFactors.reload = WeaponFactors.reload * 0.8
end

-- Come get some: a tenth more damage per tier.
function PerkComeGetSome()
    NextTier('damage')
    WeaponFactors.damage = WeaponFactors.damage * 1.1
end

-- Regeneration: heals one hit point every second.
function PerkRegeneration()
    NextTier('regeneration')
    RegenerationRate = 1 / 60
end

-- Rage: below a third of its health the player rages and hits half as hard again.
function PerkRage()
    NextTier('rage')
    RagePerk = true
end

-- Bonus items: a grenade, a mine and a health kit at once.
function PerkBonusItems()
    NextTier('items')
    for _, item in ipairs({ ShopItem.Grenade, ShopItem.Mine, ShopItem.HealthKit }) do
        Shop:Buy(item, false, false)
    end
end

-- Endoskeleton: a fifth more health per tier, and healed to the new maximum.
function PerkEndoskeleton()
    NextTier('endoskeleton')
    PlayerHP = PlayerHP * 1.2
    GameManager:SetPlayerHP(PlayerHP)
    if PlayerPosition() then Player:SetHitPoints(PlayerHP) end
end

-- Sniper: a narrower spread and a little more damage (the program draws the aim line).
function PerkSniper()
    NextTier('sniper')
    SpreadFactor = SpreadFactor * 0.3
    WeaponFactors.damage = WeaponFactors.damage * 1.1
end

-- The rage effect shows while the Rage perk's condition holds.
function CheckRage()
    if not RagePerk then return false end
    local hp = PlayerHealth()
    return hp ~= nil and hp > 0 and hp < PlayerHP / 3
end
