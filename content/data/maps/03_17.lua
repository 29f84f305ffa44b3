-- Story level 57: derelict ship 17. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 57, mapType = MapType.Spaceship, toughness = 1.51,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusShotAware, 16, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 8, 'west' }, { EntityType.HoundShooting, 5, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 1, 'southeast' }, { EntityType.FishThrowing, 2, 'north' }, { EntityType.FishSimple, 4, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 6, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 2, 'northeast' }, { EntityType.SqueezerTurning, 3, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'east' }, { EntityType.FloaterSimple, 3, 'east' }, { EntityType.FloaterSimple, 3, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 12, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 3, 'southeast' }, { EntityType.FishThrowing, 3, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 7, 'southwest' }, { EntityType.HoundSimple, 2, 'north' }, { EntityType.FishThrowing, 2, 'north' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 13, 'northwest' } } },
    },
}
