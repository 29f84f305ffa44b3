-- Story level 45: derelict ship 5. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 45, mapType = MapType.Spaceship, toughness = 1.43,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.HoundSimple, 3, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterElectric, 1, 'northeast' }, { EntityType.OctopusChaser, 3, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusSimple, 4, 'south' }, { EntityType.FloaterElectric, 1, 'north' }, { EntityType.SqueezerSimple, 2, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterElectric, 2, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusChaser, 4, 'east' }, { EntityType.HoundSimple, 2, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterSimple, 2, 'south' }, { EntityType.FloaterSimple, 2, 'east' }, { EntityType.OctopusShotAware, 4, 'north' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'south' }, { EntityType.FloaterSimple, 3, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' }, { EntityType.FloaterSimple, 2, 'southeast' }, { EntityType.FishSimple, 3, 'northeast' } } },
    },
}
