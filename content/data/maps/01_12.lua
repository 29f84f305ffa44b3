-- Story level 12: red dunes 12. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 12, mapType = MapType.Mars, toughness = 1.17,
    waves = {
        { after = 3, below = 3, groups = { { EntityType.SqueezerSimple, 7, 'northeast' } } },
        { after = 8, below = 3, groups = { { EntityType.OctopusChaser, 8, 'east' } } },
        { after = 8, below = 3, groups = { { EntityType.OctopusSimple, 4, 'northwest' }, { EntityType.SqueezerSimple, 4, 'northeast' } } },
        { after = 8, below = 3, groups = { { EntityType.SqueezerSimple, 5, 'west' }, { EntityType.OctopusSimple, 5, 'east' } } },
    },
}
