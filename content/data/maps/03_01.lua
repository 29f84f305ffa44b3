-- Story level 41: derelict ship 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 41, mapType = MapType.Spaceship, toughness = 1.41,
    tutorial = 'ship',
    waves = {
        { after = 3, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' }, { EntityType.FishSimple, 3, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterElectric, 1, 'northeast' }, { EntityType.FishThrowing, 1, 'north' }, { EntityType.FloaterSimple, 2, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.SqueezerTurning, 4, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'east' }, { EntityType.HoundSimple, 2, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusShotAware, 4, 'southeast' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.OctopusChaser, 3, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterElectric, 3, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'north' }, { EntityType.SqueezerSimple, 3, 'south' } } },
    },
}
