-- Story level 6: red dunes 6. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 6, mapType = MapType.Mars, toughness = 1.07,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusSimple, 5, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusShotAware, 6, 'north' } } },
        { after = 8, below = 2, groups = { { EntityType.OctopusShotAware, 7, 'east' } } },
    },
}
