-- Story level 47: derelict ship 7. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 47, mapType = MapType.Spaceship, toughness = 1.45,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishSimple, 10, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 4, 'southwest' }, { EntityType.HoundShooting, 5, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.OctopusShotAware, 5, 'southeast' }, { EntityType.OctopusSimple, 5, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 5, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 8, 'northwest' }, { EntityType.FloaterSimple, 4, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 4, 'northwest' }, { EntityType.HoundSimple, 2, 'west' }, { EntityType.OctopusShotAware, 6, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 12, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 3, 'west' }, { EntityType.OctopusShotAware, 9, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 4, 'south' }, { EntityType.FishSimple, 4, 'southeast' }, { EntityType.HoundShooting, 4, 'northeast' } } },
    },
}
