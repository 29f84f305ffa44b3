-- Story level 48: derelict ship 8. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 48, mapType = MapType.Spaceship, toughness = 1.71,
    gifts = { 'Spiral' },
    waves = {
        { after = 3, below = 8, groups = { { EntityType.HoundSimple, 8, 'northwest' }, { EntityType.OctopusChaser, 8, 'northeast' } } },
        { after = 6, below = 8, groups = { { EntityType.HoundSimple, 9, 'west' }, { EntityType.FishThrowing, 9, 'east' } } },
        { after = 8, below = 8, groups = { { EntityType.HoundShooting, 7, 'south' }, { EntityType.FloaterSimple, 7, 'west' }, { EntityType.SqueezerSimple, 7, 'east' } } },
        { after = 8, below = 8, groups = { { EntityType.SqueezerSimple, 8, 'north' }, { EntityType.OctopusShotAware, 8, 'southeast' }, { EntityType.OctopusShotAware, 8, 'east' } } },
        { after = 7, below = 8, groups = { { EntityType.HoundShooting, 9, 'east' }, { EntityType.OctopusChaser, 9, 'north' }, { EntityType.HoundSimple, 9, 'northeast' } } },
        { after = 6, below = 8, groups = { { EntityType.FishSimple, 7, 'south' }, { EntityType.SqueezerSimple, 7, 'northeast' }, { EntityType.SqueezerTurning, 7, 'north' }, { EntityType.FloaterElectric, 7, 'northeast' } } },
        { after = 5, below = 8, groups = { { EntityType.FishSimple, 8, 'southeast' }, { EntityType.OctopusChaser, 8, 'west' }, { EntityType.FishThrowing, 8, 'northeast' }, { EntityType.OctopusSimple, 8, 'northwest' } } },
        { after = 6, below = 8, groups = { { EntityType.HoundShooting, 9, 'northeast' }, { EntityType.FloaterElectric, 9, 'northeast' }, { EntityType.FloaterElectric, 9, 'southwest' }, { EntityType.OctopusShotAware, 9, 'south' } } },
    },
}
