-- Story level 8: red dunes 8. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 8, mapType = MapType.Mars, toughness = 1.10,
    waves = {
        { after = 3, below = 3, groups = { { EntityType.OctopusSimple, 6, 'northwest' } } },
        { after = 6, below = 3, groups = { { EntityType.OctopusShotAware, 7, 'east' } } },
        { after = 5, below = 3, groups = { { EntityType.OctopusChaser, 8, 'north' } } },
        { after = 8, below = 3, groups = { { EntityType.OctopusChaser, 4, 'east' }, { EntityType.OctopusSimple, 4, 'west' } } },
    },
}
