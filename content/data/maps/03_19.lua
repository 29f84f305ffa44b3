-- Story level 59: derelict ship 19. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 59, mapType = MapType.Spaceship, toughness = 1.87,
    waves = {
        { after = 3, below = 9, groups = { { EntityType.SqueezerSimple, 9, 'south' }, { EntityType.HoundShooting, 9, 'southwest' } } },
        { after = 8, below = 9, groups = { { EntityType.OctopusSimple, 7, 'east' }, { EntityType.SqueezerTurning, 7, 'north' }, { EntityType.HoundShooting, 7, 'north' } } },
        { after = 6, below = 9, groups = { { EntityType.FishThrowing, 8, 'southwest' }, { EntityType.HoundSimple, 8, 'northeast' }, { EntityType.OctopusChaser, 8, 'northwest' } } },
        { after = 7, below = 9, groups = { { EntityType.HoundSimple, 9, 'south' }, { EntityType.OctopusShotAware, 9, 'northwest' }, { EntityType.HoundShooting, 9, 'north' } } },
        { after = 5, below = 9, groups = { { EntityType.SqueezerTurning, 7, 'south' }, { EntityType.OctopusSimple, 7, 'west' }, { EntityType.OctopusShotAware, 7, 'south' }, { EntityType.SqueezerTurning, 7, 'northeast' } } },
        { after = 8, below = 9, groups = { { EntityType.HoundShooting, 8, 'south' }, { EntityType.FishSimple, 8, 'east' }, { EntityType.HoundShooting, 8, 'southeast' }, { EntityType.OctopusSimple, 8, 'south' } } },
        { after = 8, below = 9, groups = { { EntityType.SqueezerTurning, 9, 'west' }, { EntityType.FishSimple, 9, 'southeast' }, { EntityType.SqueezerTurning, 9, 'east' }, { EntityType.OctopusSimple, 9, 'southeast' } } },
        { after = 8, below = 9, groups = { { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.HoundShooting, 9, 'northeast' }, { EntityType.FishSimple, 9, 'east' }, { EntityType.HoundSimple, 9, 'east' } } },
    },
}
