-- Story level 59: derelict ship 19. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 59, mapType = MapType.Spaceship, toughness = 1.52,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FloaterSimple, 6, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 2, 'north' }, { EntityType.SqueezerTurning, 2, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusSimple, 4, 'north' }, { EntityType.FloaterElectric, 1, 'southeast' }, { EntityType.FloaterElectric, 1, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerSimple, 3, 'south' }, { EntityType.FishSimple, 5, 'north' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterElectric, 1, 'south' }, { EntityType.OctopusShotAware, 5, 'west' }, { EntityType.OctopusChaser, 3, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterElectric, 3, 'south' } } },
        { after = 4, below = 1, groups = { { EntityType.SqueezerSimple, 4, 'northwest' }, { EntityType.SqueezerTurning, 3, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusChaser, 3, 'southwest' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.HoundShooting, 1, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'northeast' } } },
    },
}
