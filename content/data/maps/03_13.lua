-- Story level 53: derelict ship 13. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 53, mapType = MapType.Spaceship, toughness = 1.48,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FishThrowing, 4, 'southwest' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'southwest' }, { EntityType.FishSimple, 4, 'southwest' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusSimple, 4, 'north' }, { EntityType.FishSimple, 3, 'northwest' }, { EntityType.SqueezerTurning, 1, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusShotAware, 12, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.FishSimple, 4, 'west' }, { EntityType.HoundSimple, 2, 'west' } } },
        { after = 4, below = 1, groups = { { EntityType.SqueezerTurning, 1, 'east' }, { EntityType.FishSimple, 3, 'northwest' }, { EntityType.HoundShooting, 1, 'southeast' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusChaser, 5, 'southeast' }, { EntityType.FishThrowing, 2, 'southwest' } } },
        { after = 6, below = 1, groups = { { EntityType.SqueezerTurning, 2, 'north' }, { EntityType.HoundSimple, 2, 'southwest' }, { EntityType.FloaterSimple, 2, 'northwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' } } },
    },
}
