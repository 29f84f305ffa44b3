-- Story level 14: red dunes 14. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 14, mapType = MapType.Mars, toughness = 1.20,
    waves = {
        { after = 3, below = 3, groups = { { EntityType.OctopusSimple, 7, 'west' } } },
        { after = 7, below = 3, groups = { { EntityType.OctopusChaser, 8, 'northeast' } } },
        { after = 8, below = 3, groups = { { EntityType.OctopusSimple, 4, 'southwest' }, { EntityType.OctopusChaser, 4, 'southwest' } } },
        { after = 6, below = 3, groups = { { EntityType.SqueezerSimple, 5, 'southeast' }, { EntityType.OctopusSimple, 5, 'northeast' } } },
    },
}
