-- Story level 57: derelict ship 17. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 57, mapType = MapType.Spaceship, toughness = 1.51,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.OctopusShotAware, 11, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusSimple, 6, 'west' }, { EntityType.HoundShooting, 1, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterElectric, 1, 'southeast' }, { EntityType.FishThrowing, 1, 'north' }, { EntityType.FishSimple, 3, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 4, 'south' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterElectric, 1, 'northeast' }, { EntityType.SqueezerTurning, 2, 'east' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 2, 'east' }, { EntityType.FloaterSimple, 2, 'east' }, { EntityType.FloaterSimple, 2, 'northwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundSimple, 2, 'southeast' }, { EntityType.FishThrowing, 2, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusSimple, 5, 'southwest' }, { EntityType.HoundSimple, 2, 'north' }, { EntityType.FishThrowing, 2, 'north' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' } } },
    },
}
