-- Story level 16: red dunes 16. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 16, mapType = MapType.Mars, toughness = 1.23,
    gifts = { 'SMG' },
    waves = {
        { after = 3, below = 4, groups = { { EntityType.OctopusChaser, 8, 'southwest' } } },
        { after = 8, below = 4, groups = { { EntityType.SqueezerSimple, 9, 'northeast' } } },
        { after = 7, below = 4, groups = { { EntityType.OctopusShotAware, 5, 'southwest' }, { EntityType.OctopusSimple, 5, 'southeast' } } },
        { after = 7, below = 4, groups = { { EntityType.OctopusShotAware, 5, 'west' }, { EntityType.OctopusSimple, 5, 'northeast' } } },
        { after = 5, below = 4, groups = { { EntityType.SqueezerTurning, 4, 'northwest' }, { EntityType.OctopusShotAware, 6, 'northeast' } } },
    },
}
