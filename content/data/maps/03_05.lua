-- Story level 45: derelict ship 5. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 45, mapType = MapType.Spaceship, toughness = 1.66,
    waves = {
        { after = 3, below = 7, groups = { { EntityType.SqueezerTurning, 7, 'southeast' }, { EntityType.FloaterSimple, 7, 'northeast' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusShotAware, 9, 'northeast' }, { EntityType.FishSimple, 9, 'north' } } },
        { after = 5, below = 7, groups = { { EntityType.FloaterSimple, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'northeast' }, { EntityType.OctopusShotAware, 7, 'northeast' } } },
        { after = 8, below = 7, groups = { { EntityType.FloaterElectric, 8, 'south' }, { EntityType.OctopusChaser, 8, 'northeast' }, { EntityType.OctopusChaser, 8, 'west' } } },
        { after = 7, below = 7, groups = { { EntityType.OctopusShotAware, 9, 'southeast' }, { EntityType.OctopusChaser, 9, 'north' }, { EntityType.OctopusSimple, 9, 'east' } } },
        { after = 7, below = 7, groups = { { EntityType.SqueezerTurning, 7, 'northwest' }, { EntityType.FishSimple, 7, 'south' }, { EntityType.FishThrowing, 7, 'south' }, { EntityType.OctopusSimple, 7, 'northwest' } } },
        { after = 6, below = 7, groups = { { EntityType.FishThrowing, 8, 'northeast' }, { EntityType.FloaterElectric, 8, 'north' }, { EntityType.FloaterSimple, 8, 'northwest' }, { EntityType.SqueezerSimple, 8, 'northwest' } } },
        { after = 8, below = 7, groups = { { EntityType.HoundShooting, 9, 'north' }, { EntityType.SqueezerSimple, 9, 'southwest' }, { EntityType.FloaterElectric, 9, 'southeast' }, { EntityType.SqueezerTurning, 9, 'west' } } },
    },
}
