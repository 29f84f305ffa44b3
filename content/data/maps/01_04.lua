-- Story level 4: red dunes 4. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 4, mapType = MapType.Mars, toughness = 1.04,
    tutorial = 'violet',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusShotAware, 2, 'south' } } },
        { after = 8, below = 2, groups = { { EntityType.OctopusShotAware, 6, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 7, 'southwest' } } },
    },
}
