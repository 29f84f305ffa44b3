-- Story level 52: derelict ship 12. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 52, mapType = MapType.Spaceship, toughness = 1.77,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.SqueezerTurning, 8, 'north' }, { EntityType.HoundSimple, 8, 'southwest' } } },
        { after = 6, below = 8, groups = { { EntityType.FishSimple, 6, 'southeast' }, { EntityType.OctopusSimple, 6, 'east' }, { EntityType.OctopusChaser, 6, 'southeast' } } },
        { after = 8, below = 8, groups = { { EntityType.FishSimple, 7, 'southwest' }, { EntityType.HoundShooting, 7, 'north' }, { EntityType.OctopusSimple, 7, 'southeast' } } },
        { after = 6, below = 8, groups = { { EntityType.OctopusSimple, 8, 'west' }, { EntityType.OctopusShotAware, 8, 'east' }, { EntityType.OctopusChaser, 8, 'southwest' } } },
        { after = 5, below = 8, groups = { { EntityType.HoundShooting, 7, 'northeast' }, { EntityType.FloaterSimple, 7, 'southwest' }, { EntityType.FishThrowing, 7, 'south' }, { EntityType.OctopusSimple, 7, 'southeast' } } },
        { after = 6, below = 8, groups = { { EntityType.FloaterElectric, 8, 'southeast' }, { EntityType.HoundShooting, 8, 'northwest' }, { EntityType.HoundSimple, 8, 'east' }, { EntityType.OctopusChaser, 8, 'southeast' } } },
        { after = 6, below = 8, groups = { { EntityType.SqueezerTurning, 8, 'south' }, { EntityType.FishSimple, 8, 'east' }, { EntityType.FishThrowing, 8, 'southeast' }, { EntityType.FloaterElectric, 8, 'north' } } },
        { after = 6, below = 8, groups = { { EntityType.HoundShooting, 9, 'north' }, { EntityType.SqueezerSimple, 9, 'southwest' }, { EntityType.FloaterSimple, 9, 'east' }, { EntityType.OctopusChaser, 9, 'south' } } },
    },
}
