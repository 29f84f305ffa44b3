-- The demo level (maps/demo.xml): a Mars field, the player in the middle, two or three monsters of each family
-- coming from the edges, and a second wave of hounds when the player reaches the outpost in the south-east.
--
-- It runs after GameLogic.lua, whose level engine it hands its wave; the outpost's wave puts each monster at a
-- random point of its spawn circle.

-- The game script's level engine sets the player up (hit points, arsenal, camera) and sends the waves. The wave
-- is worth well over the first level-up's experience (60), so a perk is offered before it is cleared.
StoryLevel{
    storyLevel = 1, mapType = MapType.Mars, toughness = 1.00,
    waves = {
        { after = 1, below = 2, groups = {
            { EntityType.OctopusSimple, 3, 'north' }, { EntityType.SqueezerSimple, 2, 'east' },
            { EntityType.FishSimple, 2, 'south' }, { EntityType.FloaterSimple, 3, 'west' },
            { EntityType.HoundSimple, 3, 'north' },
        } },
    },
}

local function SpawnAt(pointName, entityType)
    local x, y, r = Map:GetSpawnData(pointName)
    if x == nil then
        return
    end
    local angle = math.random() * 2 * math.pi
    local distance = math.random() * r
    EntityManager:AddDelayed(x + math.cos(angle) * distance, y + math.sin(angle) * distance, entityType)
end

-- The outpost: once, three hounds from the east.
function OnDemoOutpost(trigger)
    for _ = 1, 3 do
        SpawnAt('east', EntityType.HoundSimple)
    end
    EntityManager:SpawnTickFinished()
    return false
end
