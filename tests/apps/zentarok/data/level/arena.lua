-- The play-through's second story level, on the demo's field: cash under the player's feet, and a second later a
-- pack of tough hounds from every edge, so that a player who stands still dies within seconds. Every start of the
-- level is counted in the save, where the test sees a restart.

registry:Set('/krellix/arena/starts', (registry:Get('/krellix/arena/starts') or 0) + 1)

StoryLevel{
    storyLevel = 2, mapType = MapType.Mars, toughness = 4.0,
    waves = {
        { after = 1, groups = {
            { EntityType.HoundSimple, 3, 'north' }, { EntityType.HoundSimple, 3, 'south' },
            { EntityType.HoundSimple, 3, 'east' }, { EntityType.HoundSimple, 3, 'west' },
        } },
    },
}
DropPickup('Cash', SpawnPoint('player'))
