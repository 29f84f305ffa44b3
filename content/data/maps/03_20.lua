-- Story level 60: derelict ship 20. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 60, mapType = MapType.Spaceship, toughness = 1.52,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FloaterElectric, 3, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerTurning, 2, 'northeast' }, { EntityType.FloaterSimple, 3, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'north' }, { EntityType.OctopusChaser, 3, 'east' }, { EntityType.SqueezerTurning, 1, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterSimple, 7, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FishSimple, 5, 'east' }, { EntityType.FloaterElectric, 2, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusShotAware, 5, 'south' }, { EntityType.FloaterElectric, 1, 'east' }, { EntityType.OctopusSimple, 5, 'west' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterSimple, 7, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 4, 'east' }, { EntityType.HoundSimple, 3, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.FishThrowing, 2, 'south' }, { EntityType.HoundShooting, 1, 'northwest' }, { EntityType.FloaterElectric, 1, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'south' } } },
    },
}
