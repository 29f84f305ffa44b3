-- Story level 61: frozen plain 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 61, mapType = MapType.Ice, toughness = 1.90,
    gifts = { 'Minigun' },
    tutorial = 'ice',
    waves = {
        { after = 3, below = 9, groups = { { EntityType.FloaterSimple, 6, 'east' }, { EntityType.HoundSimple, 6, 'west' }, { EntityType.FishSimple, 6, 'northeast' } } },
        { after = 8, below = 9, groups = { { EntityType.FishSimple, 7, 'north' }, { EntityType.FloaterSimple, 7, 'northwest' }, { EntityType.FishSimple, 7, 'south' } } },
        { after = 5, below = 9, groups = { { EntityType.FloaterSimple, 9, 'northwest' }, { EntityType.OctopusChaser, 9, 'northwest' }, { EntityType.HoundShooting, 9, 'north' } } },
        { after = 7, below = 9, groups = { { EntityType.HoundShooting, 7, 'east' }, { EntityType.FishSimple, 7, 'north' }, { EntityType.FishThrowing, 7, 'east' }, { EntityType.OctopusChaser, 7, 'southeast' } } },
        { after = 7, below = 9, groups = { { EntityType.SqueezerTurning, 8, 'northwest' }, { EntityType.FloaterSimple, 8, 'northwest' }, { EntityType.FloaterElectric, 8, 'northwest' }, { EntityType.HoundShooting, 8, 'east' } } },
        { after = 8, below = 9, groups = { { EntityType.FishThrowing, 9, 'southeast' }, { EntityType.SqueezerSimple, 9, 'east' }, { EntityType.OctopusChaser, 9, 'north' }, { EntityType.HoundSimple, 9, 'northwest' } } },
        { after = 8, below = 9, groups = { { EntityType.OctopusSimple, 9, 'southeast' }, { EntityType.OctopusShotAware, 9, 'northeast' }, { EntityType.OctopusSimple, 9, 'southeast' }, { EntityType.OctopusChaser, 9, 'south' } } },
        { after = 7, below = 9, groups = { { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.OctopusShotAware, 9, 'southeast' }, { EntityType.SqueezerSimple, 9, 'south' }, { EntityType.FloaterElectric, 9, 'northwest' } } },
    },
}
