-- Story level 23: moon base 3. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 23, mapType = MapType.Moon, toughness = 1.30,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.SqueezerTurning, 4, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 6, 'northeast' }, { EntityType.FishThrowing, 2, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 3, 'east' }, { EntityType.SqueezerSimple, 2, 'northeast' }, { EntityType.SqueezerSimple, 2, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 9, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusShotAware, 7, 'south' }, { EntityType.SqueezerSimple, 4, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.FishSimple, 3, 'north' }, { EntityType.SqueezerSimple, 2, 'north' } } },
    },
}
