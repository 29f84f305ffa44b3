-- The shop's catalogue, shared by the main menu (which sells) and the game script (which spends cash on ammunition
-- during play and reads the upgrades). The program keeps only the counts: prices, packs and upgrade steps are the
-- game's own. Prices are set so that the cash of the story's levels (kills and the reward for each level won)
-- buys a new weapon every few levels without ever buying virtual cash.

Catalogue = {}

-- Weapons for sale: shop item, the upgrade key under "/krellix/weaponupgrade/", price, ammunition pack item and
-- its price. The sub-machine gun is never sold (it comes in pickups) and the pistol is always carried.
Catalogue.weapons = {
    { id = 'shotgun',  name = 'SHOTGUN',         item = ShopItem.Shotgun,        upgrade = 'shotgun',     price = 600,   ammo = ShopItem.ShotgunAmmo,     ammoPrice = 60 },
    { id = 'combat',   name = 'COMBAT SHOTGUN',  item = ShopItem.CombatShotgun,  upgrade = 'combat',      price = 1500,  ammo = ShopItem.CombatAmmo,      ammoPrice = 90 },
    { id = 'chaingun', name = 'CHAINGUN',        item = ShopItem.Chaingun,       upgrade = 'chaingun',    price = 2500,  ammo = ShopItem.ChaingunAmmo,    ammoPrice = 100 },
    { id = 'plasma',   name = 'PLASMA GUN',      item = ShopItem.Pistol,         upgrade = 'plasma',      price = 3500,  ammo = ShopItem.PistolAmmo,      ammoPrice = 110 },
    { id = 'flamer',   name = 'FLAME THROWER',   item = ShopItem.Flamer,         upgrade = 'flamer',      price = 4500,  ammo = ShopItem.FlamerAmmo,      ammoPrice = 120 },
    { id = 'shocker',  name = 'SHOCKER',         item = ShopItem.Electricity,    upgrade = 'electricity', price = 6000,  ammo = ShopItem.ElectricityAmmo, ammoPrice = 130 },
    { id = 'rocket',   name = 'ROCKET LAUNCHER', item = ShopItem.RocketLauncher, upgrade = 'rl',          price = 8000,  ammo = ShopItem.RocketAmmo,      ammoPrice = 160 },
    { id = 'railgun',  name = 'RAILGUN',         item = ShopItem.Railgun,        upgrade = 'railgun',     price = 10000, ammo = ShopItem.RailgunAmmo,     ammoPrice = 180 },
    { id = 'ripper',   name = 'RIPPER',          item = ShopItem.Ripper,         upgrade = 'ripper',      price = 12000, ammo = ShopItem.RipperAmmo,      ammoPrice = 180 },
    { id = 'spiral',   name = 'SPIRAL GUN',      item = ShopItem.Spiral,         upgrade = 'spiral',      price = 15000 },
}

-- Items used up in play, and permanent bonuses.
Catalogue.items = {
    { name = 'GRENADE',      item = ShopItem.Grenade,     price = 80 },
    { name = 'MINE',         item = ShopItem.Mine,        price = 100 },
    { name = 'HEALTH KIT',   item = ShopItem.HealthKit,   price = 150 },
    { name = 'NUKE',         item = ShopItem.Nuke,        price = 900 },
    { name = 'SPEED BONUS',  item = ShopItem.SpeedBonus,  price = 3000, once = true },
    { name = 'DAMAGE BONUS', item = ShopItem.DamageBonus, price = 4000, once = true },
    { name = 'HEALTH BONUS', item = ShopItem.HealthBonus, price = 3500, once = true },
    { name = 'SHIELD',       item = ShopItem.Shield,      price = 2000, once = true },
}

-- Weapon upgrades: three levels, each price times the level; the shield's level picks its colour and how long it
-- lasts.
Catalogue.upgradeLevels = 3
Catalogue.upgradePrice = { shotgun = 400, combat = 700, chaingun = 900, plasma = 1000, flamer = 1100,
                           electricity = 1200, rl = 1400, railgun = 1600, ripper = 1600, spiral = 1800,
                           smg = 300, shield = 1500 }
Catalogue.upgradeOrder = { 'smg', 'shotgun', 'combat', 'chaingun', 'plasma', 'flamer', 'electricity', 'rl',
                           'railgun', 'ripper', 'spiral', 'shield' }

-- Rounds in one ammunition pack: half a weapon's starting supply (see logic/weapons.lua).
Catalogue.packShare = 0.5

-- Cash for a won story level: grows through the worlds.
function Catalogue.LevelReward(level)
    return 150 + 10 * level
end

-- The entry of a weapon id, or nil.
function Catalogue.Weapon(id)
    for _, w in ipairs(Catalogue.weapons) do
        if w.id == id then return w end
    end
    return nil
end
