-- Story level 58: derelict ship 18. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 58, mapType = MapType.Spaceship, toughness = 1.51,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishThrowing, 5, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 3, 'north' }, { EntityType.FishThrowing, 3, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 4, 'northeast' }, { EntityType.HoundSimple, 2, 'southwest' }, { EntityType.FloaterSimple, 3, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerSimple, 9, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 3, 'southwest' }, { EntityType.OctopusChaser, 6, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'northwest' }, { EntityType.OctopusShotAware, 6, 'south' }, { EntityType.SqueezerTurning, 2, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 12, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 6, 'west' }, { EntityType.OctopusChaser, 6, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 2, 'east' }, { EntityType.SqueezerTurning, 2, 'east' }, { EntityType.FloaterSimple, 3, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 13, 'northeast' } } },
    },
}
