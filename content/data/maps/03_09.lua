-- Story level 49: derelict ship 9. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 49, mapType = MapType.Spaceship, toughness = 1.72,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.OctopusShotAware, 8, 'northwest' }, { EntityType.FishThrowing, 8, 'south' } } },
        { after = 7, below = 8, groups = { { EntityType.FishSimple, 9, 'north' }, { EntityType.HoundShooting, 9, 'north' } } },
        { after = 7, below = 8, groups = { { EntityType.OctopusChaser, 7, 'southwest' }, { EntityType.OctopusSimple, 7, 'west' }, { EntityType.FloaterElectric, 7, 'northeast' } } },
        { after = 8, below = 8, groups = { { EntityType.FishThrowing, 8, 'north' }, { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.OctopusShotAware, 8, 'southeast' } } },
        { after = 8, below = 8, groups = { { EntityType.FishSimple, 9, 'northwest' }, { EntityType.SqueezerTurning, 9, 'southeast' }, { EntityType.FloaterElectric, 9, 'north' } } },
        { after = 6, below = 8, groups = { { EntityType.HoundSimple, 7, 'west' }, { EntityType.HoundShooting, 7, 'south' }, { EntityType.FloaterElectric, 7, 'northeast' }, { EntityType.HoundSimple, 7, 'northwest' } } },
        { after = 8, below = 8, groups = { { EntityType.FloaterSimple, 8, 'west' }, { EntityType.FishSimple, 8, 'northeast' }, { EntityType.FloaterElectric, 8, 'southeast' }, { EntityType.FloaterElectric, 8, 'southwest' } } },
        { after = 5, below = 8, groups = { { EntityType.HoundShooting, 9, 'southeast' }, { EntityType.SqueezerTurning, 9, 'north' }, { EntityType.HoundSimple, 9, 'east' }, { EntityType.OctopusSimple, 9, 'west' } } },
    },
}
