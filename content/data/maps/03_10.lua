-- Story level 50: derelict ship 10. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 50, mapType = MapType.Spaceship, toughness = 1.46,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterElectric, 3, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 5, 'west' }, { EntityType.FloaterElectric, 2, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 4, 'west' }, { EntityType.OctopusChaser, 4, 'east' }, { EntityType.FishSimple, 4, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 11, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 6, 'northwest' }, { EntityType.FloaterSimple, 4, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 4, 'southeast' }, { EntityType.OctopusSimple, 6, 'west' }, { EntityType.HoundShooting, 4, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerSimple, 9, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 3, 'southwest' }, { EntityType.SqueezerTurning, 3, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 4, 'west' }, { EntityType.SqueezerSimple, 3, 'southeast' }, { EntityType.SqueezerSimple, 3, 'southwest' } } },
    },
}
