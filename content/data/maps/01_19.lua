-- Story level 19: red dunes 19. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 19, mapType = MapType.Mars, toughness = 1.27,
    waves = {
        { after = 3, below = 4, groups = { { EntityType.FishSimple, 8, 'north' } } },
        { after = 6, below = 4, groups = { { EntityType.SqueezerTurning, 6, 'south' } } },
        { after = 6, below = 4, groups = { { EntityType.SqueezerSimple, 5, 'northwest' }, { EntityType.SqueezerTurning, 3, 'northeast' } } },
        { after = 8, below = 4, groups = { { EntityType.SqueezerTurning, 3, 'northeast' }, { EntityType.OctopusSimple, 5, 'northeast' } } },
        { after = 7, below = 4, groups = { { EntityType.FishSimple, 6, 'northwest' }, { EntityType.OctopusChaser, 6, 'south' } } },
    },
}
