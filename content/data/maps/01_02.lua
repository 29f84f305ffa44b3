-- Story level 2: red dunes 2. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 2, mapType = MapType.Mars, toughness = 1.01,
    gifts = { 'SMG' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusSimple, 4, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 5, 'northwest' } } },
        { after = 7, below = 2, groups = { { EntityType.OctopusSimple, 6, 'northeast' } } },
    },
}
