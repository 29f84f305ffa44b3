-- Story level 11: red dunes 11. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 11, mapType = MapType.Mars, toughness = 1.15,
    tutorial = 'squeezers',
    waves = {
        { after = 3, below = 3, groups = { { EntityType.SqueezerSimple, 3, 'west' } } },
        { after = 6, below = 3, groups = { { EntityType.SqueezerSimple, 7, 'southwest' } } },
        { after = 8, below = 3, groups = { { EntityType.OctopusShotAware, 4, 'southwest' }, { EntityType.OctopusShotAware, 4, 'south' } } },
        { after = 5, below = 3, groups = { { EntityType.SqueezerSimple, 4, 'northeast' }, { EntityType.OctopusShotAware, 4, 'south' } } },
    },
}
