-- Story level 58: derelict ship 18. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 58, mapType = MapType.Spaceship, toughness = 1.85,
    waves = {
        { after = 3, below = 9, groups = { { EntityType.FloaterElectric, 9, 'west' }, { EntityType.SqueezerSimple, 9, 'west' } } },
        { after = 7, below = 9, groups = { { EntityType.OctopusSimple, 7, 'west' }, { EntityType.FloaterSimple, 7, 'southeast' }, { EntityType.FishSimple, 7, 'northeast' } } },
        { after = 6, below = 9, groups = { { EntityType.FloaterSimple, 8, 'southeast' }, { EntityType.SqueezerTurning, 8, 'south' }, { EntityType.OctopusSimple, 8, 'southwest' } } },
        { after = 5, below = 9, groups = { { EntityType.FloaterSimple, 9, 'south' }, { EntityType.FloaterSimple, 9, 'southeast' }, { EntityType.HoundShooting, 9, 'northwest' } } },
        { after = 6, below = 9, groups = { { EntityType.OctopusShotAware, 7, 'east' }, { EntityType.SqueezerTurning, 7, 'north' }, { EntityType.OctopusChaser, 7, 'northeast' }, { EntityType.SqueezerTurning, 7, 'east' } } },
        { after = 6, below = 9, groups = { { EntityType.HoundShooting, 8, 'south' }, { EntityType.OctopusChaser, 8, 'west' }, { EntityType.FloaterSimple, 8, 'east' }, { EntityType.OctopusChaser, 8, 'east' } } },
        { after = 8, below = 9, groups = { { EntityType.OctopusSimple, 9, 'northeast' }, { EntityType.SqueezerTurning, 9, 'south' }, { EntityType.FloaterSimple, 9, 'northeast' }, { EntityType.FloaterElectric, 9, 'northwest' } } },
        { after = 8, below = 9, groups = { { EntityType.HoundShooting, 9, 'east' }, { EntityType.SqueezerTurning, 9, 'northeast' }, { EntityType.SqueezerSimple, 9, 'southwest' }, { EntityType.SqueezerSimple, 9, 'west' } } },
    },
}
