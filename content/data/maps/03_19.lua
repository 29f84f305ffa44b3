-- Story level 59: derelict ship 19. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 59, mapType = MapType.Spaceship, toughness = 1.52,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterSimple, 8, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 3, 'north' }, { EntityType.SqueezerTurning, 3, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 6, 'north' }, { EntityType.FloaterElectric, 1, 'southeast' }, { EntityType.FloaterElectric, 1, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 12, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerSimple, 4, 'south' }, { EntityType.FishSimple, 6, 'north' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 1, 'south' }, { EntityType.OctopusShotAware, 6, 'west' }, { EntityType.OctopusChaser, 4, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 4, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 5, 'northwest' }, { EntityType.SqueezerTurning, 3, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusChaser, 4, 'southwest' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.HoundShooting, 4, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 14, 'northeast' } } },
    },
}
