-- Story level 34: moon base 14. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 34, mapType = MapType.Moon, toughness = 1.50,
    waves = {
        { after = 3, below = 6, groups = { { EntityType.HoundSimple, 6, 'northwest' }, { EntityType.OctopusSimple, 6, 'west' } } },
        { after = 8, below = 6, groups = { { EntityType.OctopusSimple, 7, 'southeast' }, { EntityType.FishSimple, 7, 'south' } } },
        { after = 5, below = 6, groups = { { EntityType.SqueezerTurning, 8, 'northwest' }, { EntityType.OctopusShotAware, 8, 'east' } } },
        { after = 5, below = 6, groups = { { EntityType.SqueezerTurning, 6, 'northwest' }, { EntityType.OctopusSimple, 6, 'east' }, { EntityType.HoundSimple, 6, 'south' } } },
        { after = 7, below = 6, groups = { { EntityType.FishSimple, 6, 'northeast' }, { EntityType.HoundSimple, 6, 'north' }, { EntityType.FishThrowing, 6, 'east' } } },
        { after = 6, below = 6, groups = { { EntityType.SqueezerTurning, 7, 'southeast' }, { EntityType.FishSimple, 7, 'west' }, { EntityType.SqueezerSimple, 7, 'southwest' } } },
        { after = 8, below = 6, groups = { { EntityType.HoundSimple, 6, 'east' }, { EntityType.FishThrowing, 6, 'southeast' }, { EntityType.SqueezerSimple, 6, 'west' }, { EntityType.OctopusShotAware, 6, 'south' } } },
    },
}
