-- Story level 55: derelict ship 15. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 55, mapType = MapType.Spaceship, toughness = 1.81,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.OctopusShotAware, 8, 'west' }, { EntityType.OctopusChaser, 8, 'northeast' } } },
        { after = 8, below = 8, groups = { { EntityType.OctopusShotAware, 6, 'east' }, { EntityType.SqueezerTurning, 6, 'south' }, { EntityType.FishSimple, 6, 'southwest' } } },
        { after = 7, below = 8, groups = { { EntityType.FishThrowing, 7, 'southeast' }, { EntityType.FishSimple, 7, 'southeast' }, { EntityType.HoundSimple, 7, 'north' } } },
        { after = 6, below = 8, groups = { { EntityType.OctopusSimple, 8, 'west' }, { EntityType.HoundSimple, 8, 'north' }, { EntityType.FloaterElectric, 8, 'southwest' } } },
        { after = 6, below = 8, groups = { { EntityType.OctopusSimple, 7, 'southeast' }, { EntityType.SqueezerSimple, 7, 'south' }, { EntityType.HoundSimple, 7, 'southeast' }, { EntityType.SqueezerSimple, 7, 'west' } } },
        { after = 7, below = 8, groups = { { EntityType.FishThrowing, 8, 'east' }, { EntityType.SqueezerTurning, 8, 'northwest' }, { EntityType.OctopusSimple, 8, 'south' }, { EntityType.FishThrowing, 8, 'northeast' } } },
        { after = 6, below = 8, groups = { { EntityType.FishSimple, 8, 'west' }, { EntityType.SqueezerSimple, 8, 'southwest' }, { EntityType.OctopusChaser, 8, 'east' }, { EntityType.SqueezerSimple, 8, 'northeast' } } },
        { after = 5, below = 8, groups = { { EntityType.HoundShooting, 9, 'southwest' }, { EntityType.SqueezerSimple, 9, 'northeast' }, { EntityType.HoundShooting, 9, 'east' }, { EntityType.FishThrowing, 9, 'southwest' } } },
    },
}
