-- Story level 50: derelict ship 10. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 50, mapType = MapType.Spaceship, toughness = 1.46,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FloaterElectric, 2, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.FishSimple, 4, 'west' }, { EntityType.FloaterElectric, 1, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' }, { EntityType.OctopusChaser, 3, 'east' }, { EntityType.FishSimple, 3, 'south' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusChaser, 4, 'northwest' }, { EntityType.FloaterSimple, 3, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'southeast' }, { EntityType.OctopusSimple, 4, 'west' }, { EntityType.SqueezerTurning, 1, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerSimple, 7, 'west' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 2, 'southwest' }, { EntityType.SqueezerTurning, 2, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'west' }, { EntityType.SqueezerSimple, 2, 'southeast' }, { EntityType.SqueezerSimple, 2, 'southwest' } } },
    },
}
