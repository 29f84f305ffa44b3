-- Story level 20: red dunes 20. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 20, mapType = MapType.Mars, toughness = 1.28,
    waves = {
        { after = 3, below = 4, groups = { { EntityType.FishSimple, 9, 'east' } } },
        { after = 5, below = 4, groups = { { EntityType.OctopusChaser, 5, 'south' }, { EntityType.OctopusChaser, 5, 'east' } } },
        { after = 6, below = 4, groups = { { EntityType.SqueezerSimple, 6, 'southeast' }, { EntityType.OctopusSimple, 6, 'south' } } },
        { after = 8, below = 4, groups = { { EntityType.OctopusChaser, 7, 'southwest' }, { EntityType.SqueezerTurning, 4, 'southwest' } } },
        { after = 7, below = 4, groups = { { EntityType.FishSimple, 5, 'west' }, { EntityType.OctopusShotAware, 5, 'northwest' }, { EntityType.FishSimple, 5, 'northwest' } } },
    },
}
