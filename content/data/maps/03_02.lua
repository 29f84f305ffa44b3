-- Story level 42: derelict ship 2. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 42, mapType = MapType.Spaceship, toughness = 1.61,
    waves = {
        { after = 3, below = 7, groups = { { EntityType.HoundShooting, 7, 'south' }, { EntityType.OctopusSimple, 7, 'northeast' } } },
        { after = 5, below = 7, groups = { { EntityType.SqueezerSimple, 8, 'west' }, { EntityType.OctopusChaser, 8, 'south' } } },
        { after = 6, below = 7, groups = { { EntityType.FloaterElectric, 6, 'southeast' }, { EntityType.OctopusSimple, 6, 'north' }, { EntityType.OctopusShotAware, 6, 'west' } } },
        { after = 6, below = 7, groups = { { EntityType.HoundSimple, 7, 'north' }, { EntityType.HoundSimple, 7, 'west' }, { EntityType.HoundShooting, 7, 'southeast' } } },
        { after = 7, below = 7, groups = { { EntityType.FloaterSimple, 8, 'northeast' }, { EntityType.OctopusSimple, 8, 'east' }, { EntityType.FishThrowing, 8, 'northwest' } } },
        { after = 7, below = 7, groups = { { EntityType.OctopusChaser, 7, 'west' }, { EntityType.FishSimple, 7, 'south' }, { EntityType.OctopusShotAware, 7, 'southeast' }, { EntityType.OctopusShotAware, 7, 'northwest' } } },
        { after = 7, below = 7, groups = { { EntityType.FloaterElectric, 8, 'northeast' }, { EntityType.OctopusSimple, 8, 'southwest' }, { EntityType.HoundSimple, 8, 'south' }, { EntityType.FishThrowing, 8, 'south' } } },
        { after = 7, below = 7, groups = { { EntityType.HoundShooting, 8, 'northwest' }, { EntityType.FloaterElectric, 8, 'west' }, { EntityType.OctopusShotAware, 8, 'north' }, { EntityType.HoundShooting, 8, 'west' } } },
    },
}
