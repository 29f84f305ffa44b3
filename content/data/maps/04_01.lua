-- Story level 61: frozen plain 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 61, mapType = MapType.Ice, toughness = 1.53,
    gifts = { 'Minigun' },
    tutorial = 'ice',
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FloaterElectric, 3, 'east' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 2, 'northwest' }, { EntityType.FloaterElectric, 1, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusSimple, 4, 'southwest' }, { EntityType.FishSimple, 3, 'northwest' }, { EntityType.OctopusChaser, 3, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 2, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusSimple, 7, 'south' }, { EntityType.FishSimple, 5, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 2, 'east' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.FloaterElectric, 1, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 2, 'southwest' } } },
        { after = 5, below = 1, groups = { { EntityType.FishSimple, 5, 'east' }, { EntityType.HoundSimple, 3, 'southeast' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterSimple, 3, 'east' }, { EntityType.FishSimple, 4, 'north' }, { EntityType.FishSimple, 4, 'southwest' } } },
        { after = 5, below = 1, groups = { { EntityType.FishThrowing, 6, 'south' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 2, 'north' }, { EntityType.FloaterSimple, 4, 'east' } } },
    },
}
