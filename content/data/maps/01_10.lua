-- Story level 10: red dunes 10. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 10, mapType = MapType.Mars, toughness = 1.14,
    waves = {
        { after = 3, below = 3, groups = { { EntityType.OctopusChaser, 6, 'north' } } },
        { after = 5, below = 3, groups = { { EntityType.OctopusShotAware, 7, 'southwest' } } },
        { after = 6, below = 3, groups = { { EntityType.OctopusSimple, 4, 'southwest' }, { EntityType.OctopusShotAware, 4, 'northeast' } } },
        { after = 7, below = 3, groups = { { EntityType.OctopusChaser, 4, 'north' }, { EntityType.OctopusChaser, 4, 'southwest' } } },
    },
}
