-- Story level 15: red dunes 15. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 15, mapType = MapType.Mars, toughness = 1.21,
    tutorial = 'yellow',
    waves = {
        { after = 3, below = 3, groups = { { EntityType.SqueezerTurning, 3, 'south' } } },
        { after = 6, below = 3, groups = { { EntityType.OctopusSimple, 8, 'north' } } },
        { after = 7, below = 3, groups = { { EntityType.OctopusShotAware, 4, 'north' }, { EntityType.OctopusSimple, 4, 'east' } } },
        { after = 8, below = 3, groups = { { EntityType.SqueezerTurning, 3, 'west' }, { EntityType.OctopusSimple, 5, 'northwest' } } },
    },
}
