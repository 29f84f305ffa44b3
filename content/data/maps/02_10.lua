-- Story level 30: moon base 10. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 30, mapType = MapType.Moon, toughness = 1.34,
    tutorial = 'hounds',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.HoundSimple, 2, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'north' }, { EntityType.SqueezerTurning, 2, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 5, 'southeast' }, { EntityType.FishThrowing, 2, 'east' }, { EntityType.OctopusShotAware, 5, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundSimple, 5, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 7, 'east' }, { EntityType.HoundSimple, 2, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 3, 'south' }, { EntityType.FishThrowing, 2, 'north' }, { EntityType.SqueezerSimple, 3, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 5, 'south' } } },
    },
}
