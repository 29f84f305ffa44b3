-- Story level 17: red dunes 17. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 17, mapType = MapType.Mars, toughness = 1.24,
    gifts = { 'PlasmaGun' },
    waves = {
        { after = 3, below = 4, groups = { { EntityType.SqueezerTurning, 5, 'southeast' } } },
        { after = 7, below = 4, groups = { { EntityType.OctopusChaser, 9, 'northwest' } } },
        { after = 6, below = 4, groups = { { EntityType.OctopusShotAware, 5, 'northeast' }, { EntityType.OctopusSimple, 5, 'north' } } },
        { after = 8, below = 4, groups = { { EntityType.SqueezerSimple, 5, 'southeast' }, { EntityType.OctopusChaser, 5, 'northwest' } } },
        { after = 6, below = 4, groups = { { EntityType.SqueezerTurning, 4, 'east' }, { EntityType.SqueezerTurning, 4, 'north' } } },
    },
}
