-- Story level 49: derelict ship 9. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 49, mapType = MapType.Spaceship, toughness = 1.46,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.OctopusChaser, 7, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 3, 'south' }, { EntityType.HoundShooting, 1, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusShotAware, 4, 'northeast' }, { EntityType.SqueezerTurning, 1, 'southwest' }, { EntityType.OctopusShotAware, 4, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterElectric, 3, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusSimple, 6, 'west' }, { EntityType.SqueezerTurning, 2, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 1, 'northwest' }, { EntityType.FishSimple, 3, 'northeast' }, { EntityType.FishThrowing, 1, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 7, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusChaser, 5, 'northeast' }, { EntityType.HoundShooting, 1, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.FloaterElectric, 1, 'southwest' } } },
    },
}
