-- Story level 60: derelict ship 20. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 60, mapType = MapType.Spaceship, toughness = 1.52,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterElectric, 4, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 3, 'northeast' }, { EntityType.FloaterSimple, 4, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 4, 'north' }, { EntityType.OctopusChaser, 4, 'east' }, { EntityType.SqueezerTurning, 2, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterSimple, 9, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 6, 'east' }, { EntityType.FloaterElectric, 2, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusShotAware, 6, 'south' }, { EntityType.FloaterElectric, 1, 'east' }, { EntityType.OctopusSimple, 6, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 9, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 5, 'east' }, { EntityType.HoundSimple, 3, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 2, 'south' }, { EntityType.HoundShooting, 4, 'northwest' }, { EntityType.FloaterElectric, 1, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 14, 'south' } } },
    },
}
