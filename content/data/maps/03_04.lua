-- Story level 44: derelict ship 4. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 44, mapType = MapType.Spaceship, toughness = 1.43,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterSimple, 7, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 5, 'southeast' }, { EntityType.FloaterSimple, 4, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 3, 'south' }, { EntityType.OctopusSimple, 5, 'south' }, { EntityType.FishSimple, 3, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 5, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 5, 'northwest' }, { EntityType.OctopusChaser, 5, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 4, 'south' }, { EntityType.HoundShooting, 4, 'south' }, { EntityType.SqueezerSimple, 3, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 9, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 6, 'northwest' }, { EntityType.FishThrowing, 3, 'south' } } },
    },
}
