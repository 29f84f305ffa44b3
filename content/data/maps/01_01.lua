-- Story level 1: red dunes 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 1, mapType = MapType.Mars, toughness = 1.00,
    tutorial = 'welcome',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusSimple, 2, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 5, 'northeast' } } },
        { after = 8, below = 2, groups = { { EntityType.OctopusSimple, 6, 'southwest' } } },
    },
}
