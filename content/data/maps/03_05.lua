-- Story level 45: derelict ship 5. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 45, mapType = MapType.Spaceship, toughness = 1.43,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.HoundSimple, 5, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 2, 'northeast' }, { EntityType.OctopusChaser, 5, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 5, 'south' }, { EntityType.FloaterElectric, 1, 'north' }, { EntityType.SqueezerSimple, 3, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 4, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 5, 'east' }, { EntityType.HoundSimple, 3, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 3, 'south' }, { EntityType.FloaterSimple, 3, 'east' }, { EntityType.OctopusShotAware, 6, 'north' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 12, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 6, 'south' }, { EntityType.FloaterSimple, 4, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 4, 'northwest' }, { EntityType.HoundShooting, 4, 'southeast' }, { EntityType.HoundShooting, 4, 'northeast' } } },
    },
}
