-- Story level 43: derelict ship 3. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 43, mapType = MapType.Spaceship, toughness = 1.42,
    gifts = { 'Ripper' },
    waves = {
        { after = 3, below = 1, groups = { { EntityType.OctopusShotAware, 9, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerTurning, 2, 'southwest' }, { EntityType.FishSimple, 3, 'south' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterElectric, 1, 'north' }, { EntityType.HoundShooting, 1, 'southeast' }, { EntityType.FishSimple, 2, 'southeast' } } },
        { after = 4, below = 1, groups = { { EntityType.FishSimple, 7, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.SqueezerSimple, 3, 'southeast' }, { EntityType.SqueezerTurning, 2, 'south' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'southwest' }, { EntityType.SqueezerTurning, 1, 'southeast' }, { EntityType.SqueezerTurning, 1, 'east' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusChaser, 8, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'north' }, { EntityType.FishSimple, 4, 'north' } } },
    },
}
