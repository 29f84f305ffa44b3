-- Story level 57: derelict ship 17. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 57, mapType = MapType.Spaceship, toughness = 1.84,
    waves = {
        { after = 3, below = 9, groups = { { EntityType.OctopusSimple, 9, 'northwest' }, { EntityType.FloaterElectric, 9, 'north' } } },
        { after = 5, below = 9, groups = { { EntityType.SqueezerSimple, 7, 'northwest' }, { EntityType.FloaterSimple, 7, 'northeast' }, { EntityType.FishThrowing, 7, 'southeast' } } },
        { after = 7, below = 9, groups = { { EntityType.OctopusChaser, 8, 'northwest' }, { EntityType.FishThrowing, 8, 'southeast' }, { EntityType.OctopusShotAware, 8, 'southwest' } } },
        { after = 6, below = 9, groups = { { EntityType.HoundShooting, 9, 'east' }, { EntityType.FloaterElectric, 9, 'east' }, { EntityType.OctopusChaser, 9, 'southeast' } } },
        { after = 6, below = 9, groups = { { EntityType.FloaterElectric, 7, 'southeast' }, { EntityType.HoundSimple, 7, 'east' }, { EntityType.FloaterElectric, 7, 'southeast' }, { EntityType.FishSimple, 7, 'west' } } },
        { after = 8, below = 9, groups = { { EntityType.SqueezerTurning, 8, 'southeast' }, { EntityType.HoundShooting, 8, 'west' }, { EntityType.FishThrowing, 8, 'southwest' }, { EntityType.OctopusSimple, 8, 'southwest' } } },
        { after = 7, below = 9, groups = { { EntityType.OctopusSimple, 9, 'southeast' }, { EntityType.OctopusSimple, 9, 'northwest' }, { EntityType.FloaterSimple, 9, 'north' }, { EntityType.FloaterSimple, 9, 'north' } } },
        { after = 5, below = 9, groups = { { EntityType.HoundShooting, 9, 'north' }, { EntityType.SqueezerTurning, 9, 'northwest' }, { EntityType.FishSimple, 9, 'northwest' }, { EntityType.HoundShooting, 9, 'northeast' } } },
    },
}
