-- Story level 61: frozen plain 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 61, mapType = MapType.Ice, toughness = 1.53,
    gifts = { 'Minigun' },
    tutorial = 'ice',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterElectric, 4, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 3, 'northwest' }, { EntityType.FloaterElectric, 2, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 6, 'southwest' }, { EntityType.FishSimple, 4, 'northwest' }, { EntityType.OctopusChaser, 4, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 12, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 9, 'south' }, { EntityType.FishSimple, 6, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 3, 'east' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.FloaterElectric, 1, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 13, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 6, 'east' }, { EntityType.HoundSimple, 3, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 3, 'east' }, { EntityType.FishSimple, 4, 'north' }, { EntityType.FishSimple, 4, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 7, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 7, 'north' }, { EntityType.FloaterSimple, 5, 'east' } } },
    },
}
