-- A stand-in game script for the level runs, packed only while the content has no GameLogic.lua of its own: the
-- player's and the monsters' data, a tick that steps the steering and reaps the dead, and plain answers to the
-- questions the program asks every frame.

for entityType = 1, 12 do
    -- turn rate, speed, orbs, experience, contact damage, hit points, drop chance, drop cash, points
    EntityManager:SetEntityData(entityType, 0.2, entityType == 1 and 2.0 or 1.0, 1, 10, 1, 100, 0, 0, 10)
end
EntityManager:SetupEntityBehaviors()
if GameManager and GameManager.SetPlayerHP then
    GameManager:SetPlayerHP(100)
end

function Tick()
    EntityManager:UpdateBehaviors()
    EntityManager:GrimReaper()
end

function Shot(firing) end
function CheckReload() return 1 end
function CheckAmmo() return 0, 0 end
function CheckWeapon() return 0 end
function CheckWeaponSlowDown() return 0.3 end
function CheckNumBoughtWeapons() return 1 end
function CheckRage() return false end
function GetProgress() return 0 end
function SetMapSize(width, height) end
