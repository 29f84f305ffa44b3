-- Story level 53: derelict ship 13. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 53, mapType = MapType.Spaceship, toughness = 1.48,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishThrowing, 5, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 5, 'southwest' }, { EntityType.HoundShooting, 5, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 2, 'north' }, { EntityType.OctopusShotAware, 5, 'east' }, { EntityType.FishSimple, 4, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusShotAware, 17, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 6, 'west' }, { EntityType.HoundSimple, 3, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'east' }, { EntityType.FishSimple, 4, 'northwest' }, { EntityType.HoundShooting, 4, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 12, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 6, 'southeast' }, { EntityType.FishThrowing, 3, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'north' }, { EntityType.HoundSimple, 2, 'southwest' }, { EntityType.FloaterSimple, 3, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 13, 'west' } } },
    },
}
