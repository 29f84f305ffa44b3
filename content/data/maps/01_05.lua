-- Story level 5: red dunes 5. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 5, mapType = MapType.Mars, toughness = 1.06,
    gifts = { 'Shotgun' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusShotAware, 5, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 6, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 7, 'north' } } },
    },
}
