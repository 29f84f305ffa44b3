-- Story level 9: red dunes 9. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 9, mapType = MapType.Mars, toughness = 1.12,
    gifts = { 'CombatShotgun' },
    waves = {
        { after = 3, below = 3, groups = { { EntityType.OctopusShotAware, 6, 'northwest' } } },
        { after = 6, below = 3, groups = { { EntityType.OctopusShotAware, 7, 'east' } } },
        { after = 7, below = 3, groups = { { EntityType.OctopusChaser, 8, 'north' } } },
        { after = 7, below = 3, groups = { { EntityType.OctopusChaser, 4, 'southwest' }, { EntityType.OctopusChaser, 4, 'south' } } },
    },
}
