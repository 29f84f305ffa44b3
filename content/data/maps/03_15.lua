-- Story level 55: derelict ship 15. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 55, mapType = MapType.Spaceship, toughness = 1.49,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.OctopusChaser, 7, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerTurning, 2, 'northeast' }, { EntityType.OctopusChaser, 4, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusChaser, 3, 'northwest' }, { EntityType.FloaterElectric, 1, 'southeast' }, { EntityType.FishThrowing, 1, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 6, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 2, 'north' }, { EntityType.FloaterSimple, 3, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 2, 'west' }, { EntityType.OctopusShotAware, 5, 'southeast' }, { EntityType.FloaterSimple, 2, 'south' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterSimple, 7, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.FishSimple, 5, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusSimple, 5, 'south' }, { EntityType.FloaterSimple, 3, 'northeast' }, { EntityType.HoundShooting, 1, 'northwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' } } },
    },
}
