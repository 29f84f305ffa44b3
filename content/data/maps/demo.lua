-- The demo level (maps/demo.xml): a Mars field, the player in the middle, one monster of each family coming from
-- the edges, and a second wave of hounds when the player reaches the outpost in the south-east.
--
-- Rules the program leaves to the scripts, decided here: the first wave is queued as the level loads and comes
-- out after the entity manager's spawn delay; a wave puts each monster at a random point of its spawn circle.
-- It runs after GameLogic.lua, which sets the entity data of every type.

Map:SetType(MapType.Mars)

local px, py = Map:GetSpawnData('player')
EntityManager:Add(px, py, EntityType.Player)
Map:MoveCamera(px, py)

local function SpawnAt(pointName, entityType)
    local x, y, r = Map:GetSpawnData(pointName)
    if x == nil then
        return
    end
    local angle = math.random() * 2 * math.pi
    local distance = math.random() * r
    EntityManager:AddDelayed(x + math.cos(angle) * distance, y + math.sin(angle) * distance, entityType)
end

local firstWave = {
    { 'north', EntityType.OctopusSimple },
    { 'east', EntityType.SqueezerSimple },
    { 'south', EntityType.FishSimple },
    { 'west', EntityType.FloaterSimple },
    { 'north', EntityType.HoundSimple },
}
for _, spawn in ipairs(firstWave) do
    SpawnAt(spawn[1], spawn[2])
end
EntityManager:SpawnTickFinished()

-- The outpost: once, three hounds from the east.
function OnDemoOutpost(trigger)
    for _ = 1, 3 do
        SpawnAt('east', EntityType.HoundSimple)
    end
    EntityManager:SpawnTickFinished()
    return false
end
