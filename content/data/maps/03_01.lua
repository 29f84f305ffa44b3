-- Story level 41: derelict ship 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 41, mapType = MapType.Spaceship, toughness = 1.60,
    tutorial = 'ship',
    waves = {
        { after = 3, below = 7, groups = { { EntityType.HoundShooting, 7, 'west' } } },
        { after = 7, below = 7, groups = { { EntityType.FishSimple, 8, 'west' }, { EntityType.OctopusChaser, 8, 'southeast' } } },
        { after = 8, below = 7, groups = { { EntityType.HoundSimple, 6, 'northeast' }, { EntityType.FishThrowing, 6, 'north' }, { EntityType.SqueezerSimple, 6, 'north' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusChaser, 7, 'east' }, { EntityType.FishSimple, 7, 'east' }, { EntityType.SqueezerTurning, 7, 'north' } } },
        { after = 7, below = 7, groups = { { EntityType.FloaterElectric, 8, 'north' }, { EntityType.FishThrowing, 8, 'northeast' }, { EntityType.SqueezerSimple, 8, 'south' } } },
        { after = 5, below = 7, groups = { { EntityType.FloaterSimple, 7, 'east' }, { EntityType.HoundSimple, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'south' }, { EntityType.OctopusChaser, 7, 'east' } } },
        { after = 7, below = 7, groups = { { EntityType.SqueezerTurning, 8, 'northwest' }, { EntityType.SqueezerSimple, 8, 'north' }, { EntityType.FloaterElectric, 8, 'east' }, { EntityType.FishThrowing, 8, 'north' } } },
        { after = 8, below = 7, groups = { { EntityType.HoundShooting, 8, 'southeast' }, { EntityType.OctopusChaser, 8, 'south' }, { EntityType.HoundShooting, 8, 'south' }, { EntityType.FishThrowing, 8, 'north' } } },
    },
}
