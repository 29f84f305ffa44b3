-- Story level 42: derelict ship 2. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 42, mapType = MapType.Spaceship, toughness = 1.42,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.SqueezerSimple, 7, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 2, 'west' }, { EntityType.FloaterSimple, 4, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 3, 'south' }, { EntityType.FloaterSimple, 3, 'north' }, { EntityType.OctopusSimple, 5, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 8, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 3, 'southeast' }, { EntityType.FloaterSimple, 4, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundSimple, 2, 'north' }, { EntityType.FishSimple, 4, 'southeast' }, { EntityType.HoundShooting, 4, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 6, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 6, 'south' }, { EntityType.FishThrowing, 3, 'south' } } },
    },
}
