-- A shop screen's logic as the menu scripts write it: prices, buying a weapon, upgrading it, equipping it.
-- The shop only counts and stores; the prices and what "equipped" means are the script's.

prices = { weapon = 1000, upgrade = { 500, 900, 1500 }, grenade = 50 }
weaponKeys = { [ShopItem.Shotgun] = "shotgun", [ShopItem.Pistol] = "plasma" }

function BuyWeapon(item)
  if Shop:IsBought(item) > 0 then return "owned" end
  if Shop:GetCash() < prices.weapon then return "poor" end
  Shop:SetCash(Shop:GetCash() - prices.weapon)
  Shop:Buy(item, true, true)
  return "bought"
end

function UpgradeWeapon(item)
  if Shop:IsBought(item) == 0 then return "not owned" end
  local key = "/krellix/weaponupgrade/" .. weaponKeys[item]
  local level = registry:Get(key)
  local price = prices.upgrade[level + 1]
  if not price then return "maxed" end
  if Shop:GetCash() < price then return "poor" end
  Shop:SetCash(Shop:GetCash() - price)
  registry:Set(key, level + 1)
  return "upgraded"
end

function EquipWeapon(item)
  if Shop:IsBought(item) == 0 then return "not owned" end
  registry:Set("/krellix/equipped", item)
  return "equipped"
end

function BuyGrenades(n)
  for i = 1, n do
    if Shop:GetCash() < prices.grenade then return i - 1 end
    Shop:SetCash(Shop:GetCash() - prices.grenade)
    Shop:Buy(ShopItem.Grenade, false, false)
  end
  return n
end
