-- Story level 60: derelict ship 20. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 60, mapType = MapType.Spaceship, toughness = 1.89,
    waves = {
        { after = 3, below = 9, groups = { { EntityType.SqueezerTurning, 6, 'northeast' }, { EntityType.FloaterElectric, 6, 'east' }, { EntityType.SqueezerTurning, 6, 'west' } } },
        { after = 6, below = 9, groups = { { EntityType.FloaterSimple, 7, 'southwest' }, { EntityType.FishSimple, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'east' } } },
        { after = 6, below = 9, groups = { { EntityType.FishThrowing, 9, 'north' }, { EntityType.SqueezerSimple, 9, 'north' }, { EntityType.FishThrowing, 9, 'east' } } },
        { after = 5, below = 9, groups = { { EntityType.SqueezerTurning, 7, 'east' }, { EntityType.HoundSimple, 7, 'north' }, { EntityType.FloaterElectric, 7, 'south' }, { EntityType.SqueezerTurning, 7, 'east' } } },
        { after = 6, below = 9, groups = { { EntityType.FloaterElectric, 8, 'west' }, { EntityType.SqueezerTurning, 8, 'west' }, { EntityType.HoundSimple, 8, 'northeast' }, { EntityType.OctopusShotAware, 8, 'west' } } },
        { after = 8, below = 9, groups = { { EntityType.SqueezerTurning, 9, 'west' }, { EntityType.SqueezerSimple, 9, 'south' }, { EntityType.HoundSimple, 9, 'northwest' }, { EntityType.FloaterSimple, 9, 'northwest' } } },
        { after = 8, below = 9, groups = { { EntityType.OctopusShotAware, 9, 'south' }, { EntityType.OctopusSimple, 9, 'north' }, { EntityType.HoundSimple, 9, 'south' }, { EntityType.OctopusShotAware, 9, 'east' } } },
        { after = 8, below = 9, groups = { { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.HoundSimple, 9, 'southeast' }, { EntityType.FishThrowing, 9, 'east' }, { EntityType.FishSimple, 9, 'northwest' } } },
    },
}
