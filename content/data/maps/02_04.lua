-- Story level 24: moon base 4. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 24, mapType = MapType.Moon, toughness = 1.34,
    waves = {
        { after = 3, below = 5, groups = { { EntityType.FishSimple, 10, 'southeast' } } },
        { after = 6, below = 5, groups = { { EntityType.FishThrowing, 6, 'east' }, { EntityType.OctopusShotAware, 6, 'east' } } },
        { after = 7, below = 5, groups = { { EntityType.OctopusShotAware, 7, 'south' }, { EntityType.FishSimple, 7, 'east' } } },
        { after = 5, below = 5, groups = { { EntityType.FishSimple, 8, 'north' }, { EntityType.SqueezerSimple, 8, 'southwest' } } },
        { after = 8, below = 5, groups = { { EntityType.OctopusSimple, 6, 'east' }, { EntityType.SqueezerSimple, 6, 'southwest' }, { EntityType.FishSimple, 6, 'northeast' } } },
        { after = 7, below = 5, groups = { { EntityType.FishThrowing, 6, 'south' }, { EntityType.FishSimple, 6, 'northeast' }, { EntityType.FishThrowing, 6, 'east' } } },
    },
}
