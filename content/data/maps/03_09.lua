-- Story level 49: derelict ship 9. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 49, mapType = MapType.Spaceship, toughness = 1.46,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusChaser, 10, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 4, 'south' }, { EntityType.HoundShooting, 5, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 5, 'northeast' }, { EntityType.SqueezerTurning, 2, 'southwest' }, { EntityType.OctopusShotAware, 5, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 4, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 8, 'west' }, { EntityType.SqueezerTurning, 3, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'northwest' }, { EntityType.FishSimple, 4, 'northeast' }, { EntityType.FishThrowing, 2, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 9, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusChaser, 6, 'northeast' }, { EntityType.HoundShooting, 6, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 4, 'west' }, { EntityType.HoundShooting, 4, 'northeast' }, { EntityType.FloaterSimple, 3, 'southwest' } } },
    },
}
