-- Story level 55: derelict ship 15. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 55, mapType = MapType.Spaceship, toughness = 1.49,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusChaser, 10, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 3, 'northeast' }, { EntityType.OctopusChaser, 5, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusChaser, 4, 'northwest' }, { EntityType.FloaterElectric, 1, 'southeast' }, { EntityType.FishThrowing, 2, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 8, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 3, 'north' }, { EntityType.FloaterSimple, 4, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 2, 'west' }, { EntityType.OctopusShotAware, 6, 'southeast' }, { EntityType.FloaterSimple, 3, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 9, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 3, 'southeast' }, { EntityType.FishSimple, 6, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 6, 'south' }, { EntityType.FloaterSimple, 3, 'northeast' }, { EntityType.HoundShooting, 4, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 13, 'west' } } },
    },
}
