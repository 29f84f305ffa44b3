-- Story level 18: red dunes 18. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 18, mapType = MapType.Mars, toughness = 1.25,
    gifts = { 'Minigun' },
    tutorial = 'fish',
    waves = {
        { after = 3, below = 4, groups = { { EntityType.FishSimple, 4, 'south' } } },
        { after = 7, below = 4, groups = { { EntityType.OctopusSimple, 9, 'southwest' } } },
        { after = 6, below = 4, groups = { { EntityType.OctopusShotAware, 5, 'west' }, { EntityType.SqueezerSimple, 5, 'southwest' } } },
        { after = 6, below = 4, groups = { { EntityType.SqueezerSimple, 5, 'northeast' }, { EntityType.SqueezerSimple, 5, 'northeast' } } },
        { after = 7, below = 4, groups = { { EntityType.FishSimple, 6, 'northeast' }, { EntityType.FishSimple, 6, 'south' } } },
    },
}
