-- Story level 34: moon base 14. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 34, mapType = MapType.Moon, toughness = 1.37,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.HoundSimple, 4, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'north' }, { EntityType.HoundSimple, 2, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'northwest' }, { EntityType.OctopusShotAware, 5, 'southeast' }, { EntityType.SqueezerTurning, 2, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerTurning, 5, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerTurning, 3, 'northwest' }, { EntityType.SqueezerTurning, 3, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 3, 'south' }, { EntityType.FloaterSimple, 3, 'north' }, { EntityType.FishSimple, 4, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 5, 'north' } } },
    },
}
