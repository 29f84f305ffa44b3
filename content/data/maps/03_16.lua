-- Story level 56: derelict ship 16. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 56, mapType = MapType.Spaceship, toughness = 1.50,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.OctopusSimple, 11, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'northeast' }, { EntityType.FloaterSimple, 3, 'west' } } },
        { after = 6, below = 1, groups = { { EntityType.FishSimple, 3, 'south' }, { EntityType.HoundShooting, 1, 'northeast' }, { EntityType.FishThrowing, 1, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 4, 'north' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.OctopusSimple, 7, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterSimple, 2, 'east' }, { EntityType.SqueezerSimple, 2, 'west' }, { EntityType.FishThrowing, 2, 'southwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 5, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusChaser, 5, 'west' }, { EntityType.HoundShooting, 1, 'east' } } },
        { after = 6, below = 1, groups = { { EntityType.FishSimple, 3, 'east' }, { EntityType.FloaterElectric, 1, 'northwest' }, { EntityType.OctopusSimple, 5, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' } } },
    },
}
