-- Story level 56: derelict ship 16. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 56, mapType = MapType.Spaceship, toughness = 1.50,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusSimple, 16, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 5, 'northeast' }, { EntityType.FloaterSimple, 4, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 4, 'south' }, { EntityType.HoundShooting, 4, 'northeast' }, { EntityType.FishThrowing, 2, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 6, 'north' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 3, 'southeast' }, { EntityType.OctopusSimple, 9, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 3, 'east' }, { EntityType.SqueezerSimple, 3, 'west' }, { EntityType.FishThrowing, 2, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 6, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 6, 'west' }, { EntityType.HoundShooting, 6, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 4, 'east' }, { EntityType.FloaterElectric, 1, 'northwest' }, { EntityType.OctopusSimple, 6, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 13, 'northwest' } } },
    },
}
