-- Story level 13: red dunes 13. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 13, mapType = MapType.Mars, toughness = 1.18,
    gifts = { 'Minigun' },
    waves = {
        { after = 3, below = 3, groups = { { EntityType.OctopusChaser, 7, 'northeast' } } },
        { after = 6, below = 3, groups = { { EntityType.OctopusShotAware, 8, 'west' } } },
        { after = 6, below = 3, groups = { { EntityType.OctopusShotAware, 4, 'east' }, { EntityType.OctopusShotAware, 4, 'south' } } },
        { after = 6, below = 3, groups = { { EntityType.SqueezerSimple, 5, 'northeast' }, { EntityType.OctopusSimple, 5, 'southeast' } } },
    },
}
