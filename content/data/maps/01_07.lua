-- Story level 7: red dunes 7. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 7, mapType = MapType.Mars, toughness = 1.09,
    tutorial = 'red',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusChaser, 2, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 6, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusChaser, 7, 'south' } } },
    },
}
