-- Story level 58: derelict ship 18. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 58, mapType = MapType.Spaceship, toughness = 1.51,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FishThrowing, 4, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.FishThrowing, 2, 'north' }, { EntityType.FishThrowing, 2, 'southwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FishSimple, 3, 'northeast' }, { EntityType.HoundSimple, 1, 'southwest' }, { EntityType.FloaterSimple, 2, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerSimple, 7, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 2, 'southwest' }, { EntityType.OctopusChaser, 5, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.FishThrowing, 2, 'northwest' }, { EntityType.OctopusShotAware, 5, 'south' }, { EntityType.SqueezerTurning, 2, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.FishSimple, 10, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.FishSimple, 5, 'west' }, { EntityType.OctopusChaser, 5, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundSimple, 2, 'east' }, { EntityType.SqueezerTurning, 2, 'east' }, { EntityType.FloaterSimple, 3, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'northeast' } } },
    },
}
