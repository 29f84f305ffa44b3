-- Story level 42: derelict ship 2. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 42, mapType = MapType.Spaceship, toughness = 1.42,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.SqueezerSimple, 5, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 2, 'west' }, { EntityType.FloaterSimple, 2, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.SqueezerSimple, 2, 'south' }, { EntityType.FloaterSimple, 2, 'north' }, { EntityType.OctopusSimple, 3, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 5, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.FloaterSimple, 3, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundSimple, 1, 'north' }, { EntityType.FishSimple, 3, 'southeast' }, { EntityType.HoundShooting, 1, 'northeast' } } },
        { after = 4, below = 1, groups = { { EntityType.FishThrowing, 4, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'south' }, { EntityType.FishThrowing, 2, 'south' } } },
    },
}
