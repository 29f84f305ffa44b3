-- The shop's lock while a store purchase runs, shared by the menus that receive the shop's calls: the shop locks
-- and unlocks it and asks whether it is locked.

ShopLocked = false
function ShopLock() ShopLocked = true end
function ShopUnlock() ShopLocked = false end
function ShopLock2() ShopLocked = true end
function ShopUnlock2() ShopLocked = false end
function CheckShopLock() return ShopLocked end
