-- Story level 44: derelict ship 4. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 44, mapType = MapType.Spaceship, toughness = 1.43,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FloaterSimple, 5, 'south' } } },
        { after = 4, below = 1, groups = { { EntityType.FishSimple, 3, 'southeast' }, { EntityType.FloaterSimple, 2, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 2, 'south' }, { EntityType.OctopusSimple, 3, 'south' }, { EntityType.FishSimple, 2, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 4, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' }, { EntityType.OctopusChaser, 4, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.FishSimple, 3, 'south' }, { EntityType.HoundShooting, 1, 'south' }, { EntityType.SqueezerSimple, 2, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.SqueezerSimple, 6, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' }, { EntityType.FishThrowing, 2, 'south' } } },
    },
}
