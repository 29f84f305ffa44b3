-- Story level 44: derelict ship 4. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 44, mapType = MapType.Spaceship, toughness = 1.65,
    waves = {
        { after = 3, below = 7, groups = { { EntityType.FishThrowing, 7, 'south' }, { EntityType.OctopusChaser, 7, 'southeast' } } },
        { after = 5, below = 7, groups = { { EntityType.SqueezerSimple, 9, 'northeast' }, { EntityType.OctopusSimple, 9, 'west' } } },
        { after = 8, below = 7, groups = { { EntityType.FloaterElectric, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'east' }, { EntityType.HoundSimple, 7, 'northeast' } } },
        { after = 7, below = 7, groups = { { EntityType.FloaterElectric, 8, 'southeast' }, { EntityType.HoundShooting, 8, 'northwest' }, { EntityType.FishSimple, 8, 'south' } } },
        { after = 7, below = 7, groups = { { EntityType.SqueezerTurning, 9, 'east' }, { EntityType.OctopusShotAware, 9, 'south' }, { EntityType.FloaterElectric, 9, 'south' } } },
        { after = 8, below = 7, groups = { { EntityType.FishSimple, 7, 'south' }, { EntityType.HoundShooting, 7, 'northeast' }, { EntityType.OctopusSimple, 7, 'northwest' }, { EntityType.FishThrowing, 7, 'south' } } },
        { after = 8, below = 7, groups = { { EntityType.FloaterSimple, 8, 'west' }, { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.SqueezerTurning, 8, 'west' }, { EntityType.OctopusSimple, 8, 'north' } } },
        { after = 6, below = 7, groups = { { EntityType.HoundShooting, 9, 'north' }, { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.FishSimple, 9, 'southwest' }, { EntityType.HoundShooting, 9, 'southwest' } } },
    },
}
