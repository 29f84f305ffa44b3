-- Story level 47: derelict ship 7. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 47, mapType = MapType.Spaceship, toughness = 1.45,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FishSimple, 7, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 3, 'southwest' }, { EntityType.HoundShooting, 1, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.FishThrowing, 1, 'southeast' }, { EntityType.OctopusShotAware, 4, 'southeast' }, { EntityType.OctopusSimple, 4, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 4, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusSimple, 6, 'northwest' }, { EntityType.FloaterSimple, 3, 'west' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' }, { EntityType.HoundSimple, 1, 'west' }, { EntityType.OctopusShotAware, 4, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FishSimple, 9, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.FishThrowing, 2, 'west' }, { EntityType.OctopusShotAware, 7, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'south' }, { EntityType.FishSimple, 3, 'southeast' }, { EntityType.HoundSimple, 2, 'northeast' } } },
    },
}
