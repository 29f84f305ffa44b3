-- Story level 41: derelict ship 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 41, mapType = MapType.Spaceship, toughness = 1.41,
    tutorial = 'ship',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.HoundShooting, 5, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 5, 'west' }, { EntityType.FishSimple, 5, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 1, 'northeast' }, { EntityType.FishThrowing, 2, 'north' }, { EntityType.FloaterSimple, 2, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 5, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 5, 'east' }, { EntityType.HoundSimple, 3, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 6, 'southeast' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.OctopusChaser, 4, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 4, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 6, 'north' }, { EntityType.SqueezerSimple, 4, 'south' } } },
    },
}
