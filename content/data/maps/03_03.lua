-- Story level 43: derelict ship 3. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 43, mapType = MapType.Spaceship, toughness = 1.42,
    gifts = { 'Ripper' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusShotAware, 14, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'southwest' }, { EntityType.FishSimple, 5, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 1, 'north' }, { EntityType.HoundShooting, 3, 'southeast' }, { EntityType.FishSimple, 3, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 10, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 4, 'southeast' }, { EntityType.SqueezerTurning, 3, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 4, 'southwest' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.HoundShooting, 4, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 11, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 6, 'north' }, { EntityType.OctopusShotAware, 9, 'east' } } },
    },
}
