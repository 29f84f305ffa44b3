-- Story level 3: red dunes 3. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 3, mapType = MapType.Mars, toughness = 1.03,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusSimple, 4, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 5, 'southwest' } } },
        { after = 8, below = 2, groups = { { EntityType.OctopusSimple, 6, 'north' } } },
    },
}
